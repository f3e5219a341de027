// The navigation strip and the editing controller: the two-way link, the path from the root module down to the
// module on screen, where the current cell lands, and the painting of the cells.
#include "editor/CSchematicModifier.h"
#include "editor/NavigatorStrip.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/window/HeadlessSession.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace korvane {
namespace {

// Drives the strip against a headless window system and checks it three ways: by its state after
// each call, by pixels of its snapshot, and by the draw calls of a single cell. The first fixture
// links the strip to a controller, which supplies the path; the later ones mostly hand paths to
// the strip directly. Cell width follows the strip's height and decides how many cells fit, so
// nearly every expected number comes from the size given at creation. A strip has to be created
// and its messages pumped before its pixels or present counts mean anything.
class NavigatorStripTest : public ::testing::Test {
protected:
    NavigatorStripTest()
    {
        // Two levels of nesting: the outer module lies in the root and the inner one in the outer,
        // so the path to the inner module has three entries.
        m_outer = &m_schematic.AddModule(2, 2);
        m_inner = &m_schematic.AddModule(3, 3, m_outer);
        m_schematic.Synth().m_pCurrentModule = m_inner;
        m_controller.SetSynth(&m_schematic.Synth());
        // Cells of 36 x 30: five on screen, the last one partly.
        m_strip.Create(nullptr, {0, 0, 150, 30}, WS_VISIBLE);
        // Handles the messages left by the creation, so the tests start from a settled window.
        System().PumpMessages();
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    // Takes a new snapshot at each call, so it shows the strip as it is now. Coordinates are strip
    // pixels; with 36-pixel cells and nothing scrolled, x = 18, 54 and 90 are the middles of cells
    // 0, 1 and 2.
    graphics::ARGB Pixel(int x, int y)
    {
        graphics::ARGB pixel = 0;
        m_strip.Snapshot()->GetPixel(x, y, &pixel);
        return pixel;
    }

    // Declared first and so destroyed last: the strip, the controller and the schematic all go
    // while the window system still exists.
    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    CInstModule* m_outer = nullptr;
    CInstModule* m_inner = nullptr;
    CSchematicModifier m_controller;
    NavigatorStrip m_strip;
};

TEST_F(NavigatorStripTest, TheControllerWalksFromTheRootToTheModuleOnScreen)
{
    // The path runs from the outside in and includes both the root and the module on screen.
    const std::vector<CInstModule*> path{&m_schematic.Root(), m_outer, m_inner};
    EXPECT_EQ(m_controller.GetPath(), path);
    // Attaching is enough to fill the strip: the path arrives with its last entry current. Three
    // cells take 108 of the 150 pixels, so the first cell shown stays 0.
    m_controller.AttachNavigator(&m_strip);
    EXPECT_EQ(m_strip.GetController(), &m_controller);
    EXPECT_EQ(m_strip.GetPath(), path);
    EXPECT_EQ(m_strip.GetCurrent(), 2);
    EXPECT_EQ(m_strip.GetVisibleCells(), 5);
    EXPECT_EQ(m_strip.GetFirst(), 0);
}

TEST_F(NavigatorStripTest, LinksGoBothWaysAndEitherSideLetsGo)
{
    NavigatorStrip other;
    other.Create(nullptr, {0, 100, 150, 130}, WS_VISIBLE);
    // The link is made from the strip's side here and from the controller's side below; both ways
    // must set both pointers.
    m_strip.SetController(&m_controller);
    EXPECT_EQ(m_controller.GetNavigator(), &m_strip);
    // A new strip replaces the old one, which is left with an empty path.
    m_controller.AttachNavigator(&other);
    EXPECT_EQ(m_controller.GetNavigator(), &other);
    EXPECT_EQ(other.GetController(), &m_controller);
    EXPECT_EQ(m_strip.GetController(), nullptr);
    EXPECT_TRUE(m_strip.GetPath().empty());
    // A strip taken by another controller leaves the first one.
    CSchematicModifier second;
    // Taking the strip over has to clear the first controller's pointer too, or two controllers
    // would hold the same strip.
    other.SetController(&second);
    EXPECT_EQ(m_controller.GetNavigator(), nullptr);
    EXPECT_EQ(second.GetNavigator(), &other);
    {
        // The controller dies first: at the end of this block its strip must be left without a
        // controller, not with a dangling pointer.
        CSchematicModifier shortLived;
        shortLived.AttachNavigator(&m_strip);
    }
    EXPECT_EQ(m_strip.GetController(), nullptr);
    {
        // The reverse order: the strip dies while attached, and the controller must forget it.
        NavigatorStrip shortLived;
        m_controller.AttachNavigator(&shortLived);
    }
    EXPECT_EQ(m_controller.GetNavigator(), nullptr);
    // A redraw with no strip attached has to get by without one; it would reach the destroyed
    // strip if the pointer had been kept.
    m_controller.Redraw(true);
}

TEST_F(NavigatorStripTest, TheCurrentCellIsTheLastFullyVisibleOne)
{
    // The same module nine times will do, as only positions matter here. Four whole cells fit into
    // 150 pixels (4 x 36 = 144), so position 7 needs first cell 7 - 3 = 4, position 4 needs 1, and
    // position 3 needs no scrolling.
    const std::vector<CInstModule*> path(9, m_inner);
    m_strip.SetPath(path, 7);
    EXPECT_EQ(m_strip.GetFirst(), 4);
    m_strip.SetPath(path, 3);
    EXPECT_EQ(m_strip.GetFirst(), 0);
    m_strip.SetPath(path, 4);
    EXPECT_EQ(m_strip.GetFirst(), 1);
}

TEST_F(NavigatorStripTest, CellsPaintWithTheCurrentOneLighterAndFramed)
{
    m_controller.AttachNavigator(&m_strip);
    // Makes the middle entry current although the controller's module on screen is the last one,
    // so the current cell has an ordinary cell on either side to compare with.
    m_strip.SetPath(m_controller.GetPath(), 1);
    System().PumpMessages();
    EXPECT_EQ(Pixel(18, 15), 0xFFD3D3D3u);
    // The controller has no window on screen: its visible area is empty, so the whole current cell lies under
    // the dimming of the view overlay (0x19808080 over 0xE6).
    const unsigned dimmed = 0xE6 + ((0x80 - 0xE6) * 0x19 + 127) / 255;
    // Worked out: (128 - 230) x 25 = -2550, plus 127 is -2423, divided by 255 and truncated is -9,
    // so 230 becomes 221. The tolerance of 3 leaves room for a different rounding in the blend.
    EXPECT_NEAR(static_cast<int>(Pixel(54, 15) & 0xFF), static_cast<int>(dimmed), 3);
    EXPECT_EQ(Pixel(54, 15) >> 24, 0xFFu);
    EXPECT_EQ(Pixel(90, 15), 0xFFD3D3D3u);
    // Right of the last cell: the strip's background.
    EXPECT_EQ(Pixel(130, 15), 0xFFCCCCCCu);
    // The current cell's frame: its left edge is not the cell's fill.
    int framed = 0;
    // Cell 1 begins at x = 36. One differing pixel among the first five is enough, so the frame's
    // exact width and colour are left open.
    for (int x = 36; x < 41; ++x)
        framed += Pixel(x, 15) != Pixel(54, 15);
    EXPECT_GT(framed, 0);

    // The controller's redraw paints the strip at once.
    const int presents = System().PresentCount();
    // No messages are pumped between the two counts, so the extra present can only come from the
    // redraw call itself.
    m_controller.Redraw(false);
    EXPECT_GT(System().PresentCount(), presents);
}

// A strip that logs its frame updates.
class LoggingStrip : public NavigatorStrip {
public:
    // Records the arguments and does not call the base version, so the log holds one entry per
    // call, in order: the pixel offset and whether an animation starts.
    void UpdateFrame(int offset, bool animationStart) override { m_frames.emplace_back(offset, animationStart); }
    std::vector<std::pair<int, bool>> m_frames;
};

class StripHistoryTest : public ::testing::Test {
protected:
    // The nine modules are siblings in the root, not nested. The paths built from them are
    // therefore plain visit histories, which the strip has to accept without checking any
    // parentage.
    StripHistoryTest()
    {
        for (int i = 0; i < 9; ++i)
            m_modules.push_back(&m_schematic.AddModule(2 + 6 * i, 2));
        // Cells of 36 x 30: five on screen, the last one partly.
        m_strip.Create(nullptr, {0, 0, 150, 30}, WS_VISIBLE);
        m_session.System().PumpMessages();
    }
    // Turns indices into m_modules into a path; an index must lie in 0 to 8, as there is no range
    // check.
    std::vector<CInstModule*> Path(std::initializer_list<int> indices)
    {
        std::vector<CInstModule*> path;
        for (int i : indices)
            path.push_back(m_modules[static_cast<std::size_t>(i)]);
        return path;
    }

    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    std::vector<CInstModule*> m_modules;
    LoggingStrip m_strip;
};

TEST_F(StripHistoryTest, VisitsKeepOrEraseTheForwardHistory)
{
    struct Case {
        const char* what;
        std::vector<int> path;
        int current;
        int visited;
        std::vector<int> expectedPath;
        int expectedCurrent;
    };
    // Each row gives the path, the current position, the visited module, then the expected path
    // and position. Visiting the entry right after the current one only moves the position; any
    // other module first drops what follows the current entry and is then appended: {0, 1, 2, 3}
    // at 0, visiting 5, gives {0, 5} at 1.
    const Case cases[] = {
        {"empty path: the module alone, current unchanged", {}, 0, 4, {4}, 0},
        {"at the end: appended", {0, 1}, 1, 2, {0, 1, 2}, 2},
        {"the next forward entry: kept whole", {0, 1, 2, 3}, 0, 1, {0, 1, 2, 3}, 1},
        {"another module: forward entries erased", {0, 1, 2, 3}, 0, 5, {0, 5}, 1},
        {"another module in the middle", {0, 1, 2, 3}, 1, 6, {0, 1, 6}, 2},
    };
    for (const Case& c : cases) {
        std::vector<CInstModule*> path;
        for (int i : c.path)
            path.push_back(m_modules[static_cast<std::size_t>(i)]);
        m_strip.SetPath(path, c.current);
        m_strip.Visit(m_modules[static_cast<std::size_t>(c.visited)], false);
        std::vector<CInstModule*> expected;
        for (int i : c.expectedPath)
            expected.push_back(m_modules[static_cast<std::size_t>(i)]);
        EXPECT_EQ(m_strip.GetPath(), expected) << c.what;
        EXPECT_EQ(m_strip.GetCurrent(), c.expectedCurrent) << c.what;
    }
}

TEST_F(StripHistoryTest, StepBackSetCurrentAndTruncate)
{
    m_strip.SetPath(Path({0, 1, 2, 3}), 0);
    // Already at the first entry, so stepping back must stay at 0 and not go to -1.
    m_strip.StepBack(true);
    EXPECT_EQ(m_strip.GetCurrent(), 0);

    struct Jump {
        int position;
        bool answer;
        int current;
    };
    // The rows run in order on one strip, each starting where the last one ended. The answer is
    // true only for a real change: -1 and 4 lie outside the four entries, and 0 and the second 2
    // are already current.
    const Jump jumps[] = {{-1, false, 0}, {4, false, 0}, {0, false, 0}, {3, true, 3}, {2, true, 2}, {2, false, 2}};
    for (const Jump& j : jumps) {
        EXPECT_EQ(m_strip.SetCurrent(j.position, false), j.answer) << j.position;
        EXPECT_EQ(m_strip.GetCurrent(), j.current) << j.position;
    }
    // With scroll an unchanged position still redraws.
    m_strip.m_frames.clear();
    EXPECT_FALSE(m_strip.SetCurrent(2, true));
    EXPECT_EQ(m_strip.m_frames, (std::vector<std::pair<int, bool>>{{0, false}}));

    // The argument is the number of entries to keep. Neither 0 nor the full length of 4 changes
    // anything; 1 keeps the first entry and pulls the current position back from 2 to 0.
    m_strip.Truncate(0);
    m_strip.Truncate(4);
    EXPECT_EQ(m_strip.GetPath().size(), 4u);
    m_strip.Truncate(1);
    EXPECT_EQ(m_strip.GetPath(), Path({0}));
    EXPECT_EQ(m_strip.GetCurrent(), 0);
    EXPECT_EQ(m_strip.GetFirst(), 0);

    // This strip has no window and no path, so even position 0 is out of range and the call must
    // answer false.
    LoggingStrip empty;
    EXPECT_FALSE(empty.SetCurrent(0, true));
}

TEST_F(StripHistoryTest, ReachingThePartlyVisibleCellScrollsOneCellWithAnimation)
{
    ASSERT_EQ(m_strip.GetCellWidth(), 36);
    ASSERT_EQ(m_strip.GetVisibleCells(), 5);
    // Position 3 is the last cell that fits whole, so the next visit lands on the fifth cell, of
    // which only 150 - 144 = 6 pixels show.
    m_strip.SetPath(Path({0, 1, 2, 3}), 3);
    ASSERT_EQ(m_strip.GetFirst(), 0);
    m_strip.m_frames.clear();
    const int presents = m_session.System().PresentCount();
    m_strip.Visit(m_modules[4], true);
    EXPECT_EQ(m_strip.GetCurrent(), 4);
    EXPECT_EQ(m_strip.GetFirst(), 1);
    // A cell of 36 x 30 moves one pixel a step (1080 / 6000 is below 1): the start, 36 steps, the final redraw.
    std::vector<std::pair<int, bool>> expected{{0, true}};
    for (int x = 0; x > -36; --x)
        expected.emplace_back(x, false);
    expected.emplace_back(0, false);
    EXPECT_EQ(m_strip.m_frames, expected);
    // Every step reached the screen, then the redraw.
    EXPECT_GE(m_session.System().PresentCount() - presents, 37);

    // Back to the first cell shown: one step to the right.
    m_strip.SetCurrent(1, true);
    m_strip.m_frames.clear();
    // Position 0 lies just left of the first cell shown, so the cells slide right: after the start
    // entry the offsets run from 0 up to 35, and the final redraw makes 38 entries.
    m_strip.StepBack(true);
    EXPECT_EQ(m_strip.GetFirst(), 0);
    ASSERT_EQ(m_strip.m_frames.size(), 38u);
    EXPECT_EQ(m_strip.m_frames[1], std::make_pair(0, false));
    EXPECT_EQ(m_strip.m_frames[36], std::make_pair(35, false));
}

TEST_F(StripHistoryTest, JumpsMoveTheFirstCellWithoutAnimation)
{
    m_strip.SetPath(Path({0, 1, 2, 3, 4, 5, 6, 7, 8}), 0);
    m_strip.m_frames.clear();
    // From 0 to 8 is no step to a neighbour, so there is a single redraw at offset 0. The target
    // becomes the last whole cell: 8 - 3 = 5.
    EXPECT_TRUE(m_strip.SetCurrent(8, true));
    EXPECT_EQ(m_strip.GetFirst(), 5);
    EXPECT_EQ(m_strip.m_frames, (std::vector<std::pair<int, bool>>{{0, false}}));
    // A jump to the left puts the target at the left edge, so the first cell is 2 itself.
    EXPECT_TRUE(m_strip.SetCurrent(2, true));
    EXPECT_EQ(m_strip.GetFirst(), 2);
    // A step to a neighbour off screen animates.
    m_strip.m_frames.clear();
    EXPECT_TRUE(m_strip.SetCurrent(1, true));
    EXPECT_EQ(m_strip.GetFirst(), 1);
    EXPECT_EQ(m_strip.m_frames.front(), std::make_pair(0, true));
}

TEST_F(StripHistoryTest, LargeCellsScrollInLargerSteps)
{
    LoggingStrip large;
    // Cells of 120 x 100: step 12000 / 6000 = 2.
    large.Create(nullptr, {0, 0, 300, 100}, WS_VISIBLE);
    m_session.System().PumpMessages();
    // 300 / 120 is 2.5: two whole cells and half of a third, so the visit to position 2 below has
    // to scroll.
    ASSERT_EQ(large.GetVisibleCells(), 3);
    large.SetPath(Path({0, 1}), 1);
    large.m_frames.clear();
    large.Visit(m_modules[2], true);
    // One start entry, 120 / 2 = 60 steps and the final redraw. Entry 1 has offset 0, so entry k
    // has -2 x (k - 1), and entry 60 has -118.
    ASSERT_EQ(large.m_frames.size(), 62u);
    EXPECT_EQ(large.m_frames[2], std::make_pair(-2, false));
    EXPECT_EQ(large.m_frames[60], std::make_pair(-118, false));
}

class StripDrawingTest : public ::testing::Test {
protected:
    StripDrawingTest() { m_schematic.Synth().m_pCurrentModule = &m_schematic.Root(); }
    // A strip whose cells are as wide as asked, the height giving trunc(1.2 x height) = width.
    void MakeStrip(int width, int height)
    {
        // The width is that of the whole strip; the cells get theirs from the height, so 150 x 30
        // gives cells 36 wide and 150 x 100 gives cells 120 wide.
        m_strip.Create(nullptr, {0, 0, width, height}, WS_VISIBLE);
        m_session.System().PumpMessages();
    }
    graphics::ARGB Pixel(int x, int y)
    {
        graphics::ARGB pixel = 0;
        m_strip.Snapshot()->GetPixel(x, y, &pixel);
        return pixel;
    }
    int CountPixels(graphics::ARGB colour, int left, int right)
    {
        const auto snapshot = m_strip.Snapshot();
        int count = 0;
        for (int y = 0; y < snapshot->GetHeight(); ++y) {
            for (int x = left; x < right; ++x) {
                graphics::ARGB pixel = 0;
                snapshot->GetPixel(x, y, &pixel);
                count += pixel == colour;
            }
        }
        return count;
    }
    // The calls of one cell drawn on a recorder.
    std::vector<std::string> RecordCell(CInstModule* module, bool current, graphics::RectF child = {})
    {
        graphics::GraphicsRecorder recorder;
        graphics::Graphics graphics(recorder);
        // The cell is drawn at offset 0, which is why the expected fills start at 0, 0. Its size
        // comes from the strip, so MakeStrip has to run first.
        m_strip.DrawCell(graphics, module, 0, child, current);
        return recorder.Lines();
    }
    // A substring search, so a test can name only the part of a call it cares about, such as a
    // brush colour, and leave the coordinates open.
    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    NavigatorStrip m_strip;
};

TEST_F(StripDrawingTest, AnEmptySchematicShowsItsTextByCellWidth)
{
    struct Case {
        int height;
        int cellWidth;
        const char* text;
    };
    // The cell widths are 1.2 times the heights, truncated: 84 gives 100.8 and so 100, 42 gives
    // 50.4 and so 50. A null text means the cell is too narrow for either wording.
    const Case cases[] = {{100, 120, "<empty schematic>"}, {84, 100, "<empty>"}, {42, 50, nullptr}};
    for (const Case& c : cases) {
        test::HeadlessSession session;
        test::SchematicBuilder schematic;
        NavigatorStrip strip;
        strip.Create(nullptr, {0, 0, 400, c.height}, WS_VISIBLE);
        session.System().PumpMessages();
        ASSERT_EQ(strip.GetCellWidth(), c.cellWidth);
        strip.SetPath({&schematic.Root()}, 0);
        session.System().PumpMessages();
        // The grey text in a band around the cell's middle; its width tells the two texts apart.
        const auto snapshot = strip.Snapshot();
        // Starting values beyond any real column: if no text pixel is found, rightmost stays -1,
        // which is what the narrow cell expects.
        int leftmost = 1000;
        int rightmost = -1;
        for (int y = c.height / 2 - 5; y < c.height / 2 + 5; ++y) {
            for (int x = 4; x < c.cellWidth - 4; ++x) {
                graphics::ARGB pixel = 0;
                snapshot->GetPixel(x, y, &pixel);
                const unsigned grey = pixel & 0xFF;
                // Multiplying by 0x010101 repeats the blue byte in all three channels, so only
                // opaque neutral greys match. The limit of 0xD0 leaves out the cell fills 0xD3 and
                // 0xE6; the strip's darker background 0xCC lies outside the scanned columns.
                if (pixel == (0xFF000000u | grey * 0x010101u) && grey < 0xD0) {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            }
        }
        if (!c.text) {
            EXPECT_EQ(rightmost, -1) << c.cellWidth;
            continue;
        }
        ASSERT_GE(rightmost, 0) << c.text;
        const int width = rightmost - leftmost + 1;
        // Centred in the cell.
        EXPECT_NEAR((leftmost + rightmost) / 2.0, c.cellWidth / 2.0, 3.0) << c.text;
        if (c.cellWidth == 120)
            EXPECT_GT(width, 70) << c.text;
        else
            EXPECT_LT(width, 50) << c.text;
    }
}

TEST_F(StripDrawingTest, ScrollButtonsShowExactlyWhenCellsLieBeyondAnEdge)
{
    MakeStrip(150, 30);
    CInstModule* leaf = &m_schematic.AddModule(2, 2);
    struct Case {
        int n;
        int position;
        int first;
        bool left;
        bool right;
    };
    // Four cells take 144 of 150 pixels and need no button; a fifth is cut off and brings the
    // right one. With nine cells, position 7 leaves cell 8 cut off on the right, while position 8
    // shows cells 5 to 8 whole and leaves only the left button.
    const Case cases[] = {
        {3, 0, 0, false, false}, {4, 3, 0, false, false}, {5, 0, 0, false, true},
        {9, 7, 4, true, true},   {9, 8, 5, true, false},
    };
    // The arrows' shafts: blue pixels of the bitmaps drawn at their places.
    constexpr graphics::ARGB kArrowBlue = 0xFF2F64C8;
    for (const Case& c : cases) {
        m_strip.SetPath(std::vector<CInstModule*>(static_cast<std::size_t>(c.n), leaf), c.position);
        m_session.System().PumpMessages();
        EXPECT_EQ(m_strip.GetFirst(), c.first);
        EXPECT_EQ(Pixel(9, 30 - 9) == kArrowBlue, c.left) << c.n << " at " << c.position;
        EXPECT_EQ(Pixel(150 - 12, 30 - 9) == kArrowBlue, c.right) << c.n << " at " << c.position;
        // The buttons' discs.
        EXPECT_EQ(Pixel(1, 30 - 10) == 0xFFE6E6E6u, c.left) << c.n << " at " << c.position;
    }
}

TEST_F(StripDrawingTest, CellsCarryTheirNameTabBookmarkAndMarker)
{
    MakeStrip(150, 100);
    CSchematicModifier controller;
    controller.SetSynth(&m_schematic.Synth());
    controller.AttachNavigator(&m_strip);
    CInstModule& inner = m_schematic.AddModule(10, 10);
    inner.SetCaption("Filter");

    // The last argument is the child block's rectangle within the cell, which the marker is drawn
    // around.
    auto lines = RecordCell(&m_schematic.Root(), true, {10.0f, 10.0f, 8.0f, 6.0f});
    EXPECT_TRUE(Has(lines, "FillRectangle(SolidBrush(0xFFE6E6E6), 0, 0, 120, 100)"));
    EXPECT_TRUE(Has(lines, "\"Top\""));
    EXPECT_TRUE(Has(lines, "LinearGradientBrush"));
    // The marker: a pale disc around the child block and a line to the cell's right edge.
    EXPECT_TRUE(Has(lines, "FillEllipse(SolidBrush(0x60FFFFFF)"));
    EXPECT_TRUE(Has(lines, "DrawRectangle(Pen(0x4B4078FF"));

    lines = RecordCell(&inner, false);
    EXPECT_TRUE(Has(lines, "FillRectangle(SolidBrush(0xFFD3D3D3), 0, 0, 120, 100)"));
    EXPECT_TRUE(Has(lines, "\"Filter\""));
    EXPECT_FALSE(Has(lines, "0x60FFFFFF"));
    EXPECT_FALSE(Has(lines, "0x4B4078FF"));

    struct Label {
        int number;
        bool shown;
    };
    // The numbers passed to SetBookmark are 112, 135 and 136. The first two are labelled F1 and
    // F24; the third is past the labelled range and must draw no label.
    for (const Label& label : {Label{1, true}, Label{24, true}, Label{25, false}}) {
        controller.SetBookmark(111 + label.number, ComponentHandle(&inner));
        lines = RecordCell(&inner, false);
        // The quotes belong to the searched text, so F2 cannot be found inside F24.
        EXPECT_EQ(Has(lines, "\"F" + std::to_string(label.number) + "\""), label.shown) << label.number;
        // Each round starts with no bookmark on the module, so a label found belongs to the number
        // just set.
        controller.RemoveBookmarks(ComponentHandle(&inner));
    }

    // Without a caption: no tab and no name, but the label at the height of "Test".
    inner.SetCaption("");
    controller.SetBookmark(113, ComponentHandle(&inner));
    lines = RecordCell(&inner, false);
    EXPECT_FALSE(Has(lines, "LinearGradientBrush"));
    EXPECT_TRUE(Has(lines, "\"F2\""));
}

TEST_F(StripDrawingTest, ARefreshOfTheCurrentCellLeavesTheOthers)
{
    MakeStrip(150, 30);
    CInstModule* a = &m_schematic.AddModule(2, 2);
    CInstModule* b = &m_schematic.AddModule(12, 2);
    m_strip.SetPath({&m_schematic.Root(), a, b}, 1);
    m_session.System().PumpMessages();
    EXPECT_EQ(Pixel(54, 15), 0xFFE6E6E6u);
    EXPECT_EQ(Pixel(90, 15), 0xFFD3D3D3u);
    // Without scroll the call moves the position but repaints nothing, which leaves the old
    // picture in place for the partial refresh to be measured against.
    m_strip.SetCurrent(2, false);
    m_strip.Refresh(true);
    EXPECT_EQ(Pixel(90, 15), 0xFFE6E6E6u);
    // The old current cell keeps its picture until the whole strip paints.
    EXPECT_EQ(Pixel(54, 15), 0xFFE6E6E6u);
    m_strip.Refresh(false);
    EXPECT_EQ(Pixel(54, 15), 0xFFD3D3D3u);
    // A current cell off screen is not painted.
    m_strip.SetPath(std::vector<CInstModule*>(9, a), 8);
    // Position 8 has put the first cell at 5, and a change without scroll leaves it there, so cell
    // 0 is now current but left of the visible part.
    m_strip.SetCurrent(0, false);
    // Counted after the path changes, so only a present made by the refresh itself could raise it.
    const int presents = m_session.System().PresentCount();
    m_strip.Refresh(true);
    EXPECT_EQ(m_session.System().PresentCount(), presents);
}

} // namespace
} // namespace korvane
