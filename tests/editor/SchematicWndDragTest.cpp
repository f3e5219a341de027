// Dragging the selection in the schematic window: each step places the selection at its start plus the pointer's
// way from the press, kept inside the schematic; the drop records one move that undoes byte for byte, nothing when
// it ends where it started; modules taken over the toolbox wait at their start behind a drag image and are handed to
// the toolbox when dropped there; components the environment inserted are recorded by the drop, or deleted when
// the release falls outside the window.
#include "editor/ComponentActions.h"
#include "editor/DragImage.h"
#include "model/modules/CInstModule.h"
#include "platform/window/ImageList.h"
#include "registry/ConnectionKind.h"
#include "support/DragFixture.h"

namespace korvane::test {
namespace {

// The cursors of a selection drag.
constexpr int kCursorAddDrag = 105;
constexpr int kCursorMoving = 157;
constexpr int kCursorNoDrop = 167;

class DragTest : public DragFixture {};

TEST_F(DragTest, EachStepPlacesTheSelectionAtItsStartPlusThePointersWay)
{
    TestComponent& a = AddComponent({kKindFloat}, {kKindFloat}, 5, 5);
    TestComponent& b = AddComponent({kKindFloat}, {kKindFloat}, 5, 12);
    Select({&a, &b});
    // The press lies off the grid: truncating each step's way would drift; placing from the start does not.
    Press({63, 77});
    EXPECT_EQ(m_window.m_selectionDrag, 1);
    EXPECT_EQ(System().GetCapture(), &m_window);
    // The block of a test component starts one grid unit left of its position.
    EXPECT_EQ(m_window.m_dragHotspot, (POINT{63 - 40, 77 - 50}));
    EXPECT_EQ(m_window.m_dragSelection, Controller().GetSelection());
    for (const POINT to : {POINT{70, 78}, POINT{88, 95}, POINT{91, 97}, POINT{121, 70}, POINT{64, 78}}) {
        Move(to);
        SCOPED_TRACE(testing::Message() << to.x << "," << to.y);
        EXPECT_EQ(a.m_x, 5 + (to.x - 63) / 10);
        EXPECT_EQ(a.m_y, 5 + (to.y - 77) / 10);
        EXPECT_EQ(b.m_y, a.m_y + 7);
    }
    EXPECT_EQ(m_window.m_cursorId, kCursorMoving);
    // Two components: no automatic links.
    EXPECT_EQ(m_window.m_autoLinkTimerId, 0);
    EXPECT_TRUE(m_window.m_candidates.empty());
}

TEST_F(DragTest, TheDropRecordsOneMoveThatUndoesByteForByte)
{
    TestComponent& a = AddComponent({kKindFloat}, {kKindFloat}, 5, 5);
    TestComponent& b = AddComponent({kKindFloat}, {kKindFloat}, 20, 5);
    Schematic().Connect(a, 0, b, 0);
    AddComponent({kKindFloat}, {}, 5, 20);
    const Bytes before = Save();
    Select({&a, &b});
    Press({55, 55});
    Move({80, 70});
    Move({135, 104});
    EXPECT_TRUE(Release({135, 104}));
    EXPECT_EQ(m_window.m_selectionDrag, 0);
    EXPECT_EQ(System().GetCapture(), nullptr);
    EXPECT_TRUE(m_window.m_dragSelection.empty());
    ASSERT_EQ(History().GetExecuted().size(), 1u);
    EXPECT_NE(dynamic_cast<const MoveComponentsAction*>(History().GetExecuted()[0].get()), nullptr);
    EXPECT_EQ(a.m_x, 13);
    EXPECT_EQ(a.m_y, 9);
    EXPECT_EQ(b.m_x, 28);
    ExpectUndoAndRedo(before, Save());
}

TEST_F(DragTest, ADragThatEndsWhereItStartedRecordsNothing)
{
    TestComponent& a = AddComponent({kKindFloat}, {kKindFloat}, 5, 5);
    const Bytes before = Save();
    Select({&a});
    Press({55, 55});
    Move({95, 75});
    Move({55, 55});
    EXPECT_FALSE(Release({55, 55}));
    EXPECT_TRUE(History().GetExecuted().empty());
    EXPECT_EQ(Save(), before);
    EXPECT_EQ(m_window.m_selectionDrag, 0);
}

TEST_F(DragTest, DragsStopAtTheSchematicsEdges)
{
    TestComponent& a = AddComponent({kKindFloat}, {kKindFloat}, 5, 5);
    TestComponent& c = AddComponent({kKindFloat}, {kKindFloat}, 235, 245);
    const Bytes before = Save();
    // Far past the left and top edges, pressed off the grid: the block's corner stays at 0.
    Select({&a});
    Press({75, 66});
    Move({-300, -200});
    EXPECT_EQ(Grid(a).left, 0);
    EXPECT_EQ(Grid(a).top, 0);
    EXPECT_TRUE(Release({-300, -200}));
    // Past the right and bottom ends of the 255 grid units, with the view scrolled there: the far edges stay at 255.
    Controller().SetViewOrigin(2300, 2400);
    Select({&c});
    Press({54, 57});
    Move({390, 290});
    EXPECT_EQ(Grid(c).left + Grid(c).width, 255);
    EXPECT_EQ(Grid(c).top + Grid(c).height, 255);
    EXPECT_TRUE(Release({390, 290}));
    ASSERT_EQ(History().GetExecuted().size(), 2u);
    EXPECT_EQ(Grid(c).left + Grid(c).width, 255);
    ASSERT_TRUE(m_window.UndoEditAction());
    ASSERT_TRUE(m_window.UndoEditAction());
    // The view origin is saved with the design.
    Controller().SetViewOrigin(0, 0);
    EXPECT_EQ(Save(), before);
}

TEST_F(DragTest, ModulesOverTheToolboxWaitAtTheirStartAndAreHandedToIt)
{
    CInstModule& first = AddModule(5, 5);
    CInstModule& second = AddModule(5, 15);
    TestComponent& plain = AddComponent({kKindFloat}, {}, 20, 5);
    const Bytes before = Save();
    Select({&first, &second, &plain});
    // Off the grid, so that parking must undo exactly the way the selection went.
    Press({57, 64});
    Move({134, 98});
    EXPECT_EQ(first.m_x, 12);
    Move(kOverToolbox);
    EXPECT_EQ(m_window.m_dragParked, 1);
    EXPECT_EQ(first.m_x, 5);
    EXPECT_EQ(first.m_y, 5);
    EXPECT_EQ(second.m_y, 15);
    EXPECT_EQ(plain.m_x, 20);
    EXPECT_EQ(m_window.m_cursorId, kCursorAddDrag);
    // The picture of the two modules follows the pointer over the main window.
    ASSERT_NE(m_window.m_dragImage, nullptr);
    EXPECT_TRUE(m_window.m_dragImage->IsDragging());
    EXPECT_EQ(CImageList::GetDragWindow(), &Owner());
    const RECT owner = Owner().GetWindowRect();
    const POINT screen = m_window.ClientToScreen(kOverToolbox);
    const POINT hotspot = m_window.m_dragHotspot;
    EXPECT_EQ(CImageList::GetDragImageOrigin(),
              (POINT{screen.x - owner.left - hotspot.x, screen.y - owner.top - hotspot.y}));
    Move({kOverToolbox.x + 10, kOverToolbox.y + 5});
    EXPECT_EQ(first.m_x, 5);

    // Back over the schematic the picture goes and the selection follows again; then to the toolbox once more.
    Move({134, 98});
    EXPECT_EQ(m_window.m_dragParked, 0);
    EXPECT_EQ(CImageList::GetDragWindow(), nullptr);
    EXPECT_EQ(first.m_x, 12);
    Move(kOverToolbox);
    EXPECT_EQ(first.m_x, 5);

    EXPECT_TRUE(Release(kOverToolbox));
    ASSERT_EQ(Owner().m_notifications.size(), 2u);
    for (const auto& notification : Owner().m_notifications) {
        EXPECT_EQ(notification.header.hwndFrom, &m_toolbox);
        EXPECT_EQ(notification.header.code, kToolboxAddModule);
    }
    EXPECT_EQ(m_window.m_dragImage, nullptr);
    EXPECT_EQ(CImageList::GetDragWindow(), nullptr);
    EXPECT_TRUE(History().GetExecuted().empty());
    EXPECT_EQ(Save(), before);
}

TEST_F(DragTest, AComponentThatIsNoModuleIsNotParkedOverTheToolbox)
{
    TestComponent& a = AddComponent({kKindFloat}, {kKindFloat}, 5, 5);
    Select({&a});
    Press({55, 55});
    Move(kOverToolbox);
    EXPECT_EQ(m_window.m_dragParked, 0);
    EXPECT_EQ(m_window.m_dragImage, nullptr);
    EXPECT_EQ(m_window.m_cursorId, kCursorNoDrop);
    // Dropped there it lands as far as the schematic reaches.
    EXPECT_TRUE(Release(kOverToolbox));
    EXPECT_TRUE(Owner().m_notifications.empty());
    ASSERT_EQ(History().GetExecuted().size(), 1u);
}

class InsertDragTest : public DragFixture {
protected:
    // A component made as the environment makes one from the toolbox, pressed on its grid point.
    TestComponent& Insert(int x, int y)
    {
        TestComponent& made = AddComponent({kKindFloat}, {kKindFloat}, x, y);
        m_window.StartInsertDrag({ComponentHandle(&made)}, {x * 10, y * 10});
        return made;
    }
};

TEST_F(InsertDragTest, TheDropRecordsTheInsertion)
{
    AddComponent({kKindFloat}, {}, 30, 20);
    const Bytes before = Save();
    TestComponent& made = Insert(1, 4);
    EXPECT_EQ(m_window.m_insertDrag, 1);
    EXPECT_EQ(Controller().GetSelection(), std::vector<ComponentHandle>{ComponentHandle(&made)});
    EXPECT_EQ(System().GetCapture(), &m_window);
    Move({-20, 40});
    EXPECT_EQ(m_window.m_cursorId, kCursorNoDrop);
    Move({120, 90});
    EXPECT_EQ(m_window.m_cursorId, kCursorAddDrag);
    EXPECT_EQ(made.m_x, 12);
    EXPECT_EQ(made.m_y, 9);
    EXPECT_TRUE(Release({120, 90}));
    EXPECT_EQ(m_window.m_insertDrag, 0);
    ASSERT_EQ(History().GetExecuted().size(), 1u);
    EXPECT_NE(dynamic_cast<const InsertComponentsAction*>(History().GetExecuted()[0].get()), nullptr);
    ExpectUndoAndRedo(before, Save());
}

TEST_F(InsertDragTest, ReleasedOutsideTheWindowTheInsertionIsCancelled)
{
    // Once plainly, once with an automatic link made to a neighbour during the drag.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "with a preview link" : "plain");
        TestComponent& neighbour = AddComponent({kKindFloat}, {}, 30, 20);
        const Bytes before = Save();
        const int components = Schematic().Container().GetComponentCount();
        Insert(1, 4);
        Move({210, 200});
        if (linked) {
            ASSERT_EQ(m_window.m_candidates.size(), 1u);
            m_window.CommitCandidates();
            EXPECT_EQ(m_window.m_previewLinks.size(), 1u);
            EXPECT_EQ(LinkCount(), 1);
        }
        EXPECT_TRUE(Release(kOverToolbox));
        EXPECT_EQ(m_window.m_insertDrag, 0);
        EXPECT_EQ(Schematic().Container().GetComponentCount(), components);
        EXPECT_EQ(LinkCount(), 0);
        EXPECT_TRUE(Controller().GetSelection().empty());
        EXPECT_TRUE(History().GetExecuted().empty());
        EXPECT_TRUE(m_window.m_previewLinks.empty());
        EXPECT_EQ(Save(), before);
        ComponentHandle(&neighbour).DeleteComponent();
    }
}

} // namespace
} // namespace korvane::test
