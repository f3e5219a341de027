/*
 * Sends short messages out through a loopback and checks what comes back in. A message goes from
 * SendMidiOutShortMessage to the input device of the same number, then to the component that the
 * engine's m_midiInByDevice holds for it, and over the link to the sink. Both ends must be opened
 * first.
 */
#include "engine/MidiDeviceTable.h"
#include "platform/midi/MidiDevice.h"
#include "registry/ConnectionKind.h"
#include "support/MidiLoopback.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class NullReceiver : public midi::CMIDIReceiver {
public:
    void OnMidiShortMessage(std::uint32_t, std::uint32_t) override {}
};

} // namespace

TEST(MidiDeviceTableTest, InputDevicesDeliverChannelMessagesToTheirMidiInWithChannelsFromOne)
{
    MidiLoopbackScope loopback(2, 2);
    SchematicBuilder s;
    auto& midiIn = s.Add({}, {kKindMidi});
    auto& sink = s.Add({kKindMidi}, {});
    s.Link(midiIn, 0, sink, 0);
    s.Synth().m_midiInByDevice[1] = &midiIn;
    ASSERT_TRUE(OpenMidiInDevice(&s.Synth(), 1));
    EXPECT_TRUE(OpenMidiInDevice(&s.Synth(), 1)); // open already
    ASSERT_TRUE(OpenMidiOutDevice(&s.Synth(), 1));

    EXPECT_TRUE(SendMidiOutShortMessage(1, 0xA0, 0, 60, 10)); // poly pressure: dropped on the way in
    EXPECT_TRUE(SendMidiOutShortMessage(1, 0xC0, 0, 5, 0));   // program change: dropped
    EXPECT_TRUE(SendMidiOutShortMessage(1, 0x90, 0, 60, 100));
    // Channels go out counted from 0 and arrive counted from 1, so 15 is received as 16.
    EXPECT_TRUE(SendMidiOutShortMessage(1, 0xE0, 15, 0, 64));
    // The dropped messages were sent first, so had one come through, it would stand ahead of these
    // two.
    ASSERT_TRUE(WaitForMidiEvents(sink, 2));
    EXPECT_EQ(sink.m_midiEvents, (std::vector<std::array<int, 4>>{{0x90, 1, 60, 100}, {0xE0, 16, 0, 64}}));
    EXPECT_FALSE(SendMidiOutShortMessage(0, 0x90, 0, 60, 100)); // not open
    s.Synth().m_midiInByDevice[1] = nullptr;
}

TEST(MidiDeviceTableTest, DeviceNumbersBeyondTheTablesAreNeverOpened)
{
    // With 101 devices number 100 exists, so its refusal comes from the table's limit; 99 is the
    // last that opens.
    MidiLoopbackScope loopback(101, 101);
    SchematicBuilder s;
    EXPECT_FALSE(OpenMidiInDevice(&s.Synth(), 100));
    EXPECT_FALSE(OpenMidiOutDevice(&s.Synth(), 100));
    EXPECT_FALSE(SendMidiOutShortMessage(100, 0x90, 0, 60, 100));
    EXPECT_TRUE(OpenMidiOutDevice(&s.Synth(), 99));
    EXPECT_FALSE(OpenMidiInDevice(&s.Synth(), -1));
}

TEST(MidiDeviceTableTest, DevicesAreNamedAndMissingOnesAnswerFalse)
{
    MidiLoopbackScope loopback(1, 0);
    SchematicBuilder s;
    // Starts as true so that the successful lookup has to clear it.
    bool failed = true;
    EXPECT_EQ(GetMidiInDeviceName(0, &failed), "Loopback 0");
    EXPECT_FALSE(failed);
    GetMidiOutDeviceName(0, &failed);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(OpenMidiOutDevice(&s.Synth(), 0));
    EXPECT_FALSE(OpenMidiInDevice(&s.Synth(), 1));
}

TEST(MidiDeviceTableTest, AnEngineThatGoesAwayClosesItsInputDevices)
{
    MidiLoopbackScope loopback(1, 1);
    {
        SchematicBuilder s;
        ASSERT_TRUE(OpenMidiInDevice(&s.Synth(), 0));
    }
    ASSERT_TRUE(OpenMidiOutDevice(nullptr, 0));
    EXPECT_TRUE(SendMidiOutShortMessage(0, 0x90, 0, 60, 100)); // reaches no engine that is gone
    NullReceiver receiver;
    midi::CMIDIInDevice device(receiver);
    // Opening input 0 a second time succeeds only if the engine's end released it.
    EXPECT_NO_THROW(device.Open(0)); // the table no longer holds the device
}
