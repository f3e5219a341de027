// The Colour Dialog on a real X server (Xvfb, driven by xdotool): a click on the front panel opens zenity's colour
// chooser; Select keeps the colour it started from (the one "Set Colour" preselected), and a Filled Rectangle fed by
// the dialog's colour, with "Alpha Blend" at 255, shows it in the window once OK has redrawn the panel; Escape
// cancels through output 2.
#include "components/gui/CInstColourDialog.h"
#include "components/gui/MouseComponents.h"
#include "editor/CSchematicWnd.h"
#include "platform/graphics/Bitmap.h"
#include "registry/ConnectionKind.h"
#include "support/FrontPanelSession.h"
#include "support/KeyAnswer.h"
#include "support/PanelFixture.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ColourDialogWindowTest, APanelClickPicksThroughZenityAndTheRectangleShowsTheColour)
{
    test::PanelSchematic panel;
    panel.SizePanel(14, 10, 10.0f);
    test::SchematicBuilder& builder = panel.Builder();

    // Module GUI -> Redraw -> Filled Rectangle over (2, 2, 4, 3), in the dialog's colour.
    auto& redraw = panel.Create(132);
    auto& rectangle = panel.Create(218);
    auto& area = panel.AddProbe();
    area.m_rect = {2, 2, 4, 3};
    panel.Link(panel.Gui(), 0, redraw, 0);
    panel.Link(redraw, 0, rectangle, 0);
    panel.Link(area, 0, rectangle, 1);

    // A click anywhere on the panel opens the dialog.
    auto& dialog = static_cast<CInstColourDialog&>(panel.Create(171));
    auto& down = panel.Below<CInstMouseButton>(panel.AddMouseArea({0, 0, 10, 8}), 89);
    panel.Link(down, 2, dialog, 0);
    auto& alpha = builder.PlaceIn(panel.Module(), builder.Record(560, {}, {{kKindInt}}));
    alpha.m_ints[0] = 255;
    panel.Link(alpha, 0, dialog, 1);
    auto& preset = builder.PlaceIn(panel.Module(), builder.Record(561, {}, {{kKindColour}}));
    preset.m_colours[0] = 0xFF3366CC;
    panel.Link(preset, 0, dialog, 2);
    panel.Link(dialog, 0, rectangle, 2);
    panel.Link(dialog, 1, redraw, 1);
    auto& answers = builder.PlaceIn(panel.Module(), builder.Record(562, {{kKindTrigger}, {kKindTrigger}}, {}));
    panel.Link(dialog, 1, answers, 0);
    panel.Link(dialog, 2, answers, 1);
    const auto fired = [&](int input) {
        int count = 0;
        for (const test::Received& received : answers.m_received)
            count += received.operation == "L2R_TriggerId" && ConnectorIndex(received.connector) == input;
        return count;
    };

    test::FrontPanelSession session(panel);
    ASSERT_TRUE(session.Open());
    const auto pixel = [&] {
        graphics::ARGB colour = 0;
        if (const auto shown = session.Window().Snapshot())
            shown->GetPixel(30, 30, &colour);
        return colour;
    };
    EXPECT_EQ(pixel(), 0xFF000000u) << "nothing chosen yet: opaque black";

    dialog.L2R_TriggerId(panel.Synth().NewUniqueId(), 2);
    auto click = session.MoveTo({70, 60});
    click.insert(click.end(), {"click", "1"});
    {
        // Alt+S: the chooser's Select button.
        test::KeyAnswer select(test::FrontPanelSession::Server(), "^Colour$", "alt+s");
        session.Xdotool(click);
        ASSERT_TRUE(session.PumpUntil([&] { return fired(0) + fired(1) > 0; }));
    }
    EXPECT_EQ(fired(0), 1);
    EXPECT_EQ(dialog.m_chosen, 0xCC6633u);
    EXPECT_TRUE(session.PumpUntil([&] { return pixel() == 0xFF3366CCu; })) << std::hex << pixel();

    {
        test::KeyAnswer cancel(test::FrontPanelSession::Server(), "^Colour$", "Escape");
        session.Xdotool(click);
        ASSERT_TRUE(session.PumpUntil([&] { return fired(1) > 0; }));
    }
    EXPECT_EQ(fired(0), 1);
    EXPECT_EQ(fired(1), 1);
    EXPECT_EQ(pixel(), 0xFF3366CCu);
}

} // namespace
} // namespace korvane
