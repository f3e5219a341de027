#pragma once
// Waiting for what another thread brings about: the condition is checked until it holds or a generous deadline
// passes (a loaded or emulated machine may be slow, never wrong).
#include <chrono>
#include <functional>
#include <thread>

namespace korvane::test {

// How long a test waits for what another thread brings about before it gives up.
inline constexpr std::chrono::seconds kThreadWait{60};

// Answers whether the condition came to hold within the deadline.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kThreadWait)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // A short sleep rather than a spin: on a machine with few cores the thread being waited for needs one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace korvane::test
