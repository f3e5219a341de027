// A library whose unload waits: its destructor, which the dynamic loader runs inside dlclose while it holds its own
// lock, returns only once the test lets it go. A close that unloads it is stuck inside the loader, as a PortAudio
// termination or a JACK client's close is when it ends in the unload of a library whose destructor waits. It holds
// no unique global symbol (the fixture plug-ins' shared state is one), which would keep it loaded.
#include <atomic>
#include <ctime>

namespace {

// Set by the test: 1 while the destructor waits, which the test turns to 2 to let it return.
std::atomic<int>* g_state = nullptr;

__attribute__((destructor)) void WaitToBeLetGo()
{
    if (!g_state)
        return;
    *g_state = 1;
    const timespec pause{0, 1000000};
    while (*g_state == 1)
        nanosleep(&pause, nullptr);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void FixtureHoldUnload(std::atomic<int>* state)
{
    g_state = state;
}
