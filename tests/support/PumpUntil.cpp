/*
 * Alternates between testing the condition and pumping messages, sleeping 5 ms only when nothing
 * was pending, so a busy queue drains at full speed.
 */
#include "support/PumpUntil.h"

#include "platform/window/WindowSystem.h"

#include <thread>

namespace korvane::test {

bool PumpUntil(WindowSystem& system, const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < end) {
        if (system.PumpMessages() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Tested afresh, so a condition met by the last pump counts even past the deadline.
    return condition();
}

} // namespace korvane::test
