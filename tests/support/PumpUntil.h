#pragma once
// Dispatching a window system's messages until a condition holds, for tests on a real or headless display.
#include <chrono>
#include <functional>

namespace korvane {
class WindowSystem;
}

namespace korvane::test {

// How long a test waits for a condition of a window system before it gives up: generous, since an emulated run on
// a loaded machine can take many times as long as a quiet one, and a wait that ends early costs nothing.
inline constexpr std::chrono::seconds kWindowWait{30};

// Pumps the system's messages until the condition holds or the time is up; answers the condition.
bool PumpUntil(WindowSystem& system, const std::function<bool()>& condition, std::chrono::seconds limit);

} // namespace korvane::test
