// The mouse components in a panel: delivery from the last link to the first with the stop flag, Mouse Area edges,
// the button family, drags with their capture marks and the engine's capture owner, Mouse Capture's rewrite of
// captured types, Mouse Over's half-open area and the move blocker.
#include "components/gui/MouseComponents.h"
#include "drawing/MouseMessage.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"
#include "support/PanelFixture.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Each test wires components under the panel's GUI, pushes raw mouse messages in at the module and
// then reads the coordinates the receivers stored. AddArea and Below build the chain from the
// panel downwards, and Send shifts a panel point into module units before delivery. A stored
// coordinate of 0 means that nothing arrived, so the tests send non-zero points where they need to
// tell delivery from silence. The order of the Below calls matters, because the link made last is
// offered a message first.
class MouseComponentsTest : public ::testing::Test {
protected:
    CInstMouseArea& AddArea(graphics::RectF rect) { return static_cast<CInstMouseArea&>(m_panel.AddMouseArea(rect)); }
    template <typename Component>
    Component& Below(CInstCustom& above, int typeId)
    {
        return m_panel.Below<Component>(above, typeId);
    }
    // A message in panel units (the panel sits at module (5, 6) + (1, 1)).
    void Send(int type, float x, float y)
    {
        MouseMessage message;
        message.m_type = type;
        // The transformed and untransformed fields get the same value: panel point (3, 3) goes in
        // as module point (9, 10).
        message.m_x = message.m_untransformedX = x + 6.0f;
        message.m_y = message.m_untransformedY = y + 7.0f;
        m_panel.Module().OnMouse(message);
    }
    CSynth& Synth() { return m_panel.Synth(); }

    test::PanelSchematic m_panel;
};

TEST_F(MouseComponentsTest, TheLaterAreaTakesTheClickAndStopsTheEarlierOne)
{
    auto& first = AddArea({0, 0, 4, 4});
    auto& second = AddArea({2, 2, 4, 4});
    auto& firstDown = Below<CInstMouseLDown>(first, 89);
    auto& secondDown = Below<CInstMouseLDown>(second, 89);

    // (3, 3) lies in both areas, since the first spans 0 to 4 and the second 2 to 6 on each axis.
    // The press therefore shows which one is asked first and that it stops the other.
    Send(MouseMessage::kLeftDown, 3, 3);
    EXPECT_EQ(secondDown.m_mouseX, 3.0f); // the area passes the panel point on unchanged
    EXPECT_EQ(firstDown.m_mouseX, 0.0f);

    // Outside the later area only the earlier one takes it; its right edge is inside.
    Send(MouseMessage::kLeftDown, 1, 4);
    EXPECT_EQ(firstDown.m_mouseX, 1.0f);
    // (6, 6) is the second area's far corner, 2 + 4 on both axes, and still counts as inside.
    Send(MouseMessage::kLeftDown, 6, 6);
    EXPECT_EQ(secondDown.m_mouseX, 6.0f);
    EXPECT_EQ(secondDown.m_mouseY, 6.0f);
}

TEST_F(MouseComponentsTest, ButtonsReactToTheirOwnTypeOnly)
{
    auto& area = AddArea({0, 0, 10, 10});
    const struct {
        int typeId;
        int messageType;
    } buttons[] = {{89, 0}, {213, 1}, {209, 5}, {333, 6}, {334, 7}, {335, 8}};
    std::vector<CInstMouseButton*> made;
    for (const auto& button : buttons)
        made.push_back(&Below<CInstMouseButton>(area, button.typeId));
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(buttons[i].typeId);
        // Every pass sends its own x, so a button that took another's type would show a foreign
        // value. After pass i = 2 the first three buttons hold 1, 2 and 3 and the rest still hold
        // 0.
        Send(buttons[i].messageType, 1.0f + static_cast<float>(i), 2.0f);
        for (std::size_t k = 0; k < made.size(); ++k)
            EXPECT_EQ(made[k]->m_mouseX, k <= i ? 1.0f + static_cast<float>(k) : 0.0f);
    }
    // Mouse LUp does not take the captured release.
    auto& up = *made[1];
    Send(MouseMessage::kLeftUpCaptured, 9, 9);
    // The 2 is what this button stored in its own pass, 1 + 1.
    EXPECT_EQ(up.m_mouseX, 2.0f);
}

TEST_F(MouseComponentsTest, DragMarksItsLinksHoldsTheEngineAndEndsOnTheCapturedRelease)
{
    auto& area = AddArea({0, 0, 4, 4});
    auto& drag = Below<CInstMouseDrag>(area, 55);
    // The chain has two links, panel GUI to area and area to drag. Both need the mark, because a
    // captured message has to pass each of them to reach the drag.
    CLink* top = area.m_inputs[0]->m_links.GetAt(0);
    CLink* below = drag.m_inputs[0]->m_links.GetAt(0);

    Send(MouseMessage::kLeftDown, 1, 1);
    ASSERT_TRUE(drag.m_dragging);
    EXPECT_EQ(Synth().m_pCaptureOwner, &drag);
    EXPECT_TRUE(top->m_flags & CLink::kMouseCapture);
    EXPECT_TRUE(below->m_flags & CLink::kMouseCapture);
    EXPECT_EQ(m_panel.Gui().GetCaptureLink(), top);
    EXPECT_EQ(drag.m_dragSource, &m_panel.Gui());
    // Captured moves pass the marked links wherever the pointer is.
    Send(MouseMessage::kMoveCaptured, 30, -5);
    EXPECT_EQ(drag.m_mouseX, 30.0f);
    EXPECT_EQ(drag.m_mouseY, -5.0f);
    Send(MouseMessage::kLeftUpCaptured, 30, -5);
    EXPECT_FALSE(drag.m_dragging);
    EXPECT_FALSE(top->m_flags & CLink::kMouseCapture);
    EXPECT_FALSE(below->m_flags & CLink::kMouseCapture);
    EXPECT_EQ(m_panel.Gui().GetCaptureLink(), nullptr);
    EXPECT_EQ(Synth().m_pCaptureOwner, nullptr);
    // Unmarked links drop captured messages.
    Send(MouseMessage::kMoveCaptured, 2, 2);
    // (2, 2) is inside the area, so it is the missing mark and not the position that keeps the
    // message out; the 30 is left from the captured move.
    EXPECT_EQ(drag.m_mouseX, 30.0f);
}

TEST_F(MouseComponentsTest, ASecondDragDoesNotStartWhileTheFirstDrags)
{
    auto& area = AddArea({0, 0, 4, 4});
    auto& first = Below<CInstMouseDrag>(area, 55);
    auto& second = Below<CInstMouseDrag>(area, 55);
    Send(MouseMessage::kLeftDown, 1, 1);
    // The later link sees the press first.
    EXPECT_TRUE(second.m_dragging);
    EXPECT_FALSE(first.m_dragging);
    EXPECT_EQ(Synth().m_pCaptureOwner, &second);
}

TEST_F(MouseComponentsTest, CaptureTurnsCapturedTypesIntoPlainOnesWhileItCaptures)
{
    auto& area = AddArea({0, 0, 4, 4});
    auto& capture = Below<CInstMouseCapture>(area, 426);
    auto& up = Below<CInstMouseButton>(capture, 213);
    auto& move = Below<CInstMouseMove>(capture, 222);

    // Nothing captures yet, so no link is marked and the captured release does not reach the
    // button.
    Send(MouseMessage::kLeftUpCaptured, 9, 9);
    EXPECT_EQ(up.m_mouseX, 0.0f);
    // Input 1 starts the capture and input 2 ends it.
    capture.L2R_TriggerId(Synth().NewUniqueId(), 1);
    EXPECT_EQ(Synth().m_pCaptureOwner, &capture);
    EXPECT_TRUE(area.m_inputs[0]->m_links.GetAt(0)->m_flags & CLink::kMouseCapture);
    Send(MouseMessage::kMoveCaptured, 9, 8);
    // Mouse Move receives a captured move here because Mouse Capture hands it on as a plain one;
    // the point (9, 8) is outside the 4 by 4 area.
    EXPECT_EQ(move.m_mouseX, 9.0f);
    Send(MouseMessage::kLeftUpCaptured, 9, 9);
    EXPECT_EQ(up.m_mouseX, 9.0f);

    // The same wave twice counts once; stop releases the engine and the marks.
    const int wave = Synth().NewUniqueId();
    capture.L2R_TriggerId(wave, 2);
    // The start arrives with the id that the stop has just used and is ignored. If it were taken,
    // the capture would begin again and the checks below would fail.
    capture.L2R_TriggerId(wave, 1);
    EXPECT_FALSE(capture.m_capturing);
    EXPECT_EQ(Synth().m_pCaptureOwner, nullptr);
    EXPECT_FALSE(area.m_inputs[0]->m_links.GetAt(0)->m_flags & CLink::kMouseCapture);
}

TEST_F(MouseComponentsTest, OverUsesTheHalfOpenAreaAndTriggersOnChange)
{
    auto& over = static_cast<CInstMouseOver&>(m_panel.Create(225));
    auto& source = m_panel.AddProbe();
    source.m_rect = {0, 0, 4, 2};
    m_panel.Link(source, 0, over, 1);
    m_panel.Link(m_panel.Gui(), 0, over, 0);
    auto& listener = m_panel.Builder().PlaceIn(m_panel.Module(),
                                               m_panel.Builder().Record(505, {{kKindBoolean}}, {}));
    m_panel.Link(over, 0, listener, 0);
    // The tests here that send plain kMove messages set this first; those that send only
    // kMoveCaptured do not.
    m_panel.Gui().m_mouseMovesDefault = 1;

    // x = 4 is the right edge, 0 + 4, and is outside, unlike in Mouse Area, whose far edges are
    // inside.
    Send(MouseMessage::kMove, 4, 1);
    EXPECT_FALSE(over.m_over);
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 0);
    Send(MouseMessage::kMove, 3.99f, 1);
    EXPECT_TRUE(over.m_over);
    // Still inside, so the count stays at 1: a trigger marks a change of state, not a move.
    Send(MouseMessage::kMove, 0, 0);
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 1);
    // y = 2 is the bottom edge, 0 + 2, so the pointer has left and the second trigger follows.
    Send(MouseMessage::kMove, 0, 2);
    EXPECT_FALSE(over.m_over);
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 2);
}

TEST_F(MouseComponentsTest, MoveBlockerDropsPlainMovesOnly)
{
    auto& blocker = static_cast<CInstMouseMoveBlocker&>(m_panel.Create(442));
    m_panel.Link(m_panel.Gui(), 0, blocker, 0);
    auto& receiver = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(504, {{kKindView}}, {}));
    m_panel.Link(blocker, 0, receiver, 0);
    m_panel.Gui().m_mouseMovesDefault = 1;
    Send(MouseMessage::kMove, 1, 1);
    EXPECT_EQ(receiver.Count("L2R_MouseMessage"), 0);
    Send(MouseMessage::kLeftDown, 1, 1);
    EXPECT_EQ(receiver.Count("L2R_MouseMessage"), 1);
    // The blocker still passes hit tests: the receiver's answer travels up through it to the
    // panel's GUI.
    receiver.m_hitTests[0] = true;
    EXPECT_TRUE(m_panel.Gui().HitTest(1, 1));
}

} // namespace
} // namespace korvane
