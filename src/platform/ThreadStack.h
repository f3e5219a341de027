#pragma once
// The stack of the calling thread, for code that must not nest deeper than the stack it runs on allows.
#include <cstddef>
#include <cstdint>

namespace korvane {

// The address range of a thread's stack, lowest address first (stacks grow down on every target); empty when the
// system does not say.
struct ThreadStackRange {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};

// The calling thread's stack.
ThreadStackRange GetThreadStack();

// The bytes of the stack below the caller's frame; SIZE_MAX when the range is empty or the frame lies outside it
// (code running on a stack of its own).
std::size_t StackLeftBelowCaller(const ThreadStackRange& stack);

} // namespace korvane
