// The controller's selection, hit testing, action list and structural edits, on schematics built with the test
// builder and no window. Test components have the block (x - 1, y, 6, 4) in grid units; copies are made of String
// components (type 88), which the factory creates.
#include "editor/CSchematicModifier.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "platform/EditorSettings.h"
#include "runtime/PluginMode.h"
#include "support/ArchiveBytes.h"
#include "support/EditorFixture.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvane {
namespace {

constexpr int kFloat = 2;

// Drives the controller directly with pixel coordinates. The builder owns the schematic, and the
// controller works on its synth and keeps the selection the tests read back.
class EditsTest : public ::testing::Test {
protected:
    EditsTest()
    {
        m_controller.SetSynth(&Synth());
        // Origin zero and 8 pixels to a grid unit let pixels be worked out by hand: a test
        // component at (10, 10) has the block (9, 10, 6, 4) and so covers x 72 to 120 and y 80 to
        // 112.
        m_controller.SetZoomAndOrigin(0.0f, 0.0f, 8.0f);
    }
    CSynth& Synth() { return m_schematic.Synth(); }
    CInstModule& Root() { return m_schematic.Root(); }
    test::TestComponent& Plain(int x, int y) { return m_schematic.Add({kFloat}, {kFloat}, x, y); }
    // Returns the selection in the order the controller keeps it, which the tests compare as a
    // sequence and not as a set.
    std::vector<CInstCustom*> Selected()
    {
        std::vector<CInstCustom*> out;
        m_controller.GetSelectionPtrArray(out);
        return out;
    }
    // Stores the root's whole container. Comparing two results covers whatever is saved, the order
    // of components and links included, without naming single fields.
    test::Bytes SavedRoot()
    {
        return test::StoredBytes([&](CArchive& ar) { Root().GetContainer()->SaveBin(ar); });
    }

    test::SchematicBuilder m_schematic;
    CSchematicModifier m_controller;
};

TEST_F(EditsTest, TheActionListFollowsTheSelection)
{
    using Actions = std::vector<std::int16_t>;
    EXPECT_EQ(m_controller.GetAvailableActions(), Actions{0});
    auto& a = Plain(10, 10);
    auto& b = Plain(20, 10);
    m_controller.SetSelected(ComponentHandle(&a), true);
    // Actions 1 and 3 come with a single component. A second one takes 1 away and brings 4, which
    // links the selected components and needs more than one of them.
    EXPECT_EQ(m_controller.GetAvailableActions(), (Actions{0, 1, 3}));
    m_controller.SetSelected(ComponentHandle(&b), true);
    EXPECT_EQ(m_controller.GetAvailableActions(), (Actions{0, 3, 4}));
    EXPECT_EQ(m_controller.GetAvailableActionCount(), 3);
    EXPECT_EQ(m_controller.ActionAt(2), 4);
    // The list is {0, 3, 4}, so index 2 is its last entry; an index past either end gives -1
    // instead of reading outside the list.
    EXPECT_EQ(m_controller.ActionAt(3), -1);
    EXPECT_EQ(m_controller.ActionAt(-1), -1);

    // One empty module: editable in basic mode, so its panels can be edited; without pins it is no plug-in.
    m_controller.ClearSelection(true);
    m_controller.SetSelected(ComponentHandle(&m_schematic.AddModule(40, 10)), true);
    EXPECT_EQ(m_controller.GetAvailableActions(), (Actions{0, 1, 2, 3, 5, 8, 12, 14}));
    m_controller.SetSelected(ComponentHandle(&a), true);
    // With a plain component beside the module, the entries for a single module (1, 2, 8, 12 and
    // 14) go, 5 stays because a module is still selected, and 4 comes with the second component.
    EXPECT_EQ(m_controller.GetAvailableActions(), (Actions{0, 3, 4, 5}));

    EXPECT_EQ(CSchematicModifier::GetActionName(4), "Link Selected");
    EXPECT_EQ(CSchematicModifier::GetActionName(10), "Create VST/VSTi");
    EXPECT_EQ(CSchematicModifier::GetActionName(14), "Create Standalone");
    EXPECT_EQ(CSchematicModifier::GetActionName(15), "");
    EXPECT_EQ(CSchematicModifier::GetActionName(-1), "");
}

TEST_F(EditsTest, GroupTogglesAndClearingCloseTheSelectedModulesPanels)
{
    // The settings are shared state, so the test works on them directly and puts this copy back at
    // its end.
    const EditorSettings saved = GetEditorSettings();
    GetEditorSettings().m_animateModules = false;
    const ComponentHandle kept(&m_schematic.AddModule(10, 10));
    const ComponentHandle closed(&m_schematic.AddModule(30, 10));
    // Both modules get the same toggles, so the group toggle below starts from equal states and
    // must leave them equal.
    for (const ComponentHandle& module : {kept, closed}) {
        module.TogglePropertiesRecord();
        module.ToggleFrontPanelRecord();
        m_controller.SetSelected(module, true);
    }
    m_controller.ToggleSelectedProperties();
    EXPECT_TRUE(kept.IsPropertiesShown());
    EXPECT_TRUE(closed.IsPropertiesShown());

    // The Module GUI flags end alike: one flag set makes the toggle clear every set one.
    kept.TogglePanelGuiFlag();
    ASSERT_NE(kept.GetPanelGuiFlag(), closed.GetPanelGuiFlag());
    m_controller.ToggleSelectedPanelGuiFlags();
    EXPECT_EQ(kept.GetPanelGuiFlag(), closed.GetPanelGuiFlag());
    EXPECT_FALSE(m_controller.AnySelectedPanelGuiFlag());

    // Clearing without notify closes nothing; with it, every shown properties panel whose editor flag is clear.
    kept.SetEditorFlag(true);
    m_controller.ClearSelection(false);
    EXPECT_TRUE(closed.IsPropertiesShown());
    // The clear without notify still emptied the selection, so both modules have to be selected
    // again before the clear that closes panels.
    m_controller.SetSelected(kept, true);
    m_controller.SetSelected(closed, true);
    m_controller.ClearSelection(true);
    EXPECT_FALSE(m_controller.HasSelection());
    EXPECT_TRUE(kept.IsPropertiesShown());
    EXPECT_FALSE(closed.IsPropertiesShown());
    // The flag marks a clear in progress and must be down again once ClearSelection has returned.
    EXPECT_FALSE(m_controller.IsClearingSelection());

    // With "Auto close properties" off nothing closes.
    GetEditorSettings().m_autoCloseProperties = false;
    // Nothing is selected at this point, so this call has no module to act on. The one after
    // SetSelected reopens the panel that the clear above had closed.
    m_controller.ToggleSelectedProperties();
    m_controller.SetSelected(closed, true);
    m_controller.ToggleSelectedProperties();
    m_controller.ClearSelection(true);
    EXPECT_TRUE(closed.IsPropertiesShown());
    GetEditorSettings() = saved;
}

TEST_F(EditsTest, SelectionKeepsOrderWithoutDuplicates)
{
    auto& a = Plain(10, 10);
    auto& b = Plain(20, 10);
    const ComponentHandle ha(&a), hb(&b);
    m_controller.SetSelected(hb, true);
    m_controller.SetSelected(ha, true);
    // Selecting a component again neither adds a second entry nor moves it to the end. The order
    // is that of selecting, b before a, not that of creation.
    m_controller.SetSelected(hb, true);
    EXPECT_EQ(Selected(), (std::vector<CInstCustom*>{&b, &a}));
    m_controller.ToggleSelected(hb);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&a});
    // Keep: the selected one leaves, the other joins.
    m_controller.ToggleSelection({ha, hb}, true);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&b});
    // Without keep the old selection is dropped first: b leaves although it is not in the given
    // set.
    m_controller.ToggleSelection({ha}, false);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&a});
}

TEST_F(EditsTest, HitTestingPrefersTheSelectionThenTheTopmost)
{
    auto& under = Plain(10, 10);
    auto& over = Plain(12, 10);
    // (96, 90) lies in both blocks: under spans x 72 to 120, over 88 to 136.
    ComponentHandle hit;
    // With nothing selected, the component added later lies on top and wins. Once the lower one is
    // selected, it wins at the same point.
    ASSERT_TRUE(m_controller.HitTestComponent(96, 90, hit));
    EXPECT_EQ(hit.GetComponent(), &over);
    m_controller.SetSelected(ComponentHandle(&under), true);
    ASSERT_TRUE(m_controller.HitTestComponent(96, 90, hit));
    EXPECT_EQ(hit.GetComponent(), &under);
    // Right and bottom edges are outside; left and top inside.
    EXPECT_TRUE(m_controller.HitTestComponent(72, 80, hit));
    EXPECT_FALSE(m_controller.HitTestComponent(136, 90, hit));
    EXPECT_FALSE(m_controller.HitTestComponent(100, 112, hit));

    // Empty space: nothing hit, the selection stays.
    EXPECT_FALSE(m_controller.SelectAt(400, 400, false));
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&under});
    // Only the upper block covers x = 130, since the lower one ends at 120. Without the last
    // argument the hit replaces the selection; with it, as below at x = 80, the hit joins at the
    // end.
    EXPECT_TRUE(m_controller.SelectAt(130, 90, false));
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&over});
    EXPECT_TRUE(m_controller.SelectAt(80, 90, true));
    EXPECT_EQ(Selected(), (std::vector<CInstCustom*>{&over, &under}));
}

TEST_F(EditsTest, InPluginModeOnlyModulesAndCaptionsAreHit)
{
    auto& plain = Plain(10, 10);
    CInstModule& module = m_schematic.AddModule(30, 10);
    // The mode is global. It is switched back at the end of the test, or the tests after it would
    // hit-test under its rules.
    PluginMode = true;
    ComponentHandle hit;
    // The point lies inside the plain component's block, which would be a hit outside plug-in
    // mode.
    EXPECT_FALSE(m_controller.HitTestComponent(96, 90, hit));
    const graphics::RectF moduleBlock = ComponentHandle(&module).GetPixelRect(8.0f);
    // Two pixels in from the corner keep the point inside the block after the cast to whole
    // pixels.
    EXPECT_TRUE(m_controller.HitTestComponent(static_cast<int>(moduleBlock.X + 2), static_cast<int>(moduleBlock.Y + 2), hit));
    EXPECT_EQ(hit.GetComponent(), &module);
    // With a caption the plain component can be hit, at its caption box, and the hit returns the
    // component itself.
    plain.m_caption = "Gain";
    const graphics::RectF caption = ComponentHandle(&plain).GetCaptionBox(nullptr, 8.0f);
    const graphics::PointF centre = RectCentre(caption);
    EXPECT_TRUE(m_controller.HitTestComponent(static_cast<int>(centre.X), static_cast<int>(centre.Y), hit));
    EXPECT_EQ(hit.GetComponent(), &plain);
    PluginMode = false;
}

TEST_F(EditsTest, RectangleSelectionEnclosesOrTouches)
{
    auto& a = Plain(10, 10); // block 72..120 x 80..112
    auto& b = Plain(30, 10); // block 232..280 x 80..112
    // Cuts through b: encloses a (edges touching), touches both.
    m_controller.SelectEnclosed(72, 80, 250, 112, false);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&a});
    m_controller.SelectTouching(72, 80, 250, 112, false);
    EXPECT_EQ(Selected(), (std::vector<CInstCustom*>{&a, &b}));
    // A rectangle ending exactly on b's left edge does not touch it.
    m_controller.SelectTouching(0, 0, 232, 200, false);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&a});
    // The bounds are the union of both blocks, from the left edge of a at 72 to the right edge of
    // b at 280. An empty set gives a width of zero.
    const graphics::RectF bounds = m_controller.GetBounds({ComponentHandle(&a), ComponentHandle(&b)}, false, false);
    EXPECT_EQ(ToRect(bounds), (RECT{72, 80, 280, 112}));
    EXPECT_EQ(m_controller.GetBounds({}, true, true).Width, 0.0f);
}

TEST_F(EditsTest, MovingTruncatesToGridUnitsAndCarriesInnerBendPoints)
{
    auto& a = Plain(10, 10);
    auto& b = Plain(20, 10);
    auto& outside = Plain(40, 10);
    CLink* inner = m_schematic.Link(a, 0, b, 0);
    CLink* leaving = m_schematic.Link(b, 0, outside, 0);
    inner->EnsurePoints().Append(15, 12);
    leaving->EnsurePoints().Append(30, 12);
    const std::vector<ComponentHandle> set{ComponentHandle(&a), ComponentHandle(&b)};
    // The cut goes towards zero on both axes: 1.375 becomes 1 and -1.375 becomes -1, not -2. So a
    // goes from (10, 10) to (11, 9).
    m_controller.MoveComponentsBy(set, 11, -11); // 1.375 and -1.375 grid units
    EXPECT_EQ(std::make_pair(int(a.m_x), int(a.m_y)), std::make_pair(11, 9));
    EXPECT_EQ(std::make_pair(int(b.m_x), int(b.m_y)), std::make_pair(21, 9));
    // Both ends of this link are in the moved set, so its bend point goes along, from (15, 12) to
    // (16, 11). The other link leaves the set and keeps its point.
    EXPECT_EQ(std::make_pair(inner->GetPoints()->GetX(0), inner->GetPoints()->GetY(0)), std::make_pair(16, 11));
    EXPECT_EQ(std::make_pair(leaving->GetPoints()->GetX(0), leaving->GetPoints()->GetY(0)), std::make_pair(30, 12));
    // 7 / 8 = 0.875 is cut to zero, so nothing moves; a caller that drags in small steps has to
    // carry the remainder itself.
    m_controller.MoveComponentsBy(set, 7, 7); // less than a unit
    EXPECT_EQ(int(a.m_x), 11);

    // A zoom below 1 from a damaged file divides as 1.
    Root().m_zoom = 0.25f;
    // Dividing by 0.25 would move the component 12 units; dividing by 1 moves it 3, from 11 to 14.
    m_controller.MoveComponentsBy({ComponentHandle(&a)}, 3, 0);
    EXPECT_EQ(int(a.m_x), 14);
}

TEST_F(EditsTest, ResizingKeepsAtLeastTwoUnits)
{
    auto& probe = m_schematic.Emplace<test::EditorProbe>(m_schematic.Record(501, {}, {}), 10, 10);
    m_controller.ResizeComponentsBy({ComponentHandle(&probe)}, 16, 8); // 6 x 4 grows by (2, 1)
    // -1000 pixels are -125 units, far below any usable size, so width and height each stop at 2.
    m_controller.ResizeComponentsBy({ComponentHandle(&probe)}, -1000, -1000);
    ASSERT_EQ(probe.m_sizes.size(), 2u);
    EXPECT_EQ(probe.m_sizes[0], (graphics::PointF{8.0f, 5.0f}));
    EXPECT_EQ(probe.m_sizes[1], (graphics::PointF{2.0f, 2.0f}));
}

TEST_F(EditsTest, CreatingPlacesOnTheNearestGridPoint)
{
    const ComponentHandle root(&Root());
    // 83 / 8 + 0.5 = 10.875, 45 / 8 + 0.5 = 6.125.
    const ComponentHandle made = m_controller.CreateComponentByType(root, 83, 45, 88);
    ASSERT_FALSE(made.IsNull());
    EXPECT_EQ(std::make_pair(int(made.GetComponent()->m_x), int(made.GetComponent()->m_y)), std::make_pair(10, 6));
    // An unknown type, a negative coordinate and a null parent each give a null handle, so callers
    // have to check the result.
    EXPECT_TRUE(m_controller.CreateComponentByType(root, 83, 45, 30000).IsNull());
    EXPECT_TRUE(m_controller.CreateComponentByType(root, -1, 45, 88).IsNull());
    EXPECT_TRUE(m_controller.CreateComponentByType(ComponentHandle(), 8, 8, 88).IsNull());

    // A copy of a held component lands at the point, its caption kept.
    CInstCustom& held = m_schematic.Create(88, 3, 3);
    held.m_caption = "Held";
    // The source has three slots and the held component sits in the second. The point gives 160 /
    // 8 + 0.5 = 20.5, cut to 20, and 84 / 8 + 0.5 = 11.
    const ComponentHandle copy = m_controller.CreateComponent(root, 160, 84, {nullptr, &held, nullptr});
    ASSERT_FALSE(copy.IsNull());
    EXPECT_EQ(std::make_pair(int(copy.GetComponent()->m_x), int(copy.GetComponent()->m_y)), std::make_pair(20, 11));
    EXPECT_EQ(copy.GetCaption(), "Held");
    // A component in the third slot yields its type as well; with all slots empty the type is -1.
    EXPECT_EQ((ComponentSource{nullptr, nullptr, &held}.GetTypeId()), held.GetTypeRecord()->GetTypeId());
    EXPECT_EQ(ComponentSource{}.GetTypeId(), -1);
}

TEST_F(EditsTest, AModuleNeverHoldsMoreThan255Components)
{
    CInstCustom& first = m_schematic.Create(88, 0, 0);
    // Together with the components created before and after the loop this makes 255. Rows hold
    // 200: i = 200 starts again at x = 0, five units lower.
    for (int i = 0; i < 253; ++i)
        Plain(i % 200, 5 + i / 200 * 5);
    CInstCustom& last = m_schematic.Create(88, 100, 100);
    const ComponentHandle root(&Root());
    ASSERT_EQ(Root().GetContainer()->GetComponentCount(), 255);
    // Each way to add a component has to keep the limit by itself: creating by type, cloning an
    // instance, copying from a source and duplicating the selection.
    EXPECT_TRUE(m_controller.CreateComponentByType(root, 8, 8, 88).IsNull());
    EXPECT_EQ(m_controller.CreateInstanceAtPoint(&last, &Root(), 8, 8, 8.0f), nullptr);
    EXPECT_TRUE(m_controller.CreateComponent(root, 8, 8, {nullptr, &last, nullptr}).IsNull());
    m_controller.SetSelected(ComponentHandle(&last), true);
    m_controller.DuplicateSelection(8, 8);
    EXPECT_EQ(Root().GetContainer()->GetComponentCount(), 255);
    // A refused duplication leaves the selection as it was, instead of replacing it with an empty
    // set of clones.
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&last});

    // With room for one, a set of two is not duplicated at all.
    const ComponentHandle gone(Root().GetContainer()->GetComponent(1));
    // Removing takes the component out of the container but does not destroy it, which leaves 254
    // components. Two more would make 256, so the pair is refused as a whole; the single one below
    // fits.
    m_controller.RemoveComponents({gone});
    m_controller.SetSelected(ComponentHandle(&last), true);
    m_controller.SetSelected(ComponentHandle(&first), true);
    m_controller.DuplicateSelection(8, 8);
    EXPECT_EQ(Root().GetContainer()->GetComponentCount(), 254);
    m_controller.SetSelected(ComponentHandle(&first), false);
    m_controller.DuplicateSelection(8, 8);
    EXPECT_EQ(Root().GetContainer()->GetComponentCount(), 255);
    // The removed component is no longer in the container, so the test deletes it through its
    // handle.
    gone.DeleteComponent();
}

TEST_F(EditsTest, DuplicatesReplaceTheSelectionAndMove)
{
    CInstCustom& a = m_schematic.Create(88, 10, 10);
    CInstCustom& b = m_schematic.Create(88, 20, 12);
    m_controller.SetSelected(ComponentHandle(&b), true);
    m_controller.SetSelected(ComponentHandle(&a), true);
    m_controller.DuplicateSelection(16, 24);
    const std::vector<CInstCustom*> clones = Selected();
    ASSERT_EQ(clones.size(), 2u);
    // The clones follow the order of selection, so the first is the copy of b. It takes index 2,
    // after the two originals, and moves by 16 / 8 = 2 and 24 / 8 = 3 units from (20, 12) to (22,
    // 15).
    EXPECT_EQ(clones[0]->GetIndex(), 2);
    EXPECT_EQ(std::make_pair(int(clones[0]->m_x), int(clones[0]->m_y)), std::make_pair(22, 15));
    EXPECT_EQ(std::make_pair(int(clones[1]->m_x), int(clones[1]->m_y)), std::make_pair(12, 13));
}

TEST_F(EditsTest, RemovingAndReinsertingALinkedSelectionGivesBackTheSavedBytes)
{
    auto& source = Plain(2, 10);
    auto& a = Plain(12, 10);
    auto& b = Plain(22, 10);
    auto& sink = Plain(32, 10);
    m_schematic.Link(source, 0, a, 0);
    m_schematic.Link(a, 0, b, 0);
    m_schematic.Link(b, 0, sink, 0);
    // This link bypasses a and b. It is the one left when their removal takes the three links of
    // the chain with it.
    m_schematic.Link(source, 0, sink, 0);
    const test::Bytes before = SavedRoot();
    m_controller.SetSelected(ComponentHandle(&a), true);
    const std::vector<ComponentHandle> set{ComponentHandle(&a), ComponentHandle(&b)};
    // The set is given explicitly and is larger than the selection; a removed component also has
    // to leave the selection.
    m_controller.RemoveComponents(set);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Root().GetContainer()->GetComponentCount(), 2);
    EXPECT_EQ(Root().GetContainer()->GetLinkCount(), 1);
    m_controller.ReinsertComponents(set);
    // Equal bytes require the components and links to return to their old places in the order, not
    // merely to exist again.
    EXPECT_EQ(SavedRoot(), before);
}

TEST_F(EditsTest, RemovingAModuleDropsItsBookmarkAndPathEntries)
{
    CInstModule& a = m_schematic.AddModule(10, 10);
    const ComponentHandle ha(&a);
    m_controller.SetBookmark(113, ha);
    // The walk goes into the module and back to the root, so the path refers to a module that is
    // then removed.
    m_controller.EnterModule(ha);
    m_controller.GoToBookmark(113);
    m_controller.EnterModule(ComponentHandle(&Root()));
    ASSERT_EQ(m_controller.GetPath().size(), 2u);
    m_controller.RemoveComponents({ha});
    // Zero means that the module has no bookmark. Bookmark and path have to let go of it, or they
    // would lead to a module outside the schematic.
    EXPECT_EQ(m_controller.GetBookmarkNumber(ha), 0);
    EXPECT_TRUE(m_controller.GetPreviousModule().IsNull());
    m_controller.ReinsertComponents({ha});
    EXPECT_EQ(Root().GetContainer()->GetComponent(0), &a);
}

// A component with an in-place value editor that counts its openings.
class ValueProbe : public test::TestComponent {
public:
    using TestComponent::TestComponent;
    bool HasValueEdit() override { return true; }
    void BeginValueEdit() override { ++m_opened; }
    int m_opened = 0;
};

TEST_F(EditsTest, ValueEditorsAreVisitedInReadingOrder)
{
    auto& only = m_schematic.Emplace<ValueProbe>(m_schematic.Record(503, {}, {}), 10, 10);
    Plain(30, 10);
    // With one editable component the directions differ: next opens nothing, while previous comes
    // round to the same component, opens it and selects it. The plain component has no value
    // editor and is passed over.
    m_controller.EditNextValue(&only);
    EXPECT_EQ(only.m_opened, 0);
    m_controller.EditPreviousValue(&only);
    EXPECT_EQ(only.m_opened, 1);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&only});

    auto& second = m_schematic.Emplace<ValueProbe>(m_schematic.Record(503, {}, {}), 30, 30);
    m_controller.EditNextValue(&only);
    EXPECT_EQ(second.m_opened, 1);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&second});
    // From nothing, the first selected editable component.
    m_controller.EditNextValue(nullptr);
    // Without a starting component the selection decides. The step before left the second probe
    // selected, so it is opened again.
    EXPECT_EQ(second.m_opened, 2);
    EXPECT_EQ(m_controller.GetNextInReadingOrder(ComponentHandle(&only)).IsNull(), false);
}

} // namespace
} // namespace korvane
