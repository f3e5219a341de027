#pragma once
// Dispatching a window system's messages until a condition holds, for tests on a real or headless display.
#include <chrono>
#include <functional>

namespace korvane {
class WindowSystem;
}

namespace korvane::test {

// Pumps the system's messages until the condition holds or the time is up; answers the condition.
bool PumpUntil(WindowSystem& system, const std::function<bool()>& condition, std::chrono::seconds limit);

} // namespace korvane::test
