#pragma once
// Tasks that run where nothing can take an exception further (after the engine lock is let go, on a reaper thread):
// what one throws is reported and goes no further.
#include <functional>
#include <string>

namespace korvane {

// Runs the task. A failure shows a message that begins with the place given ("Class::Method>"), followed by what
// the exception says.
void RunReportingFailure(const std::function<void()>& task, const std::string& where);

} // namespace korvane
