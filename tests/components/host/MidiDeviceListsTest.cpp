// MIDI In and MIDI Out on the loopback devices: a note through a device from one to the other, what is dropped on
// the way, which items cannot be selected, the stored selection, links detached and attached, and reopening.
#include "components/host/MidiDeviceLists.h"
#include "engine/MidiDeviceTable.h"
#include "platform/midi/MidiDevice.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "model/SchematicContainer.h"
#include "support/MidiLoopback.h"
#include "support/NoteCounter.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace {

using Events = std::vector<std::array<int, 4>>;

// The short messages an input device receives, as they are on the wire.
class WireRecorder : public midi::CMIDIReceiver {
public:
    void OnMidiShortMessage(std::uint32_t message, std::uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
    }
    std::vector<std::uint32_t> Messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::vector<std::uint32_t> m_messages;
};

class MidiDeviceListsTest : public ::testing::Test {
protected:
    CInstMidiIn& MidiIn() { return dynamic_cast<CInstMidiIn&>(m_schematic.Create(144)); }
    CInstMidiOut& MidiOut() { return dynamic_cast<CInstMidiOut&>(m_schematic.Create(330)); }
    CSynth& Synth() { return m_schematic.Synth(); }

    MidiLoopbackScope m_loopback{3, 3};
    SchematicBuilder m_schematic;
};

} // namespace

TEST_F(MidiDeviceListsTest, ListsNameTheDevicesAfterThePcKeyboard)
{
    EXPECT_EQ(MidiIn().GetItems(), (std::vector<std::string>{"PC Keyboard", "Loopback 0", "Loopback 1", "Loopback 2"}));
    CInstMidiOut& out = MidiOut();
    EXPECT_EQ(out.GetItems(), (std::vector<std::string>{"Loopback 0", "Loopback 1", "Loopback 2"}));
    EXPECT_EQ(out.GetEmptyText(), "<no devices>");
    EXPECT_EQ(out.GetDisplayName(), "MIDI Out");
}

TEST_F(MidiDeviceListsTest, ANoteFromAMidiOutReachesTheMidiInHoldingTheSameDevice)
{
    CInstMidiIn& in = MidiIn();
    CInstMidiOut& out = MidiOut();
    auto& sink = m_schematic.Add({kKindMidi}, {});
    m_schematic.Link(in, 0, sink, 0);
    in.ToggleItem(2); // device 1
    out.ToggleItem(1);
    ASSERT_TRUE(in.IsSelected(2));
    ASSERT_TRUE(out.IsSelected(1));
    EXPECT_EQ(Synth().m_midiInByDevice[1], &in);
    EXPECT_EQ(Synth().m_midiOutByDevice[1], &out);

    out.L2R_MidiEvent(1, 0xA0, 1, 60, 10, 0);   // poly pressure: dropped by the input
    out.L2R_MidiEvent(2, 0xC0, 1, 5, 0, 0);     // program change: dropped by the input
    out.L2R_MidiEvent(3, 0x90, 0, 61, 100, 0);  // channel 0: never sent
    out.L2R_MidiEvent(4, 0x90, 17, 62, 100, 0); // channel 17: never sent
    out.L2R_MidiEvent(5, 0x90, 1, 60 + 128, 200, 0);
    out.L2R_MidiEvent(6, 0x80, 16, 60, 0, 0);
    ASSERT_TRUE(WaitForMidiEvents(sink, 2));
    EXPECT_EQ(sink.m_midiEvents, (Events{{0x90, 1, 60, 72}, {0x80, 16, 60, 0}}));
}

TEST_F(MidiDeviceListsTest, ChannelOneLeavesWithChannelNibbleZero)
{
    CInstMidiOut& out = MidiOut();
    out.ToggleItem(0);
    WireRecorder wire;
    midi::CMIDIInDevice device(wire);
    device.Open(0);
    device.StartRecording();
    out.L2R_MidiEvent(1, 0x90, 0, 61, 100, 0); // would have been 0xFF, a System Reset
    out.L2R_MidiEvent(2, 0x90, 1, 60, 100, 0);
    out.L2R_MidiEvent(3, 0xB0, 16, 7, 127, 0);
    ASSERT_TRUE(WaitUntil([&] { return wire.Messages().size() >= 2; }));
    EXPECT_EQ(wire.Messages(), (std::vector<std::uint32_t>{0x643C90, 0x7F07BF}));
    device.Close();
}

TEST_F(MidiDeviceListsTest, ItemsHeldElsewhereCannotBeSelected)
{
    CInstMidiIn& first = MidiIn();
    CInstMidiIn& second = MidiIn();
    first.ToggleItem(0);
    EXPECT_EQ(Synth().m_pKeyboardMidiIn, &first);
    first.ToggleItem(1);
    second.ToggleItem(0);
    second.ToggleItem(1);
    EXPECT_EQ(second.GetSelectedCount(), 0);
    second.ToggleItem(2);
    EXPECT_TRUE(second.IsSelected(2));

    CInstMidiOut& outA = MidiOut();
    CInstMidiOut& outB = MidiOut();
    outA.ToggleItem(2);
    EXPECT_TRUE(outB.IsItemDisabled(2));
    outB.ToggleItem(2);
    EXPECT_FALSE(outB.IsSelected(2));
    outA.ToggleItem(2); // a click on a selected item deselects it and frees the device
    EXPECT_EQ(Synth().m_midiOutByDevice[2], nullptr);
    outB.ToggleItem(2);
    EXPECT_EQ(Synth().m_midiOutByDevice[2], &outB);

    first.ToggleItem(0);
    EXPECT_EQ(Synth().m_pKeyboardMidiIn, nullptr);
    m_schematic.Create(6); // an XMIDI In takes the PC keyboard
    EXPECT_TRUE(second.IsItemDisabled(0));
    second.ToggleItem(0);
    EXPECT_FALSE(second.IsSelected(0));
}

TEST_F(MidiDeviceListsTest, TheKeyboardReachesTheMidiInThatSelectedIt)
{
    CInstMidiIn& in = MidiIn();
    auto& sink = m_schematic.Add({kKindMidi}, {});
    m_schematic.Link(in, 0, sink, 0);
    in.ToggleItem(0);
    Synth().SendMidiToInputs(0x90, 3, 64, 90);
    EXPECT_EQ(sink.m_midiEvents, (Events{{0x90, 4, 64, 90}}));
}

TEST_F(MidiDeviceListsTest, TheSelectionIsStoredAndLoadingOpensItsDevices)
{
    CInstMidiOut& out = MidiOut();
    out.ToggleItem(0);
    out.ToggleItem(2);
    // Width 12.0, the second float 8.0, two items: 0 and 2.
    const Bytes stored{0, 0, 0x40, 0x41, 0, 0, 0, 0x41, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { out.SaveData(ar); }), stored);

    out.ToggleItem(0);
    out.ToggleItem(2);
    CInstMidiOut& holder = MidiOut();
    holder.ToggleItem(2);
    CInstMidiOut& loaded = MidiOut();
    EXPECT_EQ(ReadBytes(stored, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), 0u);
    EXPECT_TRUE(loaded.IsSelected(0));
    EXPECT_FALSE(loaded.IsSelected(2)); // held by another MIDI Out
    EXPECT_EQ(Synth().m_midiOutByDevice[0], &loaded);
    EXPECT_TRUE(SendMidiOutShortMessage(0, 0x90, 0, 60, 100));
}

TEST_F(MidiDeviceListsTest, DetachedLinksFreeTheDevicesAndAttachedOnesTakeThemAgain)
{
    CInstMidiIn& in = MidiIn();
    in.ToggleItem(0);
    in.ToggleItem(3);
    in.DetachLinks();
    EXPECT_EQ(Synth().m_pKeyboardMidiIn, nullptr);
    EXPECT_EQ(Synth().m_midiInByDevice[2], nullptr);
    EXPECT_EQ(in.GetSelectedCount(), 2);

    CInstMidiIn& other = MidiIn();
    other.ToggleItem(3); // takes device 2 while the first is out of the schematic
    in.AttachLinks();
    EXPECT_EQ(Synth().m_pKeyboardMidiIn, &in);
    EXPECT_TRUE(in.IsSelected(0));
    EXPECT_FALSE(in.IsSelected(3));
    EXPECT_EQ(Synth().m_midiInByDevice[2], &other);

    in.AttachLinks(); // attaching again keeps what it holds
    EXPECT_TRUE(in.IsSelected(0));
}

TEST_F(MidiDeviceListsTest, AGoneComponentLeavesNoEngineEntry)
{
    {
        CInstMidiIn in(&Synth(), &m_schematic.Root(), nullptr, 0, 0);
        CInstMidiOut out(&Synth(), &m_schematic.Root(), nullptr, 0, 0);
        in.Select(0);
        in.Select(1);
        out.Select(1);
        ASSERT_EQ(Synth().m_midiOutByDevice[1], &out);
    }
    EXPECT_EQ(Synth().m_pKeyboardMidiIn, nullptr);
    EXPECT_EQ(Synth().m_midiInByDevice[0], nullptr);
    EXPECT_EQ(Synth().m_midiOutByDevice[1], nullptr);
}

TEST_F(MidiDeviceListsTest, ReopeningDeselectsTheItemWhoseDeviceDoesNotOpen)
{
    CInstMidiIn& in = MidiIn();
    CInstMidiOut& out = MidiOut();
    auto& sink = m_schematic.Add({kKindMidi}, {});
    m_schematic.Link(in, 0, sink, 0);
    in.ToggleItem(1);
    in.ToggleItem(2);
    out.ToggleItem(0);

    CloseAllMidiIn();
    WireRecorder elsewhere;
    midi::CMIDIInDevice taken(elsewhere); // input device 1 is taken by someone else meanwhile
    taken.Open(1);
    ReopenMidiDevices(&Synth());
    EXPECT_TRUE(in.IsSelected(1));
    EXPECT_FALSE(in.IsSelected(2));
    EXPECT_EQ(Synth().m_midiInByDevice[1], nullptr);
    EXPECT_EQ(Synth().m_midiInByDevice[0], &in);
    EXPECT_TRUE(out.IsSelected(0));

    out.L2R_MidiEvent(1, 0x90, 1, 60, 100, 0);
    ASSERT_TRUE(WaitForMidiEvents(sink, 1));
    EXPECT_EQ(sink.m_midiEvents, (Events{{0x90, 1, 60, 100}}));
}

TEST(MidiDeviceListsBoundsTest, DeviceOneHundredIsNeitherListedNorOpened)
{
    MidiLoopbackScope loopback(101, 101);
    SchematicBuilder s;
    auto& in = dynamic_cast<CInstMidiIn&>(s.Create(144));
    auto& out = dynamic_cast<CInstMidiOut&>(s.Create(330));
    ASSERT_EQ(101, in.GetItemCount()); // the PC keyboard and devices 0 to 99
    ASSERT_EQ(100, out.GetItemCount());
    EXPECT_EQ(-1, in.DeviceOf(101));
    EXPECT_EQ(-1, out.DeviceOf(100));
    out.Select(100);
    in.Select(101);
    EXPECT_EQ(0, out.GetSelectedCount() + in.GetSelectedCount());
    out.ToggleItem(99);
    in.ToggleItem(100);
    EXPECT_EQ(&out, s.Synth().m_midiOutByDevice[99]);
    EXPECT_EQ(&in, s.Synth().m_midiInByDevice[99]);
}

// /dev/snd/seq is missing on the machines the tests run on, so the loopback device's own thread delivers: it keeps
// delivering while MIDI Ins holding its device are deleted one after another, with the engine lock let go or held.
// Every event reaches a MIDI In that is there, never one that has gone.
TEST_F(MidiDeviceListsTest, MidiInsDeletedWhileTheirDeviceDelivers)
{
    auto& sink = m_schematic.Emplace<NoteCounter>(m_schematic.Record(500, {{kKindMidi}}, {}), false);
    ASSERT_TRUE(OpenMidiOutDevice(&Synth(), 0));
    std::atomic<bool> sending = true;
    std::thread sender([&] {
        for (int i = 0; i < 1000000 && sending; ++i) {
            SendMidiOutShortMessage(0, 0x90, 0, 60, 100);
            std::this_thread::yield();
        }
    });
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        CInstMidiIn& in = MidiIn();
        m_schematic.Link(in, 0, sink, 0);
        const int before = sink.m_ons;
        in.ToggleItem(1); // device 0
        ASSERT_TRUE(WaitUntil([&] { return sink.m_ons > before + 2; })) << round;
        std::optional<CEngineLock> lock;
        if (round % 2 == 1)
            lock.emplace();
        SchematicContainer::Destroy(m_schematic.Container().RemoveComponent(&in));
        EXPECT_EQ(Synth().m_midiInByDevice[0], nullptr);
    }
    sending = false;
    sender.join();
    EXPECT_GT(sink.m_ons, kRounds * 2);
}
