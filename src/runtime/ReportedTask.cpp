/*
 * Runs a task and turns what it throws into a message box, so the caller can carry on. An empty
 * function throws std::bad_function_call and is reported the same way.
 */
#include "runtime/ReportedTask.h"

#include "platform/MessageBox.h"

#include <exception>

namespace korvane {

void RunReportingFailure(const std::function<void()>& task, const std::string& where)
{
    try {
        task();
    } catch (const std::exception& error) {
        ShowMessage(where + " a task failed: " + error.what());
    } catch (...) {
        ShowMessage(where + " a task failed");
    }
}

} // namespace korvane
