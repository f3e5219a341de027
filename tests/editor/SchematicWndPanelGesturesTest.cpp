// The schematic window's front-panel editing gestures on a panel edited in place: the press and what it starts
// (item move, panel rubber band, edge drag, corner resize, the label's unit), the drag steps, the double click.
#include "model/modules/CInstModule.h"
#include "support/PanelEditWindow.h"

namespace korvane::test {
namespace {

class PanelGesturesTest : public PanelEditWindowTest {
protected:
    PanelEditLayer& Layer() { return m_window.m_panelEditor; }
    // The client point of a panel-local pixel point (the origin is (0, 0): client pixels are window pixels).
    POINT At(int x, int y) const { return m_rig.Window(x, y); }
    static POINT Offset(POINT p, int dx, int dy) { return {p.x + dx, p.y + dy}; }
    // The press and the steps of a gesture: each step is a move from the previous point.
    void Gesture(std::uint32_t flags, POINT press, std::initializer_list<POINT> steps)
    {
        m_window.m_downPoint = m_window.m_lastPoint = press;
        m_window.PanelPress(flags, press, m_module);
        for (POINT step : steps) {
            m_window.m_prevPoint = m_window.m_lastPoint;
            m_window.m_lastPoint = step;
            m_window.PanelDragStep(flags, step);
        }
    }

    CInstCustom& m_item = m_rig.AddItem({2, 2, 4, 3});
    CInstCustom& m_other = m_rig.AddItem({10, 6, 2, 2});
};

TEST_F(PanelGesturesTest, AnItemPressedMovesByTheLastOffsetSnappedOrWithCtrlFree)
{
    const POINT press = At(32, 28);
    Gesture(0, press, {Offset(press, 13, 5)});
    EXPECT_EQ(m_window.m_panelDrag, 1);
    EXPECT_EQ(m_window.m_panelItemMove, 1);
    EXPECT_EQ(m_window.m_panelMoveFirst, 0);
    EXPECT_EQ(Layer().GetSelectedItems(), std::vector<CInstCustom*>{&m_item});
    EXPECT_EQ(Layer().GetItemArea(&m_item), (graphics::RectF{4, 3, 4, 3}));
    // Each step replaces the offset of the one before: back near the press, the item is back where it was.
    m_window.m_prevPoint = m_window.m_lastPoint;
    m_window.m_lastPoint = Offset(press, 3, 1);
    m_window.PanelDragStep(0, m_window.m_lastPoint);
    EXPECT_EQ(Layer().GetItemArea(&m_item), (graphics::RectF{2, 2, 4, 3}));
    // The same point again moves nothing.
    m_window.m_prevPoint = m_window.m_lastPoint;
    m_window.PanelDragStep(0, m_window.m_lastPoint);
    EXPECT_EQ(Layer().GetItemArea(&m_item), (graphics::RectF{2, 2, 4, 3}));

    m_window.m_panelDrag = m_window.m_panelItemMove = 0;
    Gesture(MK_CONTROL, press, {Offset(press, 12, 4)});
    EXPECT_EQ(Layer().GetItemArea(&m_item), (graphics::RectF{3.5f, 2.5f, 4, 3}));
}

TEST_F(PanelGesturesTest, APressBesideTheItemsStartsAPanelRubberBand)
{
    Layer().SetModule(m_module);
    Layer().SetSelectedItems({&m_item});
    const POINT press = At(70, 40);
    Gesture(0, press, {At(90, 60), At(120, 90)});
    EXPECT_EQ(m_window.m_panelRubberBand, 1);
    EXPECT_EQ(Layer().GetSelectedItems(), std::vector<CInstCustom*>{&m_other});
    EXPECT_EQ(m_window.m_bandRect, (RECT{press.x, press.y, At(120, 90).x, At(120, 90).y}));
    // Touching instead of enclosing.
    GetEditorSettings().m_dragSelectEnclose = false;
    m_window.m_panelDrag = m_window.m_panelRubberBand = 0;
    Gesture(0, press, {At(85, 52)});
    EXPECT_EQ(Layer().GetSelectedItems(), std::vector<CInstCustom*>{&m_other});
    GetEditorSettings().m_dragSelectEnclose = true;
    m_window.m_panelDrag = m_window.m_panelRubberBand = 0;
    Gesture(0, press, {At(85, 52)});
    EXPECT_TRUE(Layer().GetSelectedItems().empty());
}

TEST_F(PanelGesturesTest, AnEdgeDragMovesThatEdgeByWholeGridUnits)
{
    const graphics::RectF before = m_module.GetPanelRect(s);
    const POINT left = At(0, 48);
    Gesture(0, left, {Offset(left, 17, 3)});
    EXPECT_EQ(m_window.m_panelEdgeDrag, 1);
    EXPECT_EQ(m_window.m_panelEdge, PanelEditLayer::kEdgeLeft);
    EXPECT_EQ(m_window.m_panelRect, before);
    const graphics::RectF after = m_module.GetPanelRect(s);
    EXPECT_EQ(after, (graphics::RectF{before.X + 2 * s, before.Y, before.Width - 2 * s, before.Height}));
    // The bottom edge: the height follows.
    m_window.m_panelDrag = m_window.m_panelEdgeDrag = 0;
    const POINT bottom = At(40, static_cast<int>(after.Height));
    Gesture(0, bottom, {Offset(bottom, 0, -9)});
    EXPECT_EQ(m_window.m_panelEdge, PanelEditLayer::kEdgeBottom);
    EXPECT_EQ(m_module.GetPanelRect(s), (graphics::RectF{after.X, after.Y, after.Width, after.Height - s}));
}

TEST_F(PanelGesturesTest, TheGripOfOneSelectedItemStartsItsResizeAndTheLabelSwitchesItsUnit)
{
    Layer().SetModule(m_module);
    Layer().SetSelectedItems({&m_item});
    const graphics::RectF grip = Layer().GetGripRect(s);
    Gesture(0, At(static_cast<int>(grip.X + grip.Width / 2), static_cast<int>(grip.Y + grip.Height / 2)), {});
    EXPECT_EQ(m_window.m_panelResize, 1);
    EXPECT_EQ(m_window.m_panelItemRect, Layer().GetItemRect(&m_item, s));
    // The selection's top-left in client pixels.
    EXPECT_EQ(m_window.m_panelGrabOffset, At(16, 16));

    m_window.m_panelDrag = m_window.m_panelResize = 0;
    const bool pixels = GetEditorSettings().m_showMeasurementsInPixels;
    const graphics::RectF label = Layer().GetLabelRect(s);
    Gesture(0, At(static_cast<int>(label.X) + 2, static_cast<int>(label.Y + label.Height / 2)), {});
    EXPECT_EQ(GetEditorSettings().m_showMeasurementsInPixels, !pixels);
    EXPECT_EQ(m_window.m_panelDrag, 1);
    EXPECT_EQ(m_window.m_panelItemMove | m_window.m_panelRubberBand | m_window.m_panelResize, 0);
}

TEST_F(PanelGesturesTest, ADoubleClickOnAGroupItemShowsItsModuleSelected)
{
    m_rig.AddReceiverGroup("Voices", {{14, 2, 3, 3}});
    CInstCustom* item = m_rig.GroupItems().front();
    m_window.PanelDoubleClick(0, At(14 * 8 + 4, 2 * 8 + 4), m_module);
    EXPECT_EQ(Controller().GetCurrentModule(), m_module);
    ASSERT_EQ(Controller().GetSelection().size(), 1u);
    EXPECT_EQ(Controller().GetSelection().front().GetComponent(), item->GetParent());

    EXPECT_TRUE(m_window.HasSelectedPanelItems());
    m_window.LeavePanelEditing();
    EXPECT_TRUE(Layer().GetModule().IsNull());
    EXPECT_FALSE(m_window.HasSelectedPanelItems());
}

} // namespace
} // namespace korvane::test
