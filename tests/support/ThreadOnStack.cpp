/*
 * Starts a POSIX thread with the requested stack size, runs the caller's function on it and joins
 * it before returning.
 */
#include "support/ThreadOnStack.h"

#include <pthread.h>

namespace korvane::test {

bool RunOnStack(std::size_t bytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    // The thread gets only a pointer to the caller's function; the join below keeps that function
    // alive until it has run.
    const bool started =
        pthread_attr_setstacksize(&attributes, bytes) == 0 &&
        pthread_create(
            &thread, &attributes,
            [](void* argument) -> void* {
                (*static_cast<const std::function<void()>*>(argument))();
                return nullptr;
            },
            const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

} // namespace korvane::test
