// The front-panel editing overlay drawn over a real panel: recorded pens, colours, dash styles and geometry of the
// item frames, the grip, the receiver frames, the selection frame and label, the panel frame and edge lines, the
// margin marks and the edge grips, worked out by hand at zoom 8; and a few pixels of the drawn overlay.
#include "editor/PanelEditOverlay.h"

#include "components/gui/CInstModuleGui.h"
#include "editor/EditorDrawing.h"
#include "editor/PanelEditLayer.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "support/DrawingRig.h"
#include "support/PanelEditRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane {
namespace {

using graphics::Graphics;
using graphics::Pen;
using graphics::RectF;
using Lines = std::vector<std::string>;

// Records the drawing calls of the panel overlay as lines of text and compares them with lines
// recorded from hand-written calls. Overlay draws the rig's panel into a recorder,
// DrawingRig::Expected does the same for the expected calls, and ContainsRun looks for one within
// the other. Positions inside the panel are panel-local pixels at zoom 8, since the overlay first
// moves the origin to the panel's corner. Clipping is checked by where a line stands between the
// clip to the panel and its restoring, and the last test checks real pixels instead.
constexpr float s = test::PanelEditRig::kZoom;

// The run of lines appears in the lines, one after the other.
bool ContainsRun(const Lines& lines, const Lines& run)
{
    // The run must appear unbroken and in the same order, so a changed pen, a changed number or an
    // extra call in between makes the match fail.
    return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

// The line of the clip to the panel area (0, 0, 160, 96).
const std::string& PanelClipLine()
{
    // The expected line is recorded once and kept in a static, so the returned reference stays
    // valid for the whole run and its text follows the recorder's own format.
    static const Lines line = test::DrawingRig::Expected(
        [](Graphics& g) { g.SetClip(RectF{0, 0, 160, 96}, graphics::CombineModeIntersect); });
    return line.front();
}

// The first clip change after the clip to the panel: the saved clip put back.
Lines::const_iterator ClipRestored(const Lines& lines)
{
    // The panel clip must be among the lines, because the search goes on from the line after it.
    const auto clip = std::find(lines.begin(), lines.end(), PanelClipLine());
    return std::find_if(clip + 1, lines.end(), [](const std::string& line) { return line.starts_with("SetClip("); });
}

// Counts lines, not occurrences: a line that contains the part twice counts once. Colour codes
// serve as the part, as they tell the kinds of strokes apart.
int CountContaining(const Lines& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

Pen MakePen(graphics::ARGB colour, float width, int dash = graphics::DashStyleSolid)
{
    Pen pen(colour, width);
    pen.SetDashStyle(dash);
    return pen;
}

// Saves the shared settings before switching the label to grid units, so the expected texts end in
// "sqr" whatever was set before, and puts the saved settings back at the end.
class PanelEditOverlayTest : public ::testing::Test {
protected:
    PanelEditOverlayTest() : m_saved(GetEditorSettings()) { GetEditorSettings().m_showMeasurementsInPixels = false; }
    ~PanelEditOverlayTest() override { GetEditorSettings() = m_saved; }

    PanelEditLayer& Layer() { return m_rig.Layer(); }
    CInstCustom& Item(RectF area) { return m_rig.AddItem(area); }
    // The overlay drawn with the view origin at (0, 0).
    Lines Overlay()
    {
        graphics::GraphicsRecorder recorder;
        Graphics graphics(recorder);
        Layer().DrawOverlay(graphics, s, 0, 0);
        return recorder.Lines();
    }
    // The frame of an item that is not selected, as the overlay draws it.
    static Lines DashedFrame(RectF r)
    {
        return test::DrawingRig::Expected([&](Graphics& g) {
            const QualityScope quality(g);
            const Pen pen = MakePen(0x64FFFFFF, 1.5f, graphics::DashStyleDash);
            DrawRoundedBox(g, &pen, r.X, r.Y, r.Width, r.Height, s);
        });
    }

    EditorSettings m_saved;
    test::PanelEditRig m_rig;
};

TEST_F(PanelEditOverlayTest, NothingSelectedShowsDashedFramesAndThePanelFrame)
{
    Item({2, 2, 6, 4});
    Item({10, 2, 4, 4});
    const Lines lines = Overlay();
    ASSERT_FALSE(lines.empty());
    // The panel's origin (48, 56) in window pixels stands at the graphics' origin less the view origin.
    EXPECT_EQ(lines.front(), "TranslateTransform(48, 56, 0)");
    // The move of the origin is undone by the opposite one as the last call, so the caller's
    // graphics is left where it was.
    EXPECT_EQ(lines.back(), "TranslateTransform(-48, -56, 0)");
    EXPECT_TRUE(ContainsRun(lines, DashedFrame({16, 16, 48, 32})));
    EXPECT_TRUE(ContainsRun(lines, DashedFrame({80, 16, 32, 32})));
    EXPECT_EQ(CountContaining(lines, "DrawString"), 0);
    EXPECT_EQ(CountContaining(lines, "0x96FFFFFF"), 0) << "no selection frame";
    EXPECT_EQ(CountContaining(lines, "0xFFFFFFFF"), 0) << "no selected frame";
    EXPECT_EQ(CountContaining(lines, "0x964064FA"), 0) << "no grip";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), PanelClipLine()), 1) << "items clipped to the panel";
    // The panel frame covers the band of 0.25s just outside the panel; all four edges stick, so no edge lines.
    EXPECT_EQ(CountContaining(lines, "DrawRectangle(Pen(0x5A404040, 2), -1, -1, 162, 98)"), 1);
    EXPECT_EQ(CountContaining(lines, "0xC8404040"), 0);
    // Four grip ticks on each of four edges give 16 lines.
    EXPECT_EQ(CountContaining(lines, "Pen(0xE6FFFFFF, 1)"), 16);
}

TEST_F(PanelEditOverlayTest, OneSelectedItemHasTheGripSeveralHaveTheSelectionFrame)
{
    CInstCustom& a = Item({2, 2, 6, 4}); // 16, 16, 48, 32
    CInstCustom& b = Item({10, 2, 4, 4});
    Layer().SelectItems({&a}, false);
    // The grip follows the rounded bottom right corner at (64, 48). Its arc of 8 x 8 pixels runs
    // from (64, 44) to (60, 48), and a short straight piece at either end reaches to 8/3 pixels
    // past the arc's box edge. It has to come directly after the item's frame, since both are in
    // one run.
    const Lines single = test::DrawingRig::Expected([](Graphics& g) {
        const QualityScope quality(g);
        const Pen frame = MakePen(0xFFFFFFFF, 2);
        DrawRoundedBox(g, &frame, 16, 16, 48, 32, 8);
        graphics::GraphicsPath path;
        path.AddLine(64, 40 + 8.0f / 3, 64, 44);
        path.AddArc(56, 40, 8, 8, 0, 90);
        path.AddLine(60, 48, 56 + 8.0f / 3, 48);
        const Pen grip = MakePen(0x964064FA, 2);
        g.DrawPath(&grip, &path);
    });
    Lines lines = Overlay();
    EXPECT_TRUE(ContainsRun(lines, single));
    EXPECT_TRUE(ContainsRun(lines, DashedFrame({80, 16, 32, 32})));
    EXPECT_EQ(CountContaining(lines, "0x96FFFFFF"), 0);

    Layer().SelectItems({&b}, true);
    lines = Overlay();
    EXPECT_EQ(CountContaining(lines, "0x964064FA"), 0) << "the grip goes with a second item";
    // The pen's width is part of the search text, so the white label text, which has the same
    // colour but no pen, is not counted.
    EXPECT_EQ(CountContaining(lines, "Pen(0xFFFFFFFF, 2)"), 2);
    // The dashed frame encloses both items: x from 16 to 112 and y from 16 to 48, which makes 96 x
    // 32.
    const Lines selection = test::DrawingRig::Expected([](Graphics& g) {
        const Pen pen = MakePen(0x96FFFFFF, 1.6f, graphics::DashStyleDash);
        DrawRoundedBox(g, &pen, 16, 16, 96, 32, 8);
    });
    EXPECT_TRUE(ContainsRun(lines, selection));
}

TEST_F(PanelEditOverlayTest, TheLabelIsDrawnWithItsShadowInsideThePanelClip)
{
    CInstCustom& item = Item({12.5f, 4.5f, 2, 2}); // label (100, 24.8, 160, 11.2)
    Layer().SelectItems({&item}, false);
    // The shadow is the same text one pixel lower and has to be drawn first, or it would cover the
    // white text. The label's top is the item's top less its height: 36 - 11.2 = 24.8.
    const Lines label = test::DrawingRig::Expected([](Graphics& g) {
        const RectF at{100, 36 - 1.4f * 8, 160, 1.4f * 8};
        const RectF shadow{at.X, at.Y + 1, at.Width, at.Height};
        DrawTextBox(g, "Mixer (12.5,4.5) sqr", "Arial", 1.2f * 8, 0xFF404040, 0, 1, shadow, graphics::FontStyleBold,
                    true);
        DrawTextBox(g, "Mixer (12.5,4.5) sqr", "Arial", 1.2f * 8, 0xFFFFFFFF, 0, 1, at, graphics::FontStyleBold, true);
    });
    const Lines lines = Overlay();
    const auto labelAt = std::search(lines.begin(), lines.end(), label.begin(), label.end());
    ASSERT_NE(labelAt, lines.end());
    const auto clip = std::find(lines.begin(), lines.end(), PanelClipLine());
    EXPECT_LT(clip, labelAt);
    EXPECT_LT(labelAt, ClipRestored(lines)) << "the clip is restored after the label";
}

// An edge that does not stick to its block gets a line. Edge 0 still sticks after the panel is
// made smaller, and the left line is the one that is missing.
TEST_F(PanelEditOverlayTest, EdgeLinesOnlyOnEdgesThatDoNotStick)
{
    m_rig.Panel().Gui().SetPanelRect(1, 2, 16, 10, true);
    const ComponentHandle module = m_rig.ModuleHandle();
    ASSERT_TRUE(module.IsPanelEdgeStuck(0));
    ASSERT_FALSE(module.IsPanelEdgeStuck(1));
    ASSERT_FALSE(module.IsPanelEdgeStuck(2));
    ASSERT_FALSE(module.IsPanelEdgeStuck(3));
    // The panel is 128 x 80 pixels; F = (-2, -2, 132, 84), lines 1 pixel inside F's edges.
    const Lines expected = test::DrawingRig::Expected([](Graphics& g) {
        const Pen pen = MakePen(0xC8404040, 2);
        g.DrawLine(&pen, -2, -1, 130, -1);
        g.DrawLine(&pen, 129, -2, 129, 82);
        g.DrawLine(&pen, -2, 81, 130, 81);
    });
    const Lines lines = Overlay();
    EXPECT_TRUE(ContainsRun(lines, expected));
    EXPECT_EQ(CountContaining(lines, "0xC8404040"), 3);
    EXPECT_EQ(CountContaining(lines, "Pen(0xE6FFFFFF, 1)"), 16) << "grips on every edge";
}

// An item wholly outside the panel gets a stroke beside the edge it lies beyond, or two strokes
// when it lies beyond a corner. The stroke spans the item's extent, held within the panel and at
// least one grid unit long. An item that overlaps the panel even partly gets none.
TEST_F(PanelEditOverlayTest, MarginMarksForItemsOutsideThePanel)
{
    const RectF P{0, 0, 160, 96};
    struct Case {
        const char* what;
        RectF item;
        std::vector<OverlayStroke> marks;
    } cases[] = {
        {"left, level with the middle", {-32, 40, 16, 16}, {{{-1, 40}, {-1, 56}}}},
        {"left, reaching beyond the top", {-32, -8, 16, 16}, {{{-1, 0}, {-1, 8}}}},
        {"left and above", {-32, -32, 16, 16}, {{{-1, 0}, {-1, 8}}, {{0, -1}, {8, -1}}}},
        {"left and below", {-32, 112, 16, 16}, {{{-1, 96}, {-1, 88}}, {{0, 97}, {8, 97}}}},
        {"right", {176, 40, 16, 16}, {{{161, 40}, {161, 56}}}},
        {"right and above", {176, -32, 16, 16}, {{{161, 0}, {161, 8}}, {{152, -1}, {160, -1}}}},
        {"below", {40, 112, 16, 16}, {{{40, 97}, {56, 97}}}},
        {"below, near the right corner", {156, 112, 2, 4}, {{{152, 97}, {158, 97}}}},
        {"above", {40, -32, 16, 16}, {{{40, -1}, {56, -1}}}},
        {"straddling the left edge", {-8, 40, 16, 16}, {}},
        {"inside", {16, 16, 48, 32}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelMarginMarks(c.item, P, s), c.marks) << c.what;

    // In pixels this is -32..-16 x 40..56, the first case of the table. The mark lies at x = -1,
    // outside the panel, and would vanish if it were drawn before the clip is restored.
    Item({-4, 5, 2, 2});
    const Lines lines = Overlay();
    const Lines mark = test::DrawingRig::Expected([](Graphics& g) {
        const Pen pen = MakePen(0xFFFF0000, 2);
        g.DrawLine(&pen, -1, 40, -1, 56);
    });
    const auto at = std::search(lines.begin(), lines.end(), mark.begin(), mark.end());
    ASSERT_NE(at, lines.end());
    EXPECT_LT(ClipRestored(lines), at) << "margin marks are not clipped to the panel";
}

TEST_F(PanelEditOverlayTest, EdgeGripsAreFourTicksAcrossTheMiddleOfEachEdge)
{
    // The ticks come in fours: left, right, top, bottom. They stand 2 pixels apart around the
    // middle, so for the centre y 48 they are at 45, 47, 49 and 51. Those on the right and bottom
    // are 3 pixels long, the others 2.
    const std::vector<OverlayStroke> ticks = PanelEdgeGripTicks({-2, -2, 164, 100}, s);
    ASSERT_EQ(ticks.size(), 16u);
    EXPECT_EQ(ticks[0], (OverlayStroke{{-2, 45}, {0, 45}}));
    EXPECT_EQ(ticks[3], (OverlayStroke{{-2, 51}, {0, 51}}));
    EXPECT_EQ(ticks[5], (OverlayStroke{{159, 47}, {162, 47}}));
    EXPECT_EQ(ticks[8], (OverlayStroke{{77, -2}, {77, 0}}));
    EXPECT_EQ(ticks[15], (OverlayStroke{{83, 95}, {83, 98}}));

    const Lines lines = Overlay();
    // The ticks are clipped to the panel with its frame band, and the clip must be set before the
    // first tick is drawn.
    const Lines grips = test::DrawingRig::Expected([](Graphics& g) {
        g.SetSmoothingMode(graphics::SmoothingModeAntiAlias);
        g.SetClip(RectF{-2, -2, 164, 100}, graphics::CombineModeIntersect);
        const Pen pen = MakePen(0xE6FFFFFF, 1);
        g.DrawLine(&pen, -2, 45, 0, 45);
    });
    EXPECT_TRUE(ContainsRun(lines, grips));
}

TEST_F(PanelEditOverlayTest, ReceiverGroupsOfSeveralItemsGetADottedFrame)
{
    m_rig.AddReceiverGroup("Knob", {{10, 2, 2, 2}, {13, 8, 2, 2}});
    m_rig.AddReceiverGroup("Fader", {{2, 2, 2, 2}});
    // The frame is the union of the group's items: x from 10 to 15 and y from 2 to 10 units, so
    // 80, 16, 40, 64 in pixels.
    const Lines frame = test::DrawingRig::Expected([](Graphics& g) {
        const QualityScope quality(g);
        const Pen pen = MakePen(0x4BFFFFFF, 1.5f, graphics::DashStyleDot);
        DrawRoundedBox(g, &pen, 80, 16, 40, 64, 8);
    });
    const Lines lines = Overlay();
    EXPECT_TRUE(ContainsRun(lines, frame));
    EXPECT_EQ(CountContaining(lines, "0x4BFFFFFF"), 1) << "a group of one item has no frame";
}

TEST_F(PanelEditOverlayTest, NothingWithoutAModule)
{
    Item({2, 2, 6, 4});
    Layer().SetModule(ComponentHandle());
    // Not even the move of the origin may be recorded, so the overlay has to return before it
    // touches the graphics.
    EXPECT_TRUE(Overlay().empty());
}

TEST_F(PanelEditOverlayTest, PixelsOfMarksFramesAndTheClip)
{
    // A selected item across the panel's right edge and one wholly left of the panel; the picture's origin is the
    // window point (8, 16), so panel-local (x, y) lands on pixel (x + 40, y + 40).
    CInstCustom& across = Item({18, 5, 4, 2}); // 144..176 x 40..56: its frame is cut at the panel edge (160)
    Item({-4, 5, 2, 2});                        // -32..-16 x 40..56: a red stroke at x = -1
    Layer().SelectItems({&across}, false);
    graphics::Bitmap bitmap(240, 180);
    Graphics graphics(bitmap);
    // An opaque black ground makes the half-transparent frame band show up as a colour that is
    // neither black nor the red of the mark.
    graphics.Clear(0xFF000000);
    Layer().DrawOverlay(graphics, s, 8, 16);
    const auto pixel = [&](int x, int y) {
        graphics::ARGB colour = 0;
        bitmap.GetPixel(x + 40, y + 40, &colour);
        return colour;
    };
    // The mark's pen covers x -2..0 and y 40..56. Row 42 is inside it but above the first grip
    // tick at 45, so the tick cannot colour this pixel.
    EXPECT_EQ(pixel(-2, 42), 0xFFFF0000u) << "the margin mark, outside the panel";
    EXPECT_NE(pixel(-2, 20), 0xFFFF0000u) << "no mark beside the panel away from the item";
    EXPECT_NE(pixel(-2, 20), 0xFF000000u) << "the panel frame's band";
    EXPECT_EQ(pixel(150, 40), 0xFFFFFFFFu) << "the selected frame inside the panel";
    // Column 170 lies on the item's top edge but past the panel's right edge at 160 and its 2
    // pixel band, so black here means the clip cut the frame.
    EXPECT_EQ(pixel(170, 40), 0xFF000000u) << "the frame outside the panel is clipped";
}

} // namespace
} // namespace korvane
