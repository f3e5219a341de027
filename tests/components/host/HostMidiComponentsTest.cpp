/*
 * Checks MIDI passing between the host and a schematic in both directions. Incoming events go from
 * the synth through the registered input component to a sink; outgoing ones reach the synth's
 * callback, where HostMidi collects them. Channels count from 0 on the host's side and from 1
 * inside the schematic.
 */
#include "components/host/HostMidiComponents.h"
#include "engine/CSynth.h"
#include "registry/ConnectionKind.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace {

struct HostMidi {
    std::vector<std::array<int, 4>> events;
    // The data is an array of four pointers to integers; the values are copied out at once, so
    // nothing recorded depends on the caller's storage.
    static void Callback(void* user, int kind, void* data)
    {
        if (kind != CSynth::kMidiToHost)
            return;
        auto** values = static_cast<std::int32_t**>(data);
        static_cast<HostMidi*>(user)->events.push_back({*values[0], *values[1], *values[2], *values[3]});
    }
};

} // namespace

TEST(HostMidiComponentsTest, XMidiInTakesTheHostsEventsWithChannelsFromOne)
{
    SchematicBuilder s;
    auto& in = dynamic_cast<CInstXMidiIn&>(s.Create(6));
    auto& sink = s.Add({kKindMidi}, {});
    s.Link(in, 0, sink, 0);
    EXPECT_EQ(s.Synth().m_pHostMidiIn, &in);
    s.Synth().SendMidiToInputs(0x90, 0, 60, 100);
    EXPECT_EQ(sink.m_midiEvents, (std::vector<std::array<int, 4>>{{0x90, 1, 60, 100}}));

    // Detaching must clear the synth's pointer, or it would go on sending events to a component
    // that is no longer linked.
    in.DetachLinks();
    EXPECT_EQ(s.Synth().m_pHostMidiIn, nullptr);
    in.AttachLinks();
    EXPECT_EQ(s.Synth().m_pHostMidiIn, &in);
}

TEST(HostMidiComponentsTest, XMidiOutSendsChannelsOneToSixteenWithSevenBitData)
{
    PluginModeScope pluginMode;
    SchematicBuilder s;
    auto& out = s.Create(331);
    HostMidi host;
    s.Synth().SetCallback(&HostMidi::Callback, &host);
    out.L2R_MidiEvent(1, 0x90, 0, 60, 100, 0);  // channel 0: dropped
    out.L2R_MidiEvent(2, 0x90, 17, 60, 100, 0); // channel 17: dropped
    // Data bytes keep their low seven bits: 188 becomes 60 and 200 becomes 72. Channel 16 leaves
    // as 15.
    out.L2R_MidiEvent(3, 0x90, 16, 60 + 128, 200, 0);
    out.L2R_MidiEvent(4, 0x80, 1, 60, 0, 0);
    EXPECT_EQ(host.events, (std::vector<std::array<int, 4>>{{0x90, 15, 60, 72}, {0x80, 0, 60, 0}}));
}
