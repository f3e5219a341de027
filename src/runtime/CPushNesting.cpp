#include "runtime/CPushNesting.h"

#include "platform/MessageBox.h"
#include "platform/ThreadStack.h"
#include "runtime/EngineLock.h"

#include <atomic>
#include <optional>

namespace korvane {

namespace {
// Pushes entered on this thread and not yet ended.
thread_local int t_depth = 0;
// A push of the outermost one under way on this thread was dropped.
thread_local bool t_dropped = false;
// Read on the thread's first push.
thread_local std::optional<ThreadStackRange> t_stack;

std::atomic<bool> g_reported = false;
} // namespace

CPushNesting::CPushNesting()
{
    if (!t_stack)
        t_stack = GetThreadStack();
    m_entered = StackLeftBelowCaller(*t_stack) >= kStackReserve;
    if (m_entered)
        ++t_depth;
    else
        t_dropped = true;
}

CPushNesting::~CPushNesting()
{
    if (!m_entered || --t_depth > 0 || !t_dropped)
        return;
    t_dropped = false;
    // Shown once the thread holds the engine lock no more: a message box up under the lock would hold the audio.
    if (!g_reported.exchange(true))
        AfterEngineUnlock([] {
            ShowMessage("CPushNesting> pushes nested too deeply for the stack of their thread were dropped: a loop "
                        "of links sends on without end");
        });
}

} // namespace korvane
