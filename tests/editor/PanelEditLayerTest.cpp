// The front-panel editing layer on a real panel (Module GUI, GUI Objects, wireless receiver groups): coordinate
// conversions, item and edge hits, Alt cycling through overlapping items, rubber bands, the snapped drag offset, the
// label's text and place, the dirty rectangle, receiver groups and the edits of the items.
#include "editor/PanelEditLayer.h"

#include "components/gui/CInstModuleGui.h"
#include "editor/CSchematicWnd.h"
#include "editor/EditorDrawing.h"
#include "engine/CSynth.h"
#include "model/PanelItem.h"
#include "model/modules/CInstModule.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/EditorSettings.h"
#include "platform/WindowMessages.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/HeadlessSession.h"
#include "support/PanelEditRig.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace korvane {
namespace {

using graphics::PointF;
using graphics::RectF;
using Items = std::vector<CInstCustom*>;

// Drives the panel editing layer of one module at 8 pixels per grid unit and compares its hits,
// selections, rectangles and texts with numbers worked out by hand. Item areas are given in grid
// units, so {2, 2, 6, 4} covers the panel's pixels 16..64 x 16..48. The layer takes points in two
// systems: ItemAt, ReceiverAt and ItemsInRect use panel-local pixels, while clicks, rubber bands
// and the hits on edges, label and grip use window points, which the fixture's At works out. Items
// are added through the rig first, then selected, then queried; an item added later lies above an
// earlier one.
constexpr float s = test::PanelEditRig::kZoom;

// Googletest builds a new fixture object for each test, so no items or selection carry over. The
// editor settings are shared by the whole program, therefore they are copied on construction and
// written back on destruction. That also happens when a failed ASSERT leaves a test early, so a
// changed zoom or unit does not reach the next test.
class PanelEditLayerTest : public ::testing::Test {
protected:
    PanelEditLayerTest() : m_saved(GetEditorSettings()) {}
    ~PanelEditLayerTest() override { GetEditorSettings() = m_saved; }

    PanelEditLayer& Layer() { return m_rig.Layer(); }
    CInstCustom& Item(RectF area) { return m_rig.AddItem(area); }
    // The window point of a panel-local pixel point.
    POINT At(int x, int y) { return m_rig.Window(x, y); }
    // Clicks at a panel-local pixel point and returns whether an item was there. The flags carry
    // mouse key bits such as MK_SHIFT; Alt is not passed here and has to be pressed on the
    // session's keyboard instead.
    bool Click(int x, int y, std::uint32_t flags = 0)
    {
        const POINT p = At(x, y);
        return Layer().SelectAt(flags, p.x, p.y, s);
    }
    int Edge(int x, int y)
    {
        const POINT p = At(x, y);
        return Layer().HitPanelEdge(p.x, p.y, s);
    }

    EditorSettings m_saved;
    test::PanelEditRig m_rig;
};

TEST_F(PanelEditLayerTest, ConversionsPlaceThePanelBesideTheBlockMargin)
{
    // The module at (5, 6): block left (5 - 2) grid units, 2 more to the panel offset, panel left 1; top 6 + 1.
    EXPECT_EQ(Layer().PanelToWindow(0, 0, s), (POINT{48, 56}));
    // Both directions are checked with the same offset of (48, 56), so a window point taken to the
    // panel and back must return unchanged: (100, 70) to (52, 14) to (100, 70).
    EXPECT_EQ(Layer().WindowToPanel(48, 56, s), (POINT{0, 0}));
    EXPECT_EQ(Layer().WindowToPanel(100, 70, s), (POINT{52, 14}));
    EXPECT_EQ(Layer().PanelToWindow(52, 14, s), (POINT{100, 70}));
    EXPECT_EQ(Layer().WindowToPanelF(48.5f, 56.25f, s), (PointF{0.5f, 0.25f}));
    // At 7.5 the block's left 22.5 is rounded to 23 for the integer forms and kept for the float form.
    EXPECT_EQ(Layer().WindowToPanel(50, 60, 7.5f), (POINT{4, 7}));
    // In the integer form the panel starts at 23 + 3 * 7.5 = 45.5, so window x 50 gives 4.5, cut
    // to 4. The float form starts at 22.5 + 22.5 = 45 and gives 5. Vertically both start at 7 *
    // 7.5 = 52.5, which leaves 7.5, cut to 7 for integers. The way back cuts 45.5 and 52.5 to (45,
    // 52).
    EXPECT_EQ(Layer().WindowToPanelF(50, 60, 7.5f), (PointF{5, 7.5f}));
    EXPECT_EQ(Layer().PanelToWindow(0, 0, 7.5f), (POINT{45, 52}));
}

TEST_F(PanelEditLayerTest, SetModuleKeepsTheSelectionOnlyForTheSameModule)
{
    CInstCustom& a = Item({2, 2, 6, 4});
    CInstCustom& b = Item({4, 3, 6, 4});
    EXPECT_EQ(Layer().GetItems(), (Items{&a, &b}));
    Layer().SelectItems({&a, &b}, false);
    m_rig.Refresh();
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&a, &b}));

    // A component that is not a module changes nothing.
    Layer().SetModule(ComponentHandle(&m_rig.Panel().Gui()));
    EXPECT_EQ(Layer().GetSelectionCount(), 2);

    // A different module drops the selection and the old item list together, so the layer keeps no
    // pointers to items of a panel it no longer shows.
    CInstModule& other = m_rig.Panel().Builder().AddModule(30, 2);
    Layer().SetModule(ComponentHandle(&other));
    EXPECT_EQ(Layer().GetSelectionCount(), 0);
    EXPECT_TRUE(Layer().GetItems().empty());

    m_rig.Refresh();
    Layer().SelectItems({&a}, false);
    // A null handle is not ignored like the component above that is no module: it empties the
    // layer. From then on nothing of the panel can be hit, even at window point (100, 70), which
    // is (52, 14) inside the panel.
    Layer().SetModule(ComponentHandle());
    EXPECT_TRUE(Layer().GetModule().IsNull());
    EXPECT_TRUE(Layer().GetItems().empty());
    EXPECT_EQ(Layer().GetSelectionCount(), 0);
    EXPECT_FALSE(Layer().HitPanelArea(100, 70, s));
}

// ItemAt searches from the top item downwards. Given a start item, it goes on below that item,
// wraps round to the top and comes back to the start item last. A click with Alt passes through
// overlapping items in this way, while a plain click on a selected item leaves the selection as it
// is.
TEST_F(PanelEditLayerTest, AltClicksCycleThroughOverlappingItemsFromTheTop)
{
    test::HeadlessSession session;
    CInstCustom& a = Item({2, 2, 6, 4}); // pixels 16..64 x 16..48
    CInstCustom& b = Item({4, 3, 6, 4}); // pixels 32..80 x 24..56, on top
    EXPECT_EQ(Layer().ItemAt(40, 30, s), &b);
    EXPECT_EQ(Layer().ItemAt(20, 20, s), &a);
    // Right edges are exclusive: a covers x from 16 up to but not including 64, so only b, which
    // covers 32..80, is hit there.
    EXPECT_EQ(Layer().ItemAt(64, 30, s), &b) << "right edge of a is outside it";
    EXPECT_EQ(Layer().ItemAt(40, 30, s, &b), &a);
    EXPECT_EQ(Layer().ItemAt(40, 30, s, &a), &b) << "wraps to the top";
    EXPECT_EQ(Layer().ItemAt(20, 20, s, &a), &a) << "the start item itself when nothing else is there";
    EXPECT_EQ(Layer().ItemAt(100, 100, s, &a), nullptr);

    ASSERT_TRUE(Click(40, 30));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&b}));
    ASSERT_TRUE(Click(40, 30));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&b})) << "without Alt a selected item stays selected";

    // The click flags stay 0, so the layer can learn of Alt only from the keyboard state. The key
    // event has to be pumped before the click, or the click would still count as a plain one.
    session.System().KeyDown(XK_Alt_L);
    session.System().PumpMessages();
    ASSERT_TRUE(Click(40, 30));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&a}));
    ASSERT_TRUE(Click(40, 30));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&b}));
    session.System().KeyUp(XK_Alt_L);
    session.System().PumpMessages();
}

// A shift click adds an item that is not selected and removes one that is. A click on an empty
// spot returns false and leaves the selection alone, with or without shift.
TEST_F(PanelEditLayerTest, ShiftClicksToggleAndEmptySpotsChangeNothing)
{
    CInstCustom& a = Item({2, 2, 6, 4});
    CInstCustom& b = Item({12, 2, 4, 4});
    EXPECT_TRUE(Click(20, 20));
    EXPECT_TRUE(Click(100, 20, MK_SHIFT));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&a, &b}));
    EXPECT_TRUE(Click(20, 20, MK_SHIFT));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&b}));
    EXPECT_FALSE(Click(150, 80, MK_SHIFT));
    EXPECT_FALSE(Click(150, 80));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&b}));
    const POINT onA = At(20, 20);
    // HitItem finds an item whether or not it is selected; here a is not. The plain click after it
    // replaces the selection of b with a.
    EXPECT_TRUE(Layer().HitItem(onA.x, onA.y, s));
    EXPECT_TRUE(Click(20, 20));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&a}));
}

// A right click on a selected item keeps the whole selection, so that a menu command can act on
// all of it. On another item it selects that item alone. On an empty spot it clears the selection,
// which a left click in the same place does not do.
TEST_F(PanelEditLayerTest, ContextMenuSelection)
{
    CInstCustom& a = Item({2, 2, 6, 4});
    CInstCustom& b = Item({12, 2, 4, 4});
    Layer().SelectItems({&a, &b}, false);
    const POINT onB = At(100, 20);
    EXPECT_TRUE(Layer().SelectForContextMenu(onB.x, onB.y, s));
    EXPECT_EQ(Layer().GetSelectionCount(), 2) << "a selected item keeps the selection";
    Layer().SelectItems({&a}, false);
    EXPECT_TRUE(Layer().SelectForContextMenu(onB.x, onB.y, s));
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&b}));
    const POINT empty = At(150, 80);
    EXPECT_FALSE(Layer().SelectForContextMenu(empty.x, empty.y, s));
    EXPECT_EQ(Layer().GetSelectionCount(), 0);
}

// The nearest edge within reach wins, and a tie between a side and the top or bottom goes to the
// top or bottom. At (1, 2) the left edge is 1 pixel away and the top 2, so left is hit; at (2, 2)
// both are 2 away and the top is hit.
TEST_F(PanelEditLayerTest, PanelEdgesAreHitWithinThreePixels)
{
    // The panel is 160 x 96 pixels: left 0, top 0, right 160, bottom 96 in panel-local pixels.
    struct Case {
        int x, y, edge;
    } cases[] = {
        {-2, 48, PanelEditLayer::kEdgeLeft},    {2, 48, PanelEditLayer::kEdgeLeft},
        {2, 2, PanelEditLayer::kEdgeTop},       {1, 2, PanelEditLayer::kEdgeLeft},
        {2, 1, PanelEditLayer::kEdgeTop},       {-2, 94, PanelEditLayer::kEdgeBottom},
        {158, 48, PanelEditLayer::kEdgeRight},  {162, 48, PanelEditLayer::kEdgeRight},
        {158, 94, PanelEditLayer::kEdgeBottom}, {158, 2, PanelEditLayer::kEdgeTop},
        {80, -2, PanelEditLayer::kEdgeTop},     {80, 98, PanelEditLayer::kEdgeBottom},
        {80, 48, PanelEditLayer::kEdgeNone},    {-4, 48, PanelEditLayer::kEdgeNone},
        {163, 48, PanelEditLayer::kEdgeNone},   {80, 99, PanelEditLayer::kEdgeNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Edge(c.x, c.y), c.edge) << c.x << "," << c.y;

    const auto area = [&](int x, int y) {
        const POINT p = At(x, y);
        return Layer().HitPanelArea(p.x, p.y, s);
    };
    // The area is the panel grown by 3 pixels on each side, with right and bottom exclusive: x
    // from -3 up to but not including 163, y from -3 up to but not including 99.
    EXPECT_TRUE(area(-3, -3));
    EXPECT_TRUE(area(162, 98));
    EXPECT_FALSE(area(-4, 10));
    EXPECT_FALSE(area(163, 10));
    EXPECT_FALSE(area(10, 99));
}

// The band covers 10..90 x 10..50. Item a lies wholly within it, but b runs from 80 to 112 and
// sticks out on the right, so the contained form takes a and the touching form takes both.
TEST_F(PanelEditLayerTest, RubberBandsSelectContainedOrTouchingItems)
{
    CInstCustom& a = Item({2, 2, 6, 4});  // 16..64 x 16..48
    CInstCustom& b = Item({10, 2, 4, 4}); // 80..112 x 16..48
    const POINT from = At(10, 10);
    const POINT to = At(90, 50);
    Layer().SelectContainedInRect(from.x, from.y, to.x, to.y, s, false);
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&a}));
    Layer().SelectTouchingRect(from.x, from.y, to.x, to.y, s, false);
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&a, &b}));
    // The last argument makes the band toggle items instead of replacing the selection. Both items
    // were selected, so both are dropped.
    Layer().SelectTouchingRect(to.x, to.y, from.x, from.y, s, true);
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{})) << "adding toggles; a band dragged backwards covers the same";
    Layer().SelectTouchingRect(from.x, from.y, from.x, to.y, s, false);
    EXPECT_EQ(Layer().GetSelectionCount(), 0) << "a band of zero width selects nothing";
    // ItemsInRect works on panel-local pixels, and its last argument asks for contained items
    // instead of touching ones. A band 0.00001 wide still finds a, while one of 1/8388608 counts
    // as having no width and finds nothing.
    EXPECT_TRUE(Layer().ItemsInRect({16, 16, 0.00001f, 10}, s, false).size() == 1);
    EXPECT_TRUE(Layer().ItemsInRect({16, 16, 1.0f / 8388608.0f, 10}, s, false).empty());
    EXPECT_EQ(Layer().ItemsInRect({64, 16, 16, 32}, s, false), (Items{})) << "touching edges do not overlap";
    EXPECT_EQ(Layer().ItemsInRect({16, 16, 48, 32}, s, true), (Items{&a})) << "edges may coincide";
}

// Snapping rounds the anchor and the offset to whole grid units separately, then subtracts the
// anchor. Anchor x 5 becomes 8; an offset of -20 is -2.5 units, rounded to -3, or -24 pixels; 8 -
// 24 - 5 = -21. Anchor y 3 becomes 0; an offset of 2 becomes 0; the result is -3. Clamping then
// keeps the top-left from going below 0, so -21 becomes -5. Without snapping, the offset passes
// through and only the clamp can change it.
TEST_F(PanelEditLayerTest, SnapDeltaRoundsHalvesAwayFromZeroAndClampsAtTheTopLeft)
{
    Item({0.625f, 0.375f, 2, 2}); // top-left at (5, 3) pixels
    Layer().SelectItems(Layer().GetItems(), false);
    // The anchor must be set while the items are selected, because it holds the selection's
    // top-left corner in pixels, and SnapDelta measures from it.
    Layer().SetAnchor(s);
    ASSERT_EQ(Layer().GetAnchor(), (PointF{5, 3}));
    struct Case {
        float dx, dy;
        bool snap, clamp;
        PointF result;
    } cases[] = {
        {-20, 2, true, true, {-5, -3}}, {-20, 2, true, false, {-21, -3}}, {20, 2, true, false, {27, -3}},
        {12, 13, true, true, {19, 13}}, {-7, -9, false, true, {-5, -3}},  {-7, 9, false, false, {-7, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Layer().SnapDelta(c.dx, c.dy, s, c.snap, c.clamp), c.result) << c.dx << "," << c.dy;
}

// The label joins the names of the selected items' modules in selection order and adds the
// top-left corner of the selection. In pixels, the corner is scaled by the default zoom from the
// settings and not by the view's zoom: 12.5 * 10 = 125.
TEST_F(PanelEditLayerTest, LabelTextNamesTheModulesAndThePosition)
{
    GetEditorSettings().m_showMeasurementsInPixels = false;
    CInstCustom& item = Item({12.5f, 4.5f, 2, 2}); // top-left at (100, 36) pixels
    EXPECT_EQ(Layer().GetLabelText(s), "");
    Layer().SelectItems({&item}, false);
    EXPECT_EQ(Layer().GetLabelText(s), "Mixer (12.5,4.5) sqr");
    GetEditorSettings().m_showMeasurementsInPixels = true;
    GetEditorSettings().m_defaultZoom = 8;
    EXPECT_EQ(Layer().GetLabelText(s), "Mixer (100,36) pxl");
    GetEditorSettings().m_defaultZoom = 10;
    EXPECT_EQ(Layer().GetLabelText(s), "Mixer (125,45) pxl");
    EXPECT_EQ(Layer().GetLabelText(3), "Mixer (125,45) pxl") << "the position does not depend on the zoom";

    GetEditorSettings().m_showMeasurementsInPixels = false;
    m_rig.AddReceiverGroup("Knob", {{1.0f / 3, 8, 2, 2}});
    // GroupItems is read straight after each group is added, because the same call has to give the
    // new group's items the next time.
    CInstCustom* knob = m_rig.GroupItems()[0];
    m_rig.AddReceiverGroup("", {{18, 9, 1, 1}});
    CInstCustom* unnamed = m_rig.GroupItems()[0];
    // The corner combines the smallest x and the smallest y, which may come from different items:
    // x 1/3 from the knob, shown as 0.33, and y 4.5 from the plain item.
    Layer().SelectItems({&item, knob}, false);
    EXPECT_EQ(Layer().GetLabelText(s), "Mixer, Knob (0.33,4.5) sqr");
    // An empty name is skipped together with its comma. When no name is left, the text starts
    // directly with the bracket.
    Layer().SelectItems({knob, &item, unnamed}, false);
    EXPECT_EQ(Layer().GetLabelText(s), "Knob, Mixer (0.33,4.5) sqr");
    Layer().SelectItems({unnamed}, false);
    EXPECT_EQ(Layer().GetLabelText(s), "(18,9) sqr");
}

// The label is 1.4 grid units high, 11.2 pixels at this zoom. With the item's top at 12 it fits
// above, at 12 - 11.2 = 0.8. With the top at 8 it would begin above the panel, so it goes to the
// item's bottom edge at 8 + 16 = 24.
TEST_F(PanelEditLayerTest, LabelGoesAboveTheSelectionUnlessThereIsNoRoom)
{
    CInstCustom& high = Item({2, 1, 4, 2});   // top 8 < 1.4 * 8
    CInstCustom& low = Item({2, 1.5f, 4, 2}); // top 12: room for 11.2
    EXPECT_EQ(Layer().GetLabelRect(s), (RectF{}));
    EXPECT_EQ(Layer().GetGripRect(s), (RectF{}));
    Layer().SelectItems({&high}, false);
    EXPECT_EQ(Layer().GetLabelRect(s), (RectF{16, 24, 160, 1.4f * s}));
    Layer().SelectItems({&low}, false);
    const RectF above = Layer().GetLabelRect(s);
    EXPECT_NEAR(above.Y, 0.8f, 1e-5f);
    EXPECT_EQ(above.X, 16);
    // The grip is a square of half a grid unit centred on the bottom right corner: the corner (48,
    // 28) gives 46..50 x 26..30.
    EXPECT_EQ(Layer().GetGripRect(s), (RectF{46, 26, 4, 4}));
    Layer().SelectItems({&high, &low}, false);
    EXPECT_EQ(Layer().GetSelectionBounds(s), (RectF{16, 8, 32, 20}));
    // The origin is the selection's top-left (16, 8) in window pixels, (64, 64), less the view
    // origin. With x 8.6 that leaves 55.4, cut to 55; with y -4 it gives 68.
    EXPECT_EQ(Layer().GetSelectionOrigin(s, 0, 0), (POINT{64, 64}));
    EXPECT_EQ(Layer().GetSelectionOrigin(s, 8.6f, -4), (POINT{55, 68}));
}

TEST_F(PanelEditLayerTest, LabelAndGripHitsFollowTheMeasuredText)
{
    GetEditorSettings().m_showMeasurementsInPixels = false;
    CInstCustom& item = Item({12.5f, 4.5f, 2, 2});
    Layer().SelectItems({&item}, false);
    graphics::Bitmap bitmap(16, 16);
    graphics::Graphics graphics(bitmap);
    // The width is measured with the font, size and style of the drawn label, since a fixed number
    // would depend on the fonts installed. The two bounds keep the probes sensible: one pixel past
    // the text still lies inside the 160 wide label rectangle, so a miss there is owed to the
    // text's width.
    const float width = MeasureTextBox(graphics, "Mixer (12.5,4.5) sqr", "Arial", 1.2f * s, graphics::FontStyleBold,
                                       1000)
                            .Width;
    ASSERT_GT(width, 20);
    ASSERT_LT(width, 159);
    const RectF label = Layer().GetLabelRect(s); // (100, 24.8, 160, 11.2)
    const auto hitLabel = [&](float x, float y) {
        const POINT p = At(static_cast<int>(x), static_cast<int>(y));
        return Layer().HitLabel(p.x, p.y, s, graphics);
    };
    EXPECT_TRUE(hitLabel(label.X, 30));
    EXPECT_TRUE(hitLabel(label.X + width - 1, 30));
    EXPECT_FALSE(hitLabel(label.X + width + 1, 30));
    EXPECT_FALSE(hitLabel(label.X + 150, 30));
    EXPECT_FALSE(hitLabel(label.X, 36));

    const auto hitGrip = [&](int x, int y) {
        const POINT p = At(x, y);
        return Layer().HitGrip(p.x, p.y, s);
    };
    // The item's bottom right corner is (116, 52), and right and bottom edges of the grip are
    // exclusive, so 117 is the last x that hits.
    EXPECT_TRUE(hitGrip(114, 50)); // the grip is (114, 50, 4, 4)
    EXPECT_TRUE(hitGrip(117, 53));
    EXPECT_FALSE(hitGrip(118, 52));
    EXPECT_FALSE(hitGrip(113, 52));
}

// The rectangle joins the selected items and their label, is stretched to reach the panel less one
// grid unit on each side, and grows by a quarter unit. For the first item, 16..176 x 4.8..48 grows
// by 2 to 14..178 x 2.8..50, and the top is rounded to 3. Window coordinates and the view offset
// come on top.
TEST_F(PanelEditLayerTest, DirtyRectangleCoversItemsLabelAndMarginMarks)
{
    CInstCustom& inside = Item({2, 2, 6, 4});   // 16..64 x 16..48, label (16, 4.8, 160, 11.2)
    CInstCustom& outside = Item({30, 2, 2, 2}); // right of the panel: 240..256 x 16..32
    EXPECT_EQ(Layer().GetDirtyRect(s, 0, 0), (RECT{48 - 2, 56 - 2, 48 + 8 + 2, 56 + 8 + 2}))
        << "nothing selected: stretched to reach the inner panel";
    Layer().SelectItems({&inside}, false);
    EXPECT_EQ(Layer().GetDirtyRect(s, 0, 0), (RECT{48 + 14, 56 + 3, 48 + 178, 56 + 50}));
    EXPECT_EQ(Layer().GetDirtyRect(s, 8, -4), (RECT{48 + 6, 56 + 7, 48 + 170, 56 + 54}));
    Layer().SelectItems({&outside}, false);
    // The item begins at x 240, but the left side is stretched to 160 - 8 = 152 and then grown to
    // 150, so the margin mark at the panel's edge is repainted too. The right side follows the
    // label: 240 + 160 + 2 = 402.
    EXPECT_EQ(Layer().GetDirtyRect(s, 0, 0), (RECT{48 + 150, 56 + 3, 48 + 402, 56 + 34}));
    EXPECT_EQ(Layer().GetDirtyRect(24, 0, 0).left, Layer().PanelToWindow(0, 0, 24).x + 456 - 6)
        << "grown by a quarter grid unit at zoom 24";
}

TEST_F(PanelEditLayerTest, ReceiverGroupsAreSelectedTogetherAndReordered)
{
    CInstCustom& plain = Item({2, 2, 2, 2});
    CInstWirelessIn& first = m_rig.AddReceiverGroup("Knob", {{10, 2, 2, 2}, {13, 8, 2, 2}});
    const Items knobs = m_rig.GroupItems();
    CInstWirelessIn& second = m_rig.AddReceiverGroup("Fader", {{10, 6, 2, 2}});
    ASSERT_EQ(Layer().GetReceivers().size(), 2u);
    EXPECT_EQ(Layer().GetItems().size(), 4u);
    auto* transmitter = Layer().GetReceivers()[0].transmitter;
    ASSERT_NE(transmitter, nullptr);
    EXPECT_EQ(Layer().ReceiverAt(106, 66, s), (PanelReceiverEntry{&first, transmitter}));
    // This point lies inside the bounds of the Knob group, 80..120 x 16..80, but on none of its
    // items. The receiver whose item is under the point is returned.
    EXPECT_EQ(Layer().ReceiverAt(82, 50, s), (PanelReceiverEntry{&second, transmitter}));
    EXPECT_TRUE(Layer().ReceiverAt(20, 20, s).IsCleared());

    std::vector<RectF> rects;
    first.CollectGuiItemRects(rects);
    EXPECT_EQ(rects, (std::vector<RectF>{{10, 2, 2, 2}, {13, 8, 2, 2}}));
    RectF bounds;
    first.GetGuiItemsBounds(bounds);
    EXPECT_EQ(bounds, (RectF{10, 2, 5, 8}));

    const POINT onKnob = At(106, 66);
    ASSERT_TRUE(Layer().SelectReceiverItems(onKnob.x, onKnob.y, s));
    EXPECT_EQ(Layer().GetSelectedItems(), knobs);
    EXPECT_EQ(Layer().GetActiveReceiver().receiver, &first);
    // Both receivers hang on one transmitter. Moving the first to index 0 fixes the order before
    // the checks, so they do not depend on the order in which the rig connected them.
    Layer().GetActiveReceiver().MoveTo(0);
    ASSERT_EQ(transmitter->GetReceivers().front(), &first);
    EXPECT_TRUE(Layer().CanMoveReceiverDown());
    EXPECT_FALSE(Layer().CanMoveReceiverUp());
    Layer().GetActiveReceiver().MoveTo(1);
    EXPECT_FALSE(Layer().CanMoveReceiverDown());
    EXPECT_TRUE(Layer().CanMoveReceiverUp());

    // The dirty rectangle of one item of a group reaches over the whole group.
    Layer().SelectItems({knobs[0]}, false);
    EXPECT_EQ(Layer().GetDirtyRect(s, 0, 0).bottom, 56 + 80 + 2);

    const POINT onPlain = At(20, 20);
    EXPECT_FALSE(Layer().SelectReceiverItems(onPlain.x, onPlain.y, s));
    EXPECT_TRUE(Layer().GetActiveReceiver().IsCleared());
    EXPECT_FALSE(Layer().CanMoveReceiverDown());
    EXPECT_FALSE(Layer().CanMoveReceiverUp());
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{knobs[0]})) << "no group there: the selection stays";
    (void)plain;
}

// Moves are divided by the zoom and not snapped: (12, -4) pixels are 1.5 and -0.5 grid units.
// MoveItemsBy works on the items it is given, so b moves alone although a is selected as well.
TEST_F(PanelEditLayerTest, MovesAndResizesReachTheItems)
{
    CInstCustom& a = Item({2, 2, 6, 4});
    CInstCustom& b = Item({10, 2, 4, 4});
    Layer().SelectItems({&a, &b}, false);
    Layer().MoveSelectionBy(12, -4, s);
    EXPECT_EQ(Layer().GetItemArea(&a), (RectF{3.5f, 1.5f, 6, 4}));
    EXPECT_EQ(Layer().GetItemArea(&b), (RectF{11.5f, 1.5f, 4, 4}));
    Layer().MoveItemsBy({&b}, -28, 4, s);
    EXPECT_EQ(Layer().GetItemRect(&b, s), (RectF{64, 16, 32, 32}));
    EXPECT_EQ(Layer().GetItemRect(nullptr, s), (RectF{}));

    // A sub-module's panel on this panel is resized; a plain GUI Object is not.
    CInstModule& inner = m_rig.Panel().Builder().AddModule(20, 2, &m_rig.Module());
    auto& innerGui = static_cast<CInstModuleGui&>(m_rig.Panel().Builder().Create(16, 1, 1, &inner));
    m_rig.Panel().Link(m_rig.Panel().Gui(), 0, innerGui, 0);
    m_rig.Refresh();
    ASSERT_EQ(Layer().GetItems().size(), 3u);
    Layer().SelectItems({&innerGui}, false);
    Layer().SetSingleItemSize(40, 24, s);
    EXPECT_EQ(innerGui.GetPanelWidth(), 5);
    EXPECT_EQ(innerGui.GetPanelHeight(), 3);
    // A width of 7 pixels is less than one unit of 8, so the call changes nothing and the panel
    // stays 5 units wide.
    Layer().SetSingleItemSize(7, 24, s);
    EXPECT_EQ(innerGui.GetPanelWidth(), 5) << "less than one grid unit wide";
    Layer().SelectItems({&innerGui, &a}, false);
    Layer().SetSingleItemSize(80, 80, s);
    EXPECT_EQ(innerGui.GetPanelWidth(), 5) << "two items selected";
    Layer().SelectItems({&a}, false);
    Layer().SetSingleItemSize(80, 80, s);
    EXPECT_EQ(Layer().GetItemArea(&a), (RectF{3.5f, 1.5f, 6, 4}));
}

TEST_F(PanelEditLayerTest, SingleSelectedItemOnlyInsideTheDesign)
{
    CInstCustom& a = Item({2, 2, 6, 4});
    CInstCustom& b = Item({10, 2, 4, 4});
    EXPECT_TRUE(Layer().GetSingleSelectedItem().IsNull());
    Layer().SelectItems({&a}, false);
    EXPECT_EQ(Layer().GetSingleSelectedItem().GetComponent(), &a);
    Layer().SelectItems({&b}, true);
    EXPECT_TRUE(Layer().GetSingleSelectedItem().IsNull());
    // The list holds b twice and the panel's own GUI, which is not an item on the panel. The layer
    // filters both out, so callers may pass mixed lists.
    Layer().SetSelectedItems({&b, &b, &m_rig.Panel().Gui()});
    EXPECT_EQ(Layer().GetSelectedItems(), (Items{&b})) << "only items of the panel, once";
}

// Uses the editor that belongs to the window, not the rig's layer, because the window's modifier
// has to reach it. The session is declared before the window and so outlives it.
TEST_F(PanelEditLayerTest, ClearingTheControllersSelectionLetsGoOfThePanel)
{
    test::HeadlessSession session;
    CSchematicWnd window;
    window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
    CInstCustom& a = Item({2, 2, 6, 4});
    PanelEditLayer& layer = window.GetPanelEditor();
    layer.SetModule(m_rig.ModuleHandle());
    layer.SelectItems({&a}, false);
    window.GetModifier().ClearSelection(false);
    EXPECT_TRUE(layer.GetModule().IsNull());
    EXPECT_EQ(layer.GetSelectionCount(), 0);
    EXPECT_TRUE(layer.GetItems().empty());
    window.DestroyWindow();
}

} // namespace
} // namespace korvane
