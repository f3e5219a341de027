/*
 * Checks components that carry information between the host and a schematic: timing, delay
 * compensation and plug-in details. Test components are linked to their connectors, a sink
 * recording the triggers that arrive and sources supplying values. The timing test is one long
 * sequence in which later expectations depend on the values left by earlier steps.
 */
#include "components/host/HostInfo.h"
#include "engine/CSynth.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST(HostInfoTest, TimingInfoTriggersOnlyOnChange)
{
    SchematicBuilder s;
    auto& timing = dynamic_cast<CInstTimingInfo&>(s.Create(179));
    auto& sink = s.Add({kKindFloat, kKindFloat, kKindBoolean}, {});
    for (int i = 0; i < 3; ++i)
        s.Link(timing, i, sink, i);
    auto& bpm = s.Add({}, {kKindFloat});
    bpm.m_floats[0] = 90.0f;
    s.Link(bpm, 0, timing, 0);
    struct Step {
        float rate, tempo, playing;
        int fired; // connector, -1 for none
    };
    // An argument of -1 leaves that value alone. Tempo 120 is the starting value and fires
    // nothing, 121 fires connector 1 once, and its repeat is silent. Playing 0 in the last step is
    // a real value, not "unchanged", so it fires connector 2.
    const Step steps[] = {
        {-1, 120, -1, -1}, {-1, 121, -1, 1}, {-1, 121, -1, -1}, {-1, -1, 1, 2},
        {-1, -1, -1, -1},  {48000, -1, -1, 0}, {-1, -1, 0, 2},
    };
    for (const Step& step : steps) {
        sink.m_received.clear();
        timing.SetTiming(step.rate, step.tempo, step.playing);
        if (step.fired < 0) {
            EXPECT_TRUE(sink.m_received.empty());
        } else {
            ASSERT_EQ(sink.m_received.size(), 1u);
            EXPECT_EQ(sink.m_received[0].connector, step.fired);
        }
    }
    EXPECT_EQ(timing.R2L_GetFloat(1, 0), 48000.0f);

    sink.m_received.clear();
    timing.L2R_TriggerId(s.Synth().NewUniqueId(), 0); // BPM input: no trigger
    EXPECT_EQ(timing.R2L_GetFloat(1, 1), 90.0f);
    EXPECT_TRUE(sink.m_received.empty());
    // The tempo in force is now 90 from the linked input, so 121 counts as a change again although
    // it was also the last tempo given to SetTiming.
    timing.SetTiming(-1, 121, -1);
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 1);

    sink.m_received.clear();
    s.Synth().SetSampleRate(96000);
    EXPECT_EQ(timing.R2L_GetFloat(1, 0), 96000.0f);
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 1);
    // A detached component no longer follows the synth and keeps 96000; attaching fetches the
    // current rate, 22050.
    timing.DetachLinks();
    s.Synth().SetSampleRate(22050);
    EXPECT_EQ(timing.R2L_GetFloat(1, 0), 96000.0f);
    timing.AttachLinks();
    EXPECT_EQ(timing.R2L_GetFloat(1, 0), 22050.0f);

    std::vector<CInstCustom*> found;
    CInstModule& sub = s.AddModule();
    auto& inner = s.Create(179, 0, 0, &sub);
    CollectTimingInfo(&s.Root(), found);
    // The search goes down into submodules, and the outer component is expected before the inner
    // one.
    EXPECT_EQ(found, (std::vector<CInstCustom*>{&timing, &inner}));
}

TEST(HostInfoTest, DelayCompensationReadsItsInputUntilTriggered)
{
    SchematicBuilder s;
    auto& delay = dynamic_cast<CInstDelayCompensation&>(s.Create(453));
    auto& source = s.Add({}, {kKindInt});
    source.m_ints[0] = 64;
    s.Link(source, 0, delay, 0);
    EXPECT_EQ(delay.GetDelay(), 64);
    // Until this trigger GetDelay follows the link; afterwards it holds the 64 read so far, and
    // the source's change to 10 has no effect.
    delay.L2R_TriggerId(s.Synth().NewUniqueId(), 0);
    source.m_ints[0] = 10;
    EXPECT_EQ(delay.GetDelay(), 64);
}

TEST(HostInfoTest, PluginInfoGivesLinkedValuesOnly)
{
    SchematicBuilder s;
    auto& info = dynamic_cast<CInstVstPluginInfo&>(s.Create(427));
    EXPECT_FALSE(info.HasType());
    EXPECT_EQ(info.GetVersionText(), "");
    EXPECT_FALSE(info.HasSse());
    // The source's values are indexed by connector, so the string sits at 1 and the integers at 0
    // and 2. Input 2 of the info component is left unlinked: the source's third output goes to
    // input 3.
    auto& source = s.Add({}, {kKindInt, kKindString, kKindInt});
    source.m_ints[0] = 1;
    source.m_strings[1] = "Synth";
    source.m_ints[2] = 1005;
    s.Link(source, 0, info, 0);
    s.Link(source, 1, info, 1);
    s.Link(source, 2, info, 3);
    EXPECT_TRUE(info.HasType());
    EXPECT_FALSE(info.IsEffect());
    EXPECT_EQ(info.GetPluginName(), "Synth");
    EXPECT_EQ(info.GetVersionText(), "1005");
}
