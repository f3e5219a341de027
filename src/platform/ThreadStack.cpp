/*
 * Reads the thread's stack bounds from its pthread attributes and measures how far a frame lies
 * above the low end.
 */
#include "platform/ThreadStack.h"

#include <pthread.h>

namespace korvane {

ThreadStackRange GetThreadStack()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return {};
    void* low = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    // pthread_getattr_np may allocate inside the attributes, so they are destroyed before either
    // return.
    pthread_attr_destroy(&attributes);
    if (!known)
        return {};
    const auto start = reinterpret_cast<std::uintptr_t>(low);
    return {start, start + size};
}

std::size_t StackLeftBelowCaller(const ThreadStackRange& stack)
{
    // This function's own frame lies just below its caller's.
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (frame <= stack.low || frame >= stack.high)
        return SIZE_MAX;
    // With low at 0x1000 and the frame at 0x5000, 0x4000 bytes are left.
    return frame - stack.low;
}

} // namespace korvane
