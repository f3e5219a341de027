/*
 * Drives the debugging components directly through their push and pull calls and checks the texts
 * they give back. In these calls the second argument picks the connector, and test components feed
 * values in on one side and count pushes on the other. A mode or listing is taken over when the
 * right input is pushed, so the tests set the source first, push, and then read the text.
 */
#include "components/data/DebugComponents.h"
#include "engine/CSynth.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST(DebugComponentsTest, DebugRegistersWithTheEngineAndNamesItsMode)
{
    SchematicBuilder s;
    EXPECT_FALSE(s.Synth().m_debugging);
    // Built by hand instead of through the builder, so that the test owns it and can destroy it
    // while the engine lives on.
    auto debug = std::make_unique<CInstDebug>(&s.Synth(), &s.Root(), GetComponentTypeRecord(260), 0, 0);
    EXPECT_TRUE(s.Synth().m_debugging);
    TestComponent& source = s.Add({}, {kKindInt});
    TestComponent& names = s.Add({kKindString}, {});
    s.Link(source, 0, *debug, 1);
    s.Link(*debug, 1, names, 0);

    EXPECT_EQ(debug->R2L_GetString(1, 1, nullptr), "None");
    struct Step {
        int mode;
        const char* name;
    };
    // A push into input 1 pulls the mode from the source and passes a push on to the names
    // consumer. Mode 7 reads "Compile" just as mode 1 does.
    for (const Step& step : {Step{1, "Compile"}, Step{7, "Compile"}, Step{0, "None"}}) {
        source.m_ints[0] = step.mode;
        debug->L2R_TriggerId(2, 1);
        EXPECT_EQ(debug->R2L_GetString(3, 1, nullptr), step.name) << step.mode;
    }
    EXPECT_EQ(names.Count("L2R_TriggerId"), 3);
    // Input 0 pushes the consumer as well, raising its count from 3 to 4, while output 0 reads as
    // empty text.
    debug->L2R_TriggerId(4, 0);
    EXPECT_EQ(debug->R2L_GetString(5, 0, nullptr), "");
    EXPECT_EQ(names.Count("L2R_TriggerId"), 4);
    // The constructor set the engine's debugging flag, and destroying the component clears it.
    debug.reset();
    EXPECT_FALSE(s.Synth().m_debugging);
}

TEST(DebugComponentsTest, MessageLogRecordsPushesAndRedrawRequestsInOrder)
{
    SchematicBuilder s;
    CInstCustom& log = s.Create(68);
    TestComponent& view = s.Add({kKindView}, {});
    s.Link(log, 0, view, 0);
    log.L2R_TriggerId(5, 0);
    log.L2R_TriggerId(6, 0);
    log.R2L_Invalidate(9, 0);
    // Each call adds one line with its two arguments, ended by CR LF, in the order of arrival. The
    // redraw request is logged too, but it does not reach the view as a push, whose count stays at
    // 2.
    EXPECT_EQ(log.R2L_GetString(10, 1, nullptr), "L2R_Trigger(5,0)\r\nL2R_Trigger(6,0)\r\nR2L_Invalidate(9,0)\r\n");
    EXPECT_EQ(view.Count("L2R_TriggerId"), 2);
    // A push into input 1 empties the log and is not recorded itself.
    log.L2R_TriggerId(11, 1);
    EXPECT_EQ(log.R2L_GetString(12, 1, nullptr), "");
}

TEST(DebugComponentsTest, CrashOnlyNamesItsModeAndGuiTestHoldsItsScript)
{
    SchematicBuilder s;
    CInstCustom& crash = s.Create(204);
    TestComponent& source = s.Add({}, {kKindInt});
    s.Link(source, 0, crash, 0);
    // Mode 1 comes last on purpose: "Illegal Write" is the name still expected after the push into
    // input 1 below.
    for (auto [mode, text] : std::initializer_list<std::pair<int, const char*>>{
             {2, "Illegal Read"}, {9, "Illegal Read"}, {5, "Divide by zero"}, {1, "Illegal Write"}}) {
        source.m_ints[0] = mode;
        crash.L2R_TriggerId(1, 0);
        EXPECT_EQ(crash.R2L_GetString(2, 0, nullptr), text) << mode;
    }
    crash.L2R_TriggerId(3, 1); // harmless
    EXPECT_EQ(crash.R2L_GetString(4, 0, nullptr), "Illegal Write");

    // The cast to a reference throws if the factory made another class, which fails the test.
    auto& gui = dynamic_cast<CInstGUITest&>(s.Create(70));
    EXPECT_EQ(gui.GetScriptText(), "DrawLine(10,2,15,15);DrawRectangle(1,1,3,3);");
    EXPECT_EQ(gui.GetDisplayName(), "GUI Test");
}

TEST(DebugComponentsTest, DebugStringTakesTheListingOfItsSourceWhenInput1IsPushed)
{
    SchematicBuilder s;
    CInstCustom& debug = s.Create(279);
    TestComponent& sink = s.Add({kKindString}, {});
    s.Link(debug, 0, sink, 0);
    debug.L2R_TriggerId(1, 1); // no source: an empty listing
    EXPECT_EQ(debug.R2L_GetString(2, 0, nullptr), "");
    TestComponent& source = s.Add({}, {kKindFloat});
    s.Link(source, 0, debug, 0);
    debug.L2R_TriggerId(3, 0); // input 0 does nothing
    // The one push counted here came from input 1 earlier; input 0 added none.
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 1);
    debug.L2R_TriggerId(4, 1);
    // Compared with the connector's own text, so the test does not depend on the listing's format.
    EXPECT_EQ(debug.R2L_GetString(5, 0, nullptr), source.m_outputs[0]->DebugText());
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 2);
}
