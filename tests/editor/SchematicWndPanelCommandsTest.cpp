// The front-panel editor's commands in the schematic window: the stacking commands on a wireless receiver's items,
// and the end of each panel editing gesture, recorded so that undo gives back the saved bytes.
#include "components/gui/CInstModuleGui.h"
#include "engine/CSynth.h"
#include "model/persistence/SchematicStream.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "support/ArchiveBytes.h"
#include "support/PanelEditWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane::test {
namespace {

using graphics::RectF;

// The rig's panel (1, 1, 20, 12) edited in place at zoom 8 and origin (0, 0), so client pixels are schematic pixels.
class PanelCommandsTest : public PanelEditWindowTest {
protected:
    PanelCommandsTest() { Editor().SetModule(m_module); }
    PanelEditLayer& Editor() { return m_window.GetPanelEditor(); }
    Bytes Saved()
    {
        CSynth& synth = m_rig.Panel().Synth();
        return StoredBytes([&](CArchive& ar) { SaveSchematicStream(synth, *synth.GetRootModule(), ar); });
    }
    std::size_t Recorded() { return m_window.GetUndoHistory().GetExecuted().size(); }
    // The window point at the middle of the item.
    POINT Middle(CInstCustom* item)
    {
        const RectF r = Editor().GetItemRect(item, s);
        return m_rig.Window(static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y + r.Height / 2));
    }
    // The gesture's release: recorded once as the change, undone to the bytes before it.
    void ExpectOneUndoableStep(const Bytes& before)
    {
        EXPECT_EQ(Recorded(), 1u);
        const Bytes after = Saved();
        EXPECT_NE(after, before);
        ASSERT_TRUE(m_window.UndoEditAction());
        EXPECT_EQ(Saved(), before);
        ASSERT_TRUE(m_window.RedoEditAction());
        EXPECT_EQ(Saved(), after);
    }
    void BeginGesture(POINT press)
    {
        m_window.m_panelDrag = 1;
        m_window.m_downPoint = press;
    }
    void ExpectGestureEnded()
    {
        EXPECT_EQ(m_window.m_panelDrag, 0);
        EXPECT_EQ(m_window.m_panelItemMove, 0);
        EXPECT_EQ(m_window.m_panelEdgeDrag, 0);
        EXPECT_EQ(m_window.m_panelResize, 0);
    }

};

// ---- Stacking ----

class StackingTest : public PanelCommandsTest {
protected:
    StackingTest()
    {
        float left = 2;
        for (const char* caption : {"A", "B", "C"}) {
            m_receivers.push_back(&m_rig.AddReceiverGroup(caption, {{left, 2, 3, 3}}));
            m_items.push_back(m_rig.GroupItems().front());
            left += 5;
        }
        m_transmitter = m_receivers.front()->GetTransmitters().front();
        Editor().SetModule(m_module);
    }
    // The receivers' groups in stacking order.
    std::string Order()
    {
        std::string order;
        for (CInstWirelessIn* receiver : m_transmitter->GetReceivers())
            order += receiver->GetParent()->GetCaption();
        return order;
    }
    // The receiver of the group becomes the active one, as the right press on its items makes it.
    void Activate(int group)
    {
        const POINT p = Middle(m_items[static_cast<std::size_t>(group)]);
        ASSERT_TRUE(Editor().SelectReceiverItems(p.x, p.y, s));
    }

    std::vector<CInstWirelessIn*> m_receivers;
    std::vector<CInstCustom*> m_items;
    CInstWirelessOut* m_transmitter = nullptr;
};

TEST_F(StackingTest, EachCommandMovesTheActiveReceiverAndUndoPutsItBack)
{
    // The receivers register last first.
    ASSERT_EQ(Order(), "CBA");
    struct Case {
        int group;
        int command;
        const char* order;
    };
    for (const Case& c : {Case{1, 32880, "CAB"}, Case{1, 32881, "BCA"}, Case{1, 32882, "CAB"}, Case{1, 32883, "BCA"},
                          Case{2, 32880, "BAC"}, Case{0, 32881, "ACB"}}) {
        SCOPED_TRACE(c.command);
        Activate(c.group);
        const Bytes before = Saved();
        EXPECT_TRUE(m_window.RunStackingCommand(c.command));
        EXPECT_EQ(Order(), c.order);
        ExpectOneUndoableStep(before);
        ASSERT_TRUE(m_window.UndoEditAction());
        EXPECT_EQ(Order(), "CBA");
        m_window.GetUndoHistory().Clear();
    }
}

TEST_F(StackingTest, APlaceBeyondTheEndsChangesNothingAndIsRecordedAllTheSame)
{
    for (const auto& [group, command] : {std::pair{0, 32882}, std::pair{2, 32883}, std::pair{0, 32880}}) {
        Activate(group);
        const Bytes before = Saved();
        EXPECT_TRUE(m_window.RunStackingCommand(command));
        EXPECT_EQ(Order(), "CBA");
        EXPECT_EQ(Saved(), before);
    }
    EXPECT_EQ(Recorded(), 3u);
    // Without an active receiver the step changes nothing either; other commands are not stacking commands.
    Editor().SetModule({});
    EXPECT_TRUE(m_window.RunStackingCommand(32881));
    EXPECT_EQ(Order(), "CBA");
    EXPECT_FALSE(m_window.RunStackingCommand(32879));
    EXPECT_FALSE(m_window.RunStackingCommand(32884));
    EXPECT_EQ(Recorded(), 4u);
}

// ---- The end of the panel gestures ----

TEST_F(PanelCommandsTest, MovedItemsAreRecordedAtTheirSnappedOffset)
{
    CInstCustom& item = m_rig.AddItem({2, 2, 4, 3});
    Editor().SetModule(m_module);
    Editor().SelectItems({&item}, false);
    const Bytes before = Saved();
    const POINT press = Middle(&item);
    // The drag steps moved the item by the snapped offset, half a grid unit rounding up.
    Editor().SetAnchor(s);
    const graphics::PointF offset = Editor().SnapDelta(21, -5, s, true, true);
    EXPECT_EQ(offset.X, 24.0f);
    EXPECT_EQ(offset.Y, -8.0f);
    Editor().MoveSelectionBy(offset.X, offset.Y, s);
    BeginGesture(press);
    m_window.m_panelItemMove = 1;
    m_window.m_panelMoveFirst = 0;
    m_window.FinishPanelGesture(0, press.x + 21, press.y - 5);
    ExpectGestureEnded();
    EXPECT_EQ(Editor().GetItemArea(&item), (RectF{5, 1, 4, 3}));
    ExpectOneUndoableStep(before);
}

TEST_F(PanelCommandsTest, AnItemPressedAndReleasedWithoutMovingRecordsNothing)
{
    CInstCustom& item = m_rig.AddItem({2, 2, 4, 3});
    Editor().SetModule(m_module);
    Editor().SelectItems({&item}, false);
    const Bytes before = Saved();
    BeginGesture(Middle(&item));
    m_window.m_panelItemMove = 1;
    m_window.m_panelMoveFirst = 1;
    m_window.FinishPanelGesture(0, m_window.m_downPoint.x, m_window.m_downPoint.y);
    ExpectGestureEnded();
    EXPECT_EQ(Recorded(), 0u);
    EXPECT_EQ(Saved(), before);
    // Moved away and back again: the offset is zero and nothing is recorded either.
    BeginGesture(Middle(&item));
    m_window.m_panelMoveFirst = 0;
    m_window.FinishPanelGesture(0, m_window.m_downPoint.x + 2, m_window.m_downPoint.y - 1);
    EXPECT_EQ(Recorded(), 0u);
    EXPECT_EQ(Saved(), before);
}

TEST_F(PanelCommandsTest, AnEdgeDragRecordsTheNewPanelRectangle)
{
    struct Case {
        int edge;
        int dx;
        int dy;
        RectF expected; // the change to the panel rectangle (pixels)
    };
    for (const Case& c : {Case{0, 17, 3, {16, 0, -16, 0}}, Case{1, 5, 13, {0, 16, 0, -16}},
                          Case{2, -12, 40, {0, 0, -8, 0}}, Case{3, 100, -30, {0, 0, 0, -32}}}) {
        SCOPED_TRACE(c.edge);
        const RectF old = m_module.GetPanelRect(s);
        const Bytes before = Saved();
        const POINT press{static_cast<int>(old.X + old.Width), static_cast<int>(old.Y + old.Height)};
        BeginGesture(press);
        m_window.m_panelEdgeDrag = 1;
        m_window.m_panelEdge = c.edge;
        m_window.m_panelRect = old;
        m_window.FinishPanelGesture(0, press.x + c.dx, press.y + c.dy);
        ExpectGestureEnded();
        const RectF now = m_module.GetPanelRect(s);
        EXPECT_EQ(now, (RectF{old.X + c.expected.X, old.Y + c.expected.Y, old.Width + c.expected.Width,
                              old.Height + c.expected.Height}));
        ExpectOneUndoableStep(before);
        ASSERT_TRUE(m_window.UndoEditAction());
        m_window.GetUndoHistory().Clear();
    }
}

TEST_F(PanelCommandsTest, AResizedSubPanelIsRecordedInGridUnits)
{
    CInstModule& inner = m_rig.Panel().Builder().AddModule(20, 2, &m_rig.Module());
    auto& innerGui = static_cast<CInstModuleGui&>(m_rig.Panel().Builder().Create(16, 1, 1, &inner));
    m_rig.Panel().Link(m_rig.Panel().Gui(), 0, innerGui, 0);
    Editor().SetModule(m_module);
    Editor().SelectItems({&innerGui}, false);
    const RectF start = Editor().GetItemRect(&innerGui, s);
    const Bytes before = Saved();
    const POINT origin = m_rig.Window(static_cast<int>(start.X), static_cast<int>(start.Y));
    // The drag steps gave the item some size of their own; the release records the snapped one.
    Editor().SetSingleItemSize(16, 16, s);
    BeginGesture({origin.x + static_cast<int>(start.Width), origin.y + static_cast<int>(start.Height)});
    m_window.m_panelResize = 1;
    m_window.m_panelItemRect = start;
    m_window.m_panelGrabOffset = origin;
    m_window.FinishPanelGesture(0, origin.x + 43, origin.y + 22);
    ExpectGestureEnded();
    EXPECT_EQ(innerGui.GetPanelWidth(), 5);
    EXPECT_EQ(innerGui.GetPanelHeight(), 3);
    ExpectOneUndoableStep(before);
}

TEST_F(PanelCommandsTest, ThePanelRubberBandSelectsFromTheSelectionItBeganWith)
{
    CInstCustom& a = m_rig.AddItem({2, 2, 4, 3});
    CInstCustom& b = m_rig.AddItem({10, 6, 2, 2});
    CInstCustom& c = m_rig.AddItem({16, 2, 2, 2});
    Editor().SetModule(m_module);
    // The band from a's middle to beyond b's bottom-right corner encloses b and touches a.
    const POINT from = Middle(&a);
    const RectF bRect = Editor().GetItemRect(&b, s);
    const POINT to = m_rig.Window(static_cast<int>(bRect.GetRight()) + 4, static_cast<int>(bRect.GetBottom()) + 4);
    struct Case {
        bool enclose;
        std::uint32_t flags;
        std::vector<CInstCustom*> selected;
    };
    for (const Case& k : {Case{true, 0, {&b}}, Case{false, 0, {&a, &b}}, Case{true, MK_SHIFT, {&c, &b}}}) {
        GetEditorSettings().m_dragSelectEnclose = k.enclose;
        m_window.m_savedPanelSelection = {&c};
        // The steps of the band selected something else meanwhile.
        Editor().SelectItems({&a}, false);
        BeginGesture(from);
        m_window.m_panelRubberBand = 1;
        m_window.m_bandRect = {from.x, from.y, to.x, to.y};
        m_window.FinishPanelGesture(k.flags, to.x, to.y);
        ExpectGestureEnded();
        EXPECT_EQ(Editor().GetSelectedItems(), k.selected) << k.enclose << k.flags;
        EXPECT_EQ(m_window.m_panelRubberBand, 0);
        EXPECT_TRUE(m_window.m_bandRect.IsEmpty());
    }
    EXPECT_EQ(Recorded(), 0u);
}

} // namespace
} // namespace korvane::test
