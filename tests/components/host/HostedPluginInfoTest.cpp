/*
 * Runs three components that report on a hosted VST plug-in against a fixture plug-in, which is
 * loaded anew for each test. A test links the plug-in or a value source to a component's inputs
 * and a recorder to its outputs, then triggers or pushes through the L2R_ calls. The results are
 * checked twice: by pulling them through the R2L_ calls and by counting the triggers that reached
 * the recorder. Links have to be in place before the trigger, since the answers depend on them.
 */
#include "components/host/HostedPluginInfo.h"

#include "components/host/CInstVstPlugin.h"
#include "registry/ConnectionKind.h"
#include "support/FixturePlugins.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::TestComponent;

// The triggers that reached the input of the sink.
int Triggers(const TestComponent& sink, int input)
{
    int count = 0;
    for (const test::Received& received : sink.m_received)
        count += received.operation == "L2R_TriggerId" && received.connector == input ? 1 : 0;
    return count;
}

class HostedPluginInfoTest : public ::testing::Test {
protected:
    HostedPluginInfoTest()
    {
        // A failed load is reported here, but the test body still runs, as EXPECT does not stop
        // it.
        EXPECT_TRUE(m_plugin.LoadHostedPlugin("fixturesynth.so"));
    }

    test::SchematicBuilder& S() { return m_schematic.Schematic(); }
    int Id() { return m_schematic.Synth().NewUniqueId(); }

    test::PluginsFolderScope m_folder;
    test::StreamSchematic m_schematic;
    CInstVstPlugin& m_plugin = m_schematic.Add<CInstVstPlugin>(140);
};

TEST_F(HostedPluginInfoTest, ParameterReadsNameDisplayLabelAndValueAndTriggersAllFour)
{
    auto& info = m_schematic.Add<CInstVstParameterInfo>(142);
    TestComponent& index = S().Add({}, {kKindInt});
    TestComponent& sink = S().Add({kKindFloat, kKindString, kKindString, kKindString}, {});
    S().Link(m_plugin, 1, info, 0);
    S().Link(index, 0, info, 1);
    for (int output = 0; output < 4; ++output)
        S().Link(info, output, sink, output);
    // Index 3 is a parameter that the fixture plug-in has. Index 5 is past its end, so the value
    // falls to 0 and all three texts become the same message.
    const struct {
        int index;
        float value;
        const char* name;
        const char* display;
        const char* label;
    } cases[] = {{3, 0.75f, "Level", "75", "%"}, {5, 0.0f, "Out of range", "Out of range", "Out of range"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        index.m_ints[0] = c.index;
        info.L2R_TriggerId(Id(), 1);
        EXPECT_EQ(c.value, info.R2L_GetFloat(Id(), 0));
        EXPECT_EQ(c.name, info.R2L_GetString(Id(), 1, nullptr));
        EXPECT_EQ(c.display, info.R2L_GetString(Id(), 2, nullptr));
        EXPECT_EQ(c.label, info.R2L_GetString(Id(), 3, nullptr));
        // Output 0 carries the float value, so asking it for a string gives an empty one.
        EXPECT_EQ("", info.R2L_GetString(Id(), 0, nullptr));
        for (int output = 0; output < 4; ++output)
            EXPECT_EQ(1, Triggers(sink, output)) << output;
        // Each case must start from an empty record, or the second would count two triggers per
        // output.
        sink.m_received.clear();
    }
    // A trigger on the Template input does nothing.
    index.m_ints[0] = 0;
    // The source now gives index 0, so if this trigger were taken, the name would change. The old
    // text shows that the record was not read again.
    info.L2R_TriggerId(Id(), 0);
    EXPECT_EQ("Out of range", info.R2L_GetString(Id(), 1, nullptr));
    EXPECT_TRUE(sink.m_received.empty());
}

TEST_F(HostedPluginInfoTest, ParameterTakesPushedValuesOfItsIndexOnly)
{
    auto& info = m_schematic.Add<CInstVstParameterInfo>(142);
    TestComponent& index = S().Add({}, {kKindInt});
    TestComponent& sink = S().Add({kKindFloat}, {});
    S().Link(index, 0, info, 1);
    S().Link(info, 0, sink, 0);
    index.m_ints[0] = 2;
    // The index source says 2, so a push for parameter 3 leaves the value at 0 and sends no
    // trigger.
    info.L2R_SetVstParameter(Id(), 3, 0.5f, 0);
    EXPECT_EQ(0.0f, info.R2L_GetFloat(Id(), 0));
    EXPECT_EQ(0, Triggers(sink, 0));
    info.L2R_SetVstParameter(Id(), 2, 0.5f, 0);
    EXPECT_EQ(0.5f, info.R2L_GetFloat(Id(), 0));
    EXPECT_EQ(1, Triggers(sink, 0));
    sink.m_received.clear();
    // Without a plug-in behind the Template input the record stays and the outputs still fire.
    TestComponent& all = S().Add({kKindFloat, kKindString, kKindString, kKindString}, {});
    for (int output = 1; output < 4; ++output)
        S().Link(info, output, all, output);
    // This trigger asks for a fresh read, but no plug-in is linked, so the 0.5 pushed before
    // survives.
    info.L2R_TriggerId(Id(), 1);
    EXPECT_EQ(0.5f, info.R2L_GetFloat(Id(), 0));
    EXPECT_EQ(1, Triggers(sink, 0));
}

TEST_F(HostedPluginInfoTest, CanDoTriggersOnChangesAndAlwaysAtInitialise)
{
    auto& canDo = m_schematic.Add<CInstVstCanDo>(141);
    TestComponent& text = S().Add({}, {kKindString});
    TestComponent& sink = S().Add({kKindTemplate, kKindBoolean}, {});
    S().Link(m_plugin, 1, canDo, 0);
    S().Link(text, 0, canDo, 1);
    S().Link(canDo, 1, sink, 1);
    text.m_strings[0] = "receiveVstTimeInfo";
    // The answer is false, yet one trigger goes out: initialising announces the answer whether or
    // not it changed.
    canDo.Initialise();
    EXPECT_FALSE(canDo.R2L_GetBoolean(Id(), 1));
    EXPECT_EQ(1, Triggers(sink, 1));
    // The text is the same and so is the answer, which keeps the count at 1.
    canDo.L2R_TriggerId(Id(), 1);
    EXPECT_EQ(1, Triggers(sink, 1));
    text.m_strings[0] = "receiveVstMidiEvent";
    canDo.L2R_TriggerId(Id(), 1);
    EXPECT_TRUE(canDo.R2L_GetBoolean(Id(), 1));
    EXPECT_EQ(2, Triggers(sink, 1));
    // The answer stays true, so this third trigger comes from the initialising alone.
    canDo.Initialise();
    EXPECT_EQ(3, Triggers(sink, 1));
}

TEST_F(HostedPluginInfoTest, ParameterChangeTriggersOnANewIndexOnly)
{
    auto& change = m_schematic.Add<CInstVstParameterChange>(143);
    TestComponent& sink = S().Add({kKindInt}, {});
    S().Link(change, 0, sink, 0);
    EXPECT_EQ(0, change.R2L_GetInt(Id(), 0));
    change.L2R_SetVstParameter(Id(), 4, 1.0f, 0);
    // The same index with another value is no change here: 4 then 4 gives one trigger, and the
    // later 1 gives the second.
    change.L2R_SetVstParameter(Id(), 4, 0.5f, 0);
    EXPECT_EQ(1, Triggers(sink, 0));
    EXPECT_EQ(4, change.R2L_GetInt(Id(), 0));
    change.L2R_SetVstParameter(Id(), 1, 0.5f, 0);
    EXPECT_EQ(2, Triggers(sink, 0));
    EXPECT_EQ(1, change.R2L_GetInt(Id(), 0));
}

} // namespace
} // namespace korvane
