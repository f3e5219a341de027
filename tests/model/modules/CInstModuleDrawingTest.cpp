// The module's block on its parent's schematic: geometry, what is drawn in which order, the panel and its clip,
// the marks the plain drawing leaves out, the properties badge's variants and the input labels.
#include "platform/EditorSettings.h"
#include "engine/CSynth.h"
#include "model/modules/CInstAllIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "support/Canvas.h"
#include "support/TestComponent.h"
#include "support/TestPanelGui.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::test;
using graphics::GraphicsRecorder;
using graphics::RectF;

namespace {

// Draws modules into a recorder that turns each graphics call into a line of text, so that order,
// colours and coordinates can be compared without rendering.
class CInstModuleDrawingTest : public ::testing::Test {
protected:
    // The setting is shared by the whole test program and the badge cases change it, so it is put
    // back even when a test fails halfway.
    void TearDown() override { GetEditorSettings().m_autoCloseProperties = true; }

    // The fixture owns the panel and the module gets a raw pointer. A properties panel counts as
    // shown straight away, so tests that want it hidden reset m_pShownPanel; tests with a front
    // panel set that pointer themselves.
    TestPanelGui& Panel(CInstModule& module, bool properties)
    {
        m_panels.push_back(std::make_unique<TestPanelGui>(m_schematic, module, properties));
        module.SetModuleGui(m_panels.back().get());
        return *m_panels.back();
    }

    // A new recorder for each call keeps the lines of two drawings apart. Passing drawAt draws the
    // module as dragged to that component's position.
    std::vector<std::string> Draw(CInstModule& module, float zoom, CInstCustom* drawAt = nullptr,
                                  const RectF* clip = nullptr)
    {
        GraphicsRecorder recorder;
        graphics::Graphics g(recorder);
        module.Draw(&g, zoom, drawAt, clip);
        return recorder.Lines();
    }

    SchematicBuilder m_schematic;
    // Declared after m_schematic and so destroyed before it: a panel does not outlive the
    // schematic it was built on.
    std::vector<std::unique_ptr<TestPanelGui>> m_panels;
};

bool Contains(const std::string& line, const std::string& part)
{
    return line.find(part) != std::string::npos;
}

// The index of the first line holding the text; the line count when none does.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& part)
{
    // A miss gives lines.size(), so a caller that uses the result as a subscript must be sure that
    // the text is present.
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return Contains(l, part); }) -
           lines.begin();
}

std::size_t CountOf(const std::vector<std::string>& lines, const std::string& part)
{
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return Contains(l, part); });
}

// This and the next four are the beginnings of recorded lines. They stop after the colour, so they
// match wherever the shape is drawn.
constexpr const char* kBody = "FillPath(SolidBrush(0x80808080)";
constexpr const char* kPanel = "DrawRectangle(Pen(0xFF123456";
constexpr const char* kBadge = "FillEllipse(SolidBrush(0xFF878787)";
constexpr const char* kBadgeOutline = "DrawEllipse(Pen(0xFF606060";
// The FF keeps this to opaque arcs. The sync mark is also made of arcs, but with 0x80FFFFFF, and
// must not be counted here.
constexpr const char* kWirelessIcon = "DrawArc(Pen(0xFF";

TEST_F(CInstModuleDrawingTest, ScreenRectAndHitTestSpanOneColumnBesideTheBody)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    module.m_height = 4;
    int left = 0, top = 0, width = 0, height = 0;
    // At zoom 8 the rectangle runs from column 8 to column 16, while the body covers columns 9 to
    // 15. The extra column on either side is what the test name refers to.
    module.GetScreenRect(left, top, width, height, 8.0f);
    EXPECT_EQ(std::vector<int>({left, top, width, height}), std::vector<int>({64, 40, 64, 32}));
    EXPECT_TRUE(module.HitTest(64, 40, 8.0f));
    EXPECT_FALSE(module.HitTest(63, 40, 8.0f));
    // The far edges belong to the module: 64 + 64 = 128 and 40 + 32 = 72 still hit, and one pixel
    // further down misses.
    EXPECT_TRUE(module.HitTest(128, 72, 8.0f));
    EXPECT_FALSE(module.HitTest(128, 73, 8.0f));
}

TEST_F(CInstModuleDrawingTest, SelectionFrameOutlinesTheBodyInGreen)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    module.m_height = 4;
    GraphicsRecorder recorder;
    graphics::Graphics g(recorder);
    module.DrawSelection(&g, 8.0f, 10, 5);
    ASSERT_EQ(recorder.Lines().size(), 1u);
    // Follows the body and not the screen rectangle, so it runs from 72 to 120 instead of 64 to
    // 128. The first point is repeated to close the outline.
    EXPECT_EQ(recorder.Lines()[0], "DrawLines(Pen(0xFF00FF00, 3), [72,40 120,40 120,72 72,72 72,40])");
}

TEST_F(CInstModuleDrawingTest, BodyThenPanelThenBadgeThenOutputAndInputGlyphs)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    m_schematic.Create(138, 1, 2, &module);
    m_schematic.Create(139, 30, 2, &module);
    // Places the outer connectors after the inner components have created them; the glyph
    // comparison below draws them at those places.
    module.LayoutConnectors();
    Panel(module, true);
    ASSERT_TRUE(module.IsPropertiesShown());

    const std::vector<std::string> lines = Draw(module, 8.0f);

    // The connectors' glyphs, outputs first, close the drawing.
    GraphicsRecorder glyphs;
    graphics::Graphics g(glyphs);
    // Drawn separately to get the expected lines from the connectors themselves, so a change to
    // the glyphs does not break this test. The order of these two calls is the order being tested.
    module.m_outputs.GetAt(0)->Draw(&g, 8.0f, 10, 5);
    module.m_inputs.GetAt(0)->Draw(&g, 8.0f, 10, 5);
    const std::vector<std::string> glyphLines = glyphs.Lines();
    ASSERT_FALSE(glyphLines.empty());
    ASSERT_GE(lines.size(), glyphLines.size());
    // Compares the tail of the drawing. The size check above keeps the subtraction from reaching
    // before the start of the list.
    EXPECT_TRUE(std::equal(glyphLines.begin(), glyphLines.end(), lines.end() - glyphLines.size()));

    // Their shadows come before the body; body, caption, panel and badge follow in that order.
    GraphicsRecorder shadows;
    graphics::Graphics gs(shadows);
    module.m_outputs.GetAt(0)->DrawShadow(&gs, 8.0f, 10, 5);
    EXPECT_EQ(lines.front(), shadows.Lines().front());
    const std::size_t body = IndexOf(lines, kBody);
    // The caption is empty but still recorded as a DrawString call, which makes it usable as a
    // marker.
    const std::size_t caption = IndexOf(lines, "DrawString(\"\"");
    const std::size_t panel = IndexOf(lines, kPanel);
    const std::size_t badge = IndexOf(lines, kBadge);
    EXPECT_LT(body, caption);
    EXPECT_LT(caption, panel);
    EXPECT_LT(panel, badge);
    // This bound also proves that the four lines exist: a missing one would have the index
    // lines.size() and break the chain here or earlier.
    EXPECT_LT(badge, lines.size() - glyphLines.size());
    // The path starts at the body's left edge, 72, and half a unit below its top edge: 40 + 4 =
    // 44.
    EXPECT_TRUE(Contains(lines[body], "M 72,44")) << lines[body];
}

TEST_F(CInstModuleDrawingTest, DraggedModuleLeavesTheBodyAndPutsThePanelAtTheDragPosition)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    m_schematic.Create(139, 30, 2, &module);
    module.LayoutConnectors();
    TestPanelGui& panel = Panel(module, false);
    // A front panel is not shown by being set, so the test selects it directly.
    module.m_pShownPanel = &panel;
    // Just a carrier for the drag position 20, 7. The panel goes one unit right of and below that,
    // which gives the 21 and 8 expected next.
    CInstCustom& ghost = m_schematic.Add({}, {}, 20, 7);

    const std::vector<std::string> lines = Draw(module, 8.0f, &ghost);

    EXPECT_EQ(CountOf(lines, kBody), 0u);
    EXPECT_EQ(panel.m_drawnAt[0], 21.0f);
    EXPECT_EQ(panel.m_drawnAt[1], 8.0f);
    // No clip was passed to Draw, so none may reach the panel.
    EXPECT_FALSE(panel.m_hadClip);
    // The connectors still draw at the module's own place.
    GraphicsRecorder glyphs;
    graphics::Graphics g(glyphs);
    module.m_outputs.GetAt(0)->Draw(&g, 8.0f, 10, 5);
    EXPECT_EQ(lines.back(), glyphs.Lines().back());
}

TEST_F(CInstModuleDrawingTest, ClipRectangleMovesByMinusThePanelPosition)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    TestPanelGui& panel = Panel(module, false);
    module.m_pShownPanel = &panel;
    const RectF clip{100, 50, 30, 20};

    Draw(module, 8.0f, nullptr, &clip);

    ASSERT_TRUE(panel.m_hadClip);
    // The panel sits at 11, 6 in units, one in from the module's corner, which is 88, 48 in
    // pixels. The clip's origin becomes 12, 2 in the panel's own coordinates, and its size stays
    // the same.
    EXPECT_EQ(panel.m_clip, (RectF{100 - 11 * 8, 50 - 6 * 8, 30, 20}));
    EXPECT_EQ(panel.m_drawnAt[2], 8.0f);
}

TEST_F(CInstModuleDrawingTest, PlainDrawingSkipsTransmitterMarkAndBadge)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    Panel(module, true);
    // A shown properties panel would suppress the transmitter mark, so it is hidden to get badge
    // and mark into one drawing.
    module.m_pShownPanel = nullptr;
    CInstCustom& transmitter = m_schematic.Create(419, 4, 4, &module);
    CInstCustom& source = m_schematic.Add({}, {kKindFloat}, 1, 1);
    // The mark also needs a linked transmitter. Without this link the plain drawing would pass for
    // the wrong reason.
    m_schematic.Link(source, 0, transmitter, 0);

    const std::vector<std::string> marked = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(marked, kBadge), 1u);
    // One mark consists of two arcs, hence 2 for a single transmitter.
    EXPECT_EQ(CountOf(marked, kWirelessIcon), 2u);

    m_schematic.Synth().m_plainDrawing = true;
    const std::vector<std::string> plain = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(plain, kBadge), 0u);
    EXPECT_EQ(CountOf(plain, kWirelessIcon), 0u);
    // The body must survive plain drawing; otherwise two zero counts could just mean that nothing
    // was drawn.
    EXPECT_EQ(CountOf(plain, kBody), 1u);
}

TEST_F(CInstModuleDrawingTest, TransmitterMarkNeedsLinksAndNoShownPropertiesPanel)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    CInstCustom& transmitter = m_schematic.Create(419, 4, 4, &module);
    // The transmitter exists but has no link yet, so its presence alone is not enough.
    EXPECT_EQ(CountOf(Draw(module, 8.0f), kWirelessIcon), 0u);

    CInstCustom& source = m_schematic.Add({}, {kKindFloat}, 1, 1);
    m_schematic.Link(source, 0, transmitter, 0);
    const std::vector<std::string> lines = Draw(module, 8.0f);
    ASSERT_EQ(CountOf(lines, kWirelessIcon), 2u);
    // Idle (no receivers): grey, anchored 3 units left of the screen rectangle's right edge: the icon at
    // (128 - 24 + 0.3 * 8, 40 + 0.35 * 8) of size 4.8, its first arc's box half a size right of that.
    EXPECT_TRUE(Contains(lines[IndexOf(lines, kWirelessIcon)], "DrawArc(Pen(0xFFD2D2D2, 0.96), 108.8, 44, 4.8, 7.2"))
        << lines[IndexOf(lines, kWirelessIcon)];

    // The link is still in place, so the mark can disappear only because of the shown panel.
    Panel(module, true);
    ASSERT_TRUE(module.IsPropertiesShown());
    EXPECT_EQ(CountOf(Draw(module, 8.0f), kWirelessIcon), 0u);
}

// The first three flags are the input, the outline and glyph the expected result. The outline
// needs a shown panel that will stay open, either because it is pinned or because auto close is
// off; a hidden panel has none, whatever the other two say.
struct BadgeCase {
    const char* description;
    bool shown;
    bool pinnedFlag;
    bool autoClose;
    bool outlined;
    const char* glyph;
};

// Takes WithParamInterface and not TestWithParam, because the drawing fixture already brings the
// Test base and a second one would make it ambiguous.
class CInstModuleBadgeTest : public CInstModuleDrawingTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(CInstModuleBadgeTest, OutlineAndGlyphFollowPanelStateFlagAndSetting)
{
    const BadgeCase& c = GetParam();
    CInstModule& module = m_schematic.AddModule(10, 5);
    Panel(module, true);
    // Panel has just shown the properties, so the hidden cases have to undo that.
    if (!c.shown)
        module.m_pShownPanel = nullptr;
    module.m_flags = c.pinnedFlag ? CInstModule::kPropertiesPinned : 0;
    // Changes the shared setting; the inherited TearDown puts it back.
    GetEditorSettings().m_autoCloseProperties = c.autoClose;

    // The edges 160 and 80 follow from zoom 10, position 10, 5 and the module's default size, so a
    // new default width or height moves the expected circle.
    const std::vector<std::string> lines = Draw(module, 10.0f);

    // The circle: 2.7 and 1.7 units inside the right (160) and bottom (80) edges, 1.4 units wide.
    EXPECT_EQ(lines[IndexOf(lines, kBadge)], "FillEllipse(SolidBrush(0xFF878787), 133, 63, 14, 14)");
    EXPECT_EQ(CountOf(lines, kBadgeOutline), c.outlined ? 1u : 0u);
    // The glyph texts tell DrawLine from DrawLines by the bracket after the name, so "DrawLine("
    // does not also count the auto close variant.
    EXPECT_EQ(CountOf(lines, c.glyph), 1u);
    // The key's three bars go with the outline.
    EXPECT_EQ(CountOf(lines, "FillRectangle(SolidBrush(0xFFD2D2D2)"), c.outlined ? 3u : 0u);
}

// The name generator is needed because the descriptions contain spaces, which googletest does not
// accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Variants, CInstModuleBadgeTest,
    ::testing::Values(BadgeCase{"hidden", false, false, true, false, "DrawPath(Pen(0xFFE6E6E6"},
                      BadgeCase{"hidden pinned", false, true, false, false, "DrawPath(Pen(0xFFE6E6E6"},
                      BadgeCase{"shown auto close", true, false, true, false, "DrawLines(Pen(0xFFE6E6E6"},
                      BadgeCase{"shown pinned", true, true, true, true, "DrawLine(Pen(0xFFE6E6E6"},
                      BadgeCase{"shown no auto close", true, false, false, true, "DrawLine(Pen(0xFFE6E6E6"}),
    [](const auto& info) { return CaseName(info.param.description); });

TEST_F(CInstModuleDrawingTest, NoBadgeWithoutPropertiesPanel)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    Panel(module, false);
    // A panel is attached here too, so it is the lack of a properties panel, not of any panel,
    // that removes the badge.
    EXPECT_EQ(CountOf(Draw(module, 8.0f), kBadge), 0u);
}

TEST_F(CInstModuleDrawingTest, BadgePixelsAtZoomTen)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    Panel(module, true);
    // Selects the hidden variant, which has no outline, so the sampled points show the plain fill
    // of the circle.
    module.m_pShownPanel = nullptr;
    // Renders real pixels, unlike the recorder tests. Over the white canvas the body's 0x80 grey
    // at alpha 0x80 gives about 64 + 127 = 191, which is the 0xBF expected below.
    Canvas canvas(200, 120);
    module.Draw(&canvas.G(), 10.0f, nullptr, nullptr);
    // Circle centre (140, 70), radius 7; the glyph box spans x 138.25 to 142.45 and y 66.5 to 74.
    EXPECT_TRUE(Near(canvas.At(135, 70), 0xFF878787, 2));
    EXPECT_TRUE(Near(canvas.At(140, 64), 0xFF878787, 2));
    // Outside the circle, inside the body: half-transparent grey over white.
    EXPECT_TRUE(Near(canvas.At(100, 70), 0xFFBFBFBF, 3));
}

TEST_F(CInstModuleDrawingTest, InputLabelsFollowLabelThenCaptionAndHideOnMarker)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    auto& first = static_cast<CInstAllIn&>(m_schematic.Create(138, 1, 2, &module));
    auto& second = static_cast<CInstAllIn&>(m_schematic.Create(138, 1, 6, &module));
    auto& third = static_cast<CInstAllIn&>(m_schematic.Create(138, 1, 10, &module));
    module.LayoutConnectors();
    // The three inputs cover the order of choice: a caption without a label is shown, a label
    // beats the caption, and a label without a caption is shown. The second one's "<0>" wins over
    // "Pan" and then hides the text.
    first.SetCaption("Gain");
    second.SetCaption("Pan");
    second.m_label = "<0>";
    third.m_label = "Lvl";

    std::vector<std::string> lines = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(lines, "DrawString(\"Gain\""), 1u);
    EXPECT_EQ(CountOf(lines, "DrawString(\"Pan\""), 0u);
    EXPECT_EQ(CountOf(lines, "DrawString(\"Lvl\""), 1u);
    // Each visible label has one filled shape behind it, so the hidden second input leaves 2 and
    // not 3.
    EXPECT_EQ(CountOf(lines, "FillPath(SolidBrush(0xFF8C8C8C)"), 2u);

    // A body of two units or less has no room for labels.
    module.m_width = 2;
    // Captions and labels are unchanged, so the missing shapes come from the width alone.
    lines = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(lines, "FillPath(SolidBrush(0xFF8C8C8C)"), 0u);
}

TEST_F(CInstModuleDrawingTest, LongLabelIsShortenedWithEllipsis)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    auto& input = static_cast<CInstAllIn&>(m_schematic.Create(138, 1, 2, &module));
    module.LayoutConnectors();
    input.m_label = "A very long input label that cannot fit";
    const std::vector<std::string> lines = Draw(module, 8.0f);
    // Searches for the first two characters only, because where the text gets cut depends on the
    // font's measurements.
    const std::size_t text = IndexOf(lines, "DrawString(\"A ");
    // Guards the subscript in the next line against a label that was not drawn at all.
    ASSERT_LT(text, lines.size());
    // The closing quote is part of the search, so the dots must end the text and not merely occur
    // in it.
    EXPECT_TRUE(Contains(lines[text], "...\"")) << lines[text];
}

TEST_F(CInstModuleDrawingTest, FrontPanelBodyFollowsMarginAndEmptiness)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    TestPanelGui& panel = Panel(module, false);
    module.m_pShownPanel = &panel;

    std::vector<std::string> lines = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(lines, kBody), 1u);
    // Counts both clip calls made around the panel while the margin is on.
    EXPECT_EQ(CountOf(lines, "SetClip"), 2u);

    // Without the margin the filled body goes. An empty panel still gets a one pixel outline, so
    // the module does not disappear from the schematic.
    panel.m_frameMargin = false;
    panel.m_empty = true;
    lines = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(lines, kBody), 0u);
    EXPECT_EQ(CountOf(lines, "DrawPath(Pen(0x80808080, 1"), 1u);

    // With content in the panel even the outline goes, and the panel is left to represent the
    // module by itself.
    panel.m_empty = false;
    lines = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(lines, kBody), 0u);
    EXPECT_EQ(CountOf(lines, "DrawPath(Pen(0x80808080"), 0u);
}

TEST_F(CInstModuleDrawingTest, ExcludedModuleGetsTexturedFrameAndNoSyncMarkWithoutCopies)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    module.m_flags = CInstModule::kExcludedFromExport;
    std::vector<std::string> lines = Draw(module, 8.0f);
    // The frame's texture is the program's 8 x 8 bitmap resource 132.
    EXPECT_EQ(CountOf(lines, "TextureBrush(8x8)"), 1u);
    // The half-transparent white arcs are the sync mark; the module has no copies at this point.
    EXPECT_EQ(CountOf(lines, "DrawArc(Pen(0x80FFFFFF"), 0u);

    // An id alone is not enough: until a second module carries the same 4, no mark is drawn.
    module.m_syncId = 4;
    lines = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(lines, "DrawArc(Pen(0x80FFFFFF"), 0u);

    // Setting the copy's id makes the first module gain its mark, although nothing on that module
    // changed. The mark is two arcs, like the wireless icon.
    CInstModule& copy = m_schematic.AddModule(30, 5);
    copy.m_syncId = 4;
    lines = Draw(module, 8.0f);
    EXPECT_EQ(CountOf(lines, "DrawArc(Pen(0x80FFFFFF"), 2u);
}

TEST_F(CInstModuleDrawingTest, ConnectorWithoutRecordDrawsNothing)
{
    CInstModule& module = m_schematic.AddModule(10, 5);
    m_schematic.Create(139, 30, 2, &module);
    module.LayoutConnectors();
    // Cleared after the layout, so the connector has a place and the missing record is the one
    // reason for drawing nothing. Both drawing calls have to cope with the null record by
    // themselves.
    module.m_outputs.GetAt(0)->SetTypeRecord(nullptr);
    GraphicsRecorder recorder;
    graphics::Graphics g(recorder);
    module.m_outputs.GetAt(0)->Draw(&g, 8.0f, 10, 5);
    module.m_outputs.GetAt(0)->DrawShadow(&g, 8.0f, 10, 5);
    EXPECT_TRUE(recorder.Lines().empty());
}

} // namespace
