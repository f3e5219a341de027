#pragma once
// MIDI device tests on the in-process loopback backend: output device k feeds input device k on its own thread.
#include "support/TestComponent.h"

#include <cstddef>

namespace korvane::test {

// Installs a loopback backend with the given device counts for the scope; closes every device and goes back to
// the system backend at its end.
class MidiLoopbackScope {
public:
    MidiLoopbackScope(int inputs, int outputs);
    ~MidiLoopbackScope();
    MidiLoopbackScope(const MidiLoopbackScope&) = delete;
    MidiLoopbackScope& operator=(const MidiLoopbackScope&) = delete;
};

// Waits (up to kThreadWait) for the component to have received the count of MIDI events; answers whether it has.
bool WaitForMidiEvents(const TestComponent& sink, std::size_t count);

} // namespace korvane::test
