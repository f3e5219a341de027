// The schematic window's hover feedback: the action bar's button geometry, the hovered action button with the
// "Link Selected" preview, the connector hover box, hover moves forwarded to controls, and the component and
// properties-button hints.
#include "editor/CKVToolTipCtrl.h"
#include "model/links/CLink.h"
#include "platform/window/Cursors.h"
#include "platform/window/WindowSystem.h"
#include "runtime/PluginMode.h"
#include "support/HoverFixture.h"

namespace korvane::test {
namespace {

// Calls the window's hover handlers directly with mouse points and reads back its members, the
// tooltip control, the mouse capture and the present count. The handlers depend on each other
// through shared state: a button index in m_hoverAction silences connector hover, forwarded moves
// and hints, and a shown connector box stops forwarded moves. Buttons, links and hints share one
// tooltip, and m_linkHover and m_hintShown tell a leaving button that the tip is no longer its
// own. The tests set such flags by hand to stage a situation and must set them back before the
// next step, as they must the global PluginMode.
class HoverTest : public HoverFixture {
protected:
    CKVToolTipCtrl& Tip() { return m_window.m_toolTip.GetToolTip(); }
    // The casts cut off fractions, so the point can lie up to a pixel left of or above the true
    // centre; a rectangle at 45.5 and 20 wide gives 55.
    static POINT Centre(const graphics::RectF& r)
    {
        return {static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y + r.Height / 2)};
    }
    POINT ButtonPoint(int index) { return Centre(Controller().GetActionBarButtonRect(index)); }
    CWnd* Capture() { return System().GetCapture(); }

    // The tests count on no action button, connector or component lying here, so a move to this
    // point means leaving whatever was hovered.
    const POINT kEmpty{350, 250};
};

TEST_F(HoverTest, ActionButtonsLieInARowUnderTheSelection)
{
    EXPECT_EQ(Controller().GetActionButtonAt(50, 95), -1); // nothing selected
    Select({&m_p, &m_q});
    const graphics::RectF bounds = Controller().GetSelectionBounds(true);
    const int count = Controller().GetAvailableActionCount();
    // Without this the loop below could pass with no buttons at all, and the link preview test
    // needs a button at index 2.
    ASSERT_GE(count, 3);
    for (int i = 0; i < count; ++i) {
        const graphics::RectF button = Controller().GetActionBarButtonRect(i);
        // Buttons are 20 wide and touch each other, starting 5 right of the selection and 1 below
        // it. With bounds.X at 100, button 0 starts at 105 and button 2 at 145.
        EXPECT_EQ(button, (graphics::RectF{bounds.X + 20.0f * static_cast<float>(i) + 5, bounds.GetBottom() + 1,
                                           20, 20}))
            << i;
        // Left and top edges inside, right and bottom edges outside.
        EXPECT_EQ(Controller().GetActionButtonAt(button.X, button.Y), i);
        EXPECT_EQ(Controller().GetActionButtonAt(button.GetRight() - 0.5f, button.GetBottom() - 0.5f), i);
        // The right edge of a button is the left edge of the next, so the answer here is i + 1 for
        // all but the last button; hence "not i" rather than -1. Below the row there is no
        // neighbour, and the next check can ask for -1.
        EXPECT_NE(Controller().GetActionButtonAt(button.GetRight(), button.Y), i);
        EXPECT_EQ(Controller().GetActionButtonAt(button.X, button.GetBottom()), -1);
    }
    const graphics::RectF last = Controller().GetActionBarButtonRect(count - 1);
    EXPECT_EQ(Controller().GetActionButtonAt(last.GetRight() + 1, last.Y + 1), -1);
    // The first button starts at bounds.X + 5, so + 4 falls in the gap before it.
    EXPECT_EQ(Controller().GetActionButtonAt(bounds.X + 4, bounds.GetBottom() + 2), -1);
}

TEST_F(HoverTest, HoveringLinkSelectedPreviewsItsLinksUntilThePointerLeaves)
{
    EditorProbe& left = AddProbe({2}, {2}, 5, 22);
    EditorProbe& right = AddProbe({2}, {}, 15, 22);
    Select({&left, &right});
    // The plan is fetched before the hover to compare the preview with. It must not be empty, or
    // an empty m_candidates would pass for a correct preview.
    const std::vector<LinkKey> planned = Controller().LinkSelected();
    ASSERT_FALSE(planned.empty());

    // Taken before the move, so that a higher count afterwards proves the handler drew by itself.
    const int presents = System().PresentCount();
    const POINT overLink = ButtonPoint(2);
    m_window.UpdateActionHover(0, overLink.x, overLink.y);
    EXPECT_EQ(m_window.m_hoverAction, 2);
    EXPECT_EQ(m_window.m_candidates, planned);
    // The window keeps the rectangle after ToScreenRect, whereas the points handed to
    // UpdateActionHover come from the unconverted one; the two must not be mixed.
    EXPECT_EQ(m_window.m_actionButtonRect, Controller().ToScreenRect(Controller().GetActionBarButtonRect(2)));
    EXPECT_EQ(Tip().m_text, "Link Selected");
    EXPECT_EQ(Tip().m_toolRect, ToRect(m_window.m_actionButtonRect));
    EXPECT_EQ(Tip().m_active, 1);
    EXPECT_GT(System().PresentCount(), presents); // the selection is redrawn with the candidates
    EXPECT_EQ(m_window.m_hoverRedraw, 0);

    // Another button: no candidates; the same button again changes nothing.
    const POINT overDelete = ButtonPoint(0);
    m_window.UpdateActionHover(0, overDelete.x, overDelete.y);
    EXPECT_EQ(m_window.m_hoverAction, 0);
    EXPECT_TRUE(m_window.m_candidates.empty());
    EXPECT_EQ(Tip().m_text, "Delete");
    m_window.UpdateActionHover(0, overLink.x, overLink.y);
    // Shortening the list by hand leaves a mark: had the second move on the same button worked the
    // preview out again, the full size would be back. One pixel right of the centre is still well
    // inside a button 20 wide.
    m_window.m_candidates.pop_back();
    m_window.UpdateActionHover(0, overLink.x + 1, overLink.y);
    EXPECT_EQ(m_window.m_candidates.size(), planned.size() - 1);

    // Leaving the bar takes the preview, the highlight and the tip away.
    m_window.UpdateActionHover(0, kEmpty.x, kEmpty.y);
    EXPECT_EQ(m_window.m_hoverAction, -1);
    EXPECT_TRUE(m_window.m_candidates.empty());
    EXPECT_EQ(m_window.m_actionButtonRect, graphics::RectF{});
    EXPECT_EQ(Tip().m_active, 0);

    // With one component selected the button at index 2 previews nothing.
    Select({&left});
    // The bar hangs from the selection's bounds, so the button has to be located again after the
    // selection changes.
    const POINT third = ButtonPoint(2);
    m_window.UpdateActionHover(0, third.x, third.y);
    EXPECT_EQ(m_window.m_hoverAction, 2);
    EXPECT_TRUE(m_window.m_candidates.empty());
}

// Entering a button shows its tip, but by the time the pointer leaves, the shared tip may belong
// to a hovered link or a hint. Only when neither flag is set may leaving hide it.
TEST_F(HoverTest, LeavingAButtonKeepsTheTipOfAHoveredLinkOrAHint)
{
    Select({&m_p, &m_q});
    const POINT button = ButtonPoint(0);
    for (int keep : {0, 1, 2}) {
        m_window.UpdateActionHover(0, button.x, button.y);
        // Both flags are set anew in each pass, between entering and leaving: pass 0 sets neither,
        // pass 1 the link hover, pass 2 the hint.
        m_window.m_linkHover = keep == 1;
        m_window.m_hintShown = keep == 2;
        m_window.UpdateActionHover(0, kEmpty.x, kEmpty.y);
        EXPECT_EQ(Tip().m_active, keep != 0) << keep;
    }
    m_window.m_linkHover = m_window.m_hintShown = 0;
}

// Follows one pointer from connector to connector and then off them. Being shown and having an
// area are separate states of the box: the first goes with the mouse capture, the second says
// whether there is something to outline.
TEST_F(HoverTest, TheConnectorBoxOutlinesConnectorsThatStartSomething)
{
    const POINT output = ConnectorPoint(m_p, 1);
    m_window.UpdateConnectorHover(0, output.x, output.y);
    ASSERT_TRUE(m_window.m_connectorHoverBox.IsShown());
    const graphics::RectF square = ComponentHandle(&m_p).GetConnectorRect(1, kZoom);
    // The outline is the connector's square grown by one zoom unit on each side. If kZoom were 10,
    // a square at X 100 and 20 wide would give a box at X 90 and 40 wide.
    EXPECT_EQ(m_window.m_connectorHoverBox.GetBox(),
              (graphics::RectF{square.X - kZoom, square.Y - kZoom, square.Width + 2 * kZoom, square.Height + 2 * kZoom}));
    EXPECT_EQ(Capture(), &m_window);
    EXPECT_EQ(m_window.m_cursorId, 164);

    // An input without links: the box is shown but empty, and still holds the capture.
    const POINT input = ConnectorPoint(m_p, 0);
    const int presents = System().PresentCount();
    m_window.UpdateConnectorHover(0, input.x, input.y);
    EXPECT_TRUE(m_window.m_connectorHoverBox.IsShown());
    EXPECT_EQ(m_window.m_connectorHoverBox.GetBox(), graphics::RectF{});
    EXPECT_EQ(Capture(), &m_window);
    // The cursor follows the outline, not the capture: the capture is held as before, yet the id
    // goes from 164 to 158 because the box is empty.
    EXPECT_EQ(m_window.m_cursorId, 158);
    EXPECT_GT(System().PresentCount(), presents); // the old box is redrawn away

    // An input with a link counts.
    const POINT linked = ConnectorPoint(m_q, 0);
    // The pointer goes straight from the empty box to this connector, so a box that is already
    // shown must still take a new rectangle.
    m_window.UpdateConnectorHover(0, linked.x, linked.y);
    EXPECT_FALSE(m_window.m_connectorHoverBox.GetBox().IsEmptyArea());

    // Off the connectors the box goes and the capture with it.
    m_window.UpdateConnectorHover(0, kEmpty.x, kEmpty.y);
    EXPECT_FALSE(m_window.m_connectorHoverBox.IsShown());
    EXPECT_EQ(Capture(), nullptr);

    // Nothing while an action button is hovered, nor in front-panel mode.
    m_window.m_hoverAction = 0;
    m_window.UpdateConnectorHover(0, output.x, output.y);
    EXPECT_FALSE(m_window.m_connectorHoverBox.IsShown());
    m_window.m_hoverAction = -1;
    PluginMode = true;
    m_window.UpdateConnectorHover(0, output.x, output.y);
    // PluginMode is a global and outlives the fixture; left true, it would change how later tests
    // in the same process behave.
    PluginMode = false;
    EXPECT_FALSE(m_window.m_connectorHoverBox.IsShown());
}

TEST_F(HoverTest, HoverMovesReachTheControlUnderThePointer)
{
    // Measured from the block's corner at a zoom of 10, this area would span 10 to 30 across and
    // 20 to 35 down, so an offset of (25, 25) is inside and (25, 38) just below.
    m_p.m_controlArea = {1, 2, 2, 1.5f};
    const graphics::RectF block = Block(m_p);
    const POINT control{static_cast<int>(block.X + 25), static_cast<int>(block.Y + 25)};
    m_window.ForwardHover(0, control.x, control.y);
    ASSERT_EQ(m_p.m_deliveries.size(), 1u);
    EXPECT_EQ(m_p.m_deliveries[0].type, MouseMessage::kMove);
    // The control receives the pointer divided by the zoom, not an offset from its own corner or
    // its block: at zoom 10, a pointer at 125 arrives as 12.5.
    EXPECT_FLOAT_EQ(m_p.m_deliveries[0].x, static_cast<float>(control.x) / kZoom);
    EXPECT_FLOAT_EQ(m_p.m_deliveries[0].y, static_cast<float>(control.y) / kZoom);
    EXPECT_FLOAT_EQ(m_p.m_deliveries[0].scale, kZoom);
    EXPECT_NE(m_p.m_deliveries[0].graphics, nullptr);
    EXPECT_EQ(m_window.m_cursorId, 104);

    // Not beside the control, nor while a connector or an action button is hovered.
    m_window.ForwardHover(0, static_cast<int>(block.X + 25), static_cast<int>(block.Y + 38));
    EXPECT_EQ(m_window.m_cursorId, 158);
    // Shown with an empty rectangle, the box still blocks forwarding, so being shown is what
    // counts. It is released before m_hoverAction is set, so that each blocker is tried alone.
    m_window.m_connectorHoverBox.Update(true, {}, false);
    m_window.ForwardHover(0, control.x, control.y);
    m_window.m_connectorHoverBox.Release(false);
    m_window.m_hoverAction = 1;
    m_window.ForwardHover(0, control.x, control.y);
    m_window.m_hoverAction = -1;
    // One count covers all three moves above: the single delivery is still the first one.
    EXPECT_EQ(m_p.m_deliveries.size(), 1u);
}

TEST_F(HoverTest, HintsNameTheComponentOrThePropertiesButton)
{
    m_p.m_displayName = "Probe P";
    m_p.m_description = "Feeds Q";
    const graphics::RectF block = Block(m_p);
    m_window.UpdateHoverTips(static_cast<int>(block.X + 30), static_cast<int>(block.Y + 38));
    // Comparing with GetComponentTipText checks that the right component was picked and leaves the
    // wording to that function.
    EXPECT_EQ(Tip().m_text, GetComponentTipText(ComponentHandle(&m_p)));
    EXPECT_EQ(Tip().m_toolRect, ToRect(block));
    EXPECT_EQ(Tip().m_active, 1);
    EXPECT_EQ(m_window.m_hintShown, 1);

    // Over its control: no hint.
    m_p.m_controlArea = {1, 2, 2, 1.5f};
    m_window.UpdateHoverTips(static_cast<int>(block.X + 25), static_cast<int>(block.Y + 25));
    EXPECT_EQ(Tip().m_active, 0);
    EXPECT_EQ(m_window.m_hintShown, 0);

    // The properties button of a module, with the status text for its state.
    const ComponentHandle module(&m_m);
    module.ToggleFrontPanelRecord();
    module.TogglePropertiesRecord();
    const graphics::RectF r = Block(m_m);
    // The button is 2 by 2 units, one unit in from the right edge and flush with the bottom. At
    // zoom 10, a block ending at (200, 100) has it from 170 to 190 across and 80 to 100 down.
    const graphics::RectF button{r.GetRight() - 3 * kZoom, r.GetBottom() - 2 * kZoom, 2 * kZoom, 2 * kZoom};
    const POINT onButton = Centre(button);
    m_window.UpdateHoverTips(onButton.x, onButton.y);
    EXPECT_EQ(Tip().m_text, "Show Module Properties");
    EXPECT_EQ(Tip().m_toolRect, ToRect(button));
    EXPECT_EQ(m_statusBar.GetWindowText(), "Click to show the module properties, CTRL + click to pin properties open");
    EXPECT_EQ(m_window.m_hintShown, 1);
    module.ToggleProperties();
    ASSERT_TRUE(module.IsPropertiesShown());
    // The block is read again because the button hangs from its lower right corner, and a
    // rectangle from before the toggle would miss it if the block changed size.
    const graphics::RectF shown = Block(m_m);
    const POINT onShownButton = Centre({shown.GetRight() - 3 * kZoom, shown.GetBottom() - 2 * kZoom, 2 * kZoom,
                                        2 * kZoom});
    m_window.UpdateHoverTips(onShownButton.x, onShownButton.y);
    EXPECT_EQ(Tip().m_text, "Hide Module Properties");
    EXPECT_EQ(m_statusBar.GetWindowText(), "Click to hide the module properties");

    // Nothing under the pointer: the hint goes.
    m_window.UpdateHoverTips(kEmpty.x, kEmpty.y);
    EXPECT_EQ(Tip().m_active, 0);
    EXPECT_EQ(m_window.m_hintShown, 0);
}

TEST_F(HoverTest, GesturesAndHoveredLinksSilenceTheHints)
{
    const graphics::RectF block = Block(m_p);
    const POINT body{static_cast<int>(block.X + 30), static_cast<int>(block.Y + 38)};
    std::uint8_t* gestures[] = {&m_window.m_resizeDrag, &m_window.m_linkDrag,  &m_window.m_rubberBand,
                                &m_window.m_bendDrag,   &m_window.m_panelDrag, &m_window.m_nudging,
                                &m_window.m_panelRubberBand, &m_window.m_selectionDrag, &m_window.m_linkHover};
    // Each pass first brings the hint up, so that its going away can be put down to the one flag
    // then set. The flag is cleared at the end of the pass, or the next one could not show its
    // hint.
    for (std::uint8_t* gesture : gestures) {
        m_window.UpdateHoverTips(body.x, body.y);
        ASSERT_EQ(m_window.m_hintShown, 1);
        *gesture = 1;
        m_window.UpdateHoverTips(body.x, body.y);
        EXPECT_EQ(m_window.m_hintShown, 0);
        EXPECT_EQ(Tip().m_active, 0);
        *gesture = 0;
    }
    // A parked selection drag gives hints again.
    m_window.m_selectionDrag = m_window.m_dragParked = 1;
    m_window.UpdateHoverTips(body.x, body.y);
    EXPECT_EQ(m_window.m_hintShown, 1);
    m_window.m_selectionDrag = m_window.m_dragParked = 0;

    // A frozen hovered link keeps its tip.
    m_window.m_linkHover = 1;
    m_window.m_hoveredLink = LinkHandle(m_link);
    // The loop above showed that m_linkHover alone takes the tip away. What keeps it is this flag
    // on the link held in m_hoveredLink.
    m_link->m_flags |= CLink::kLoopWarning;
    m_window.m_toolTip.ShowTip("Loop", {0, 0, 10, 10});
    m_window.UpdateHoverTips(body.x, body.y);
    EXPECT_EQ(Tip().m_active, 1);
    // The parked drag left m_hintShown at 1, so the call gave up the hint without hiding the
    // link's tip.
    EXPECT_EQ(m_window.m_hintShown, 0);
    // The complement is an int after promotion, hence the cast back to a byte; only the warning
    // bit is cleared.
    m_link->m_flags &= static_cast<std::uint8_t>(~CLink::kLoopWarning);
    m_window.m_linkHover = 0;

    // In a plugin host and while an action button is hovered the hints are left alone.
    m_window.m_toolTip.ShowTip("Kept", {0, 0, 10, 10});
    m_window.m_hoverAction = 0;
    // This is the point where UpdateHoverTips hid a hint in the test before, so a tip that
    // survives here was left alone.
    m_window.UpdateHoverTips(kEmpty.x, kEmpty.y);
    m_window.m_hoverAction = -1;
    PluginMode = true;
    m_window.UpdateHoverTips(kEmpty.x, kEmpty.y);
    m_window.UpdateActionHover(0, kEmpty.x, kEmpty.y);
    PluginMode = false;
    EXPECT_EQ(Tip().m_text, "Kept");
    EXPECT_EQ(Tip().m_active, 1);
}

} // namespace
} // namespace korvane::test
