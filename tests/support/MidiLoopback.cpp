#include "support/MidiLoopback.h"

#include "engine/MidiDeviceTable.h"
#include "platform/midi/MidiDevice.h"

#include <chrono>
#include <thread>

namespace korvane::test {

MidiLoopbackScope::MidiLoopbackScope(int inputs, int outputs)
{
    midi::UseLoopbackMidi(inputs, outputs);
}

MidiLoopbackScope::~MidiLoopbackScope()
{
    CloseAllMidiIn();
    CloseAllMidiOut();
    midi::UseLoopbackMidi(0, 0);
}

bool WaitForMidiEvents(const TestComponent& sink, std::size_t count)
{
    for (int i = 0; i < 1000 && sink.m_midiEvents.size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return sink.m_midiEvents.size() >= count;
}

} // namespace korvane::test
