#pragma once
// Runs work on a new thread with a stack of a given size and waits for it: for code that must keep within the
// stack a host or driver gives the thread that calls it.
#include <cstddef>
#include <functional>

namespace korvane::test {

// The smallest stack a thread that runs the design gets: a JACK process thread's, and what a host may give the
// thread that loads or calls a plug-in.
constexpr std::size_t kSmallStack = 512 * 1024;

// False when the thread could not be started.
bool RunOnStack(std::size_t bytes, const std::function<void()>& work);

} // namespace korvane::test
