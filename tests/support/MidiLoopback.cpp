/*
 * Puts the loopback MIDI backend in place while a scope lives, and lets a test wait for events
 * that arrive on another thread.
 */
#include "support/MidiLoopback.h"

#include "engine/MidiDeviceTable.h"
#include "platform/midi/MidiDevice.h"

#include "support/WaitUntil.h"

namespace korvane::test {

MidiLoopbackScope::MidiLoopbackScope(int inputs, int outputs)
{
    midi::UseLoopbackMidi(inputs, outputs);
}

MidiLoopbackScope::~MidiLoopbackScope()
{
    // Devices opened on the loopback backend are closed before it is replaced.
    CloseAllMidiIn();
    CloseAllMidiOut();
    midi::UseLoopbackMidi(0, 0);
}

bool WaitForMidiEvents(const TestComponent& sink, std::size_t count)
{
    return WaitUntil([&] { return sink.m_midiEvents.size() >= count; });
}

} // namespace korvane::test
