// What the editing controller paints into the schematic window: grid lines placed from the origin, the inset frame
// of the grid area, flat areas of the view with and without the plain background, the selection overlay's colours,
// pens and dash patterns, connector labels, the action bar's geometry and the selection extent. Recorded calls and
// pixels are checked against numbers worked out by hand.
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/graphics/Graphics.h"
#include "registry/ConnectionKind.h"
#include "support/PanelEditRig.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane {
namespace {

using graphics::ARGB;
using graphics::RectF;
using test::TestComponent;

class SchematicPaintingTest : public ::testing::Test {
protected:
    SchematicPaintingTest()
    {
        Modifier().SetSynth(&m_schematic.Synth());
        Modifier().StoreZoom(8.0f);
    }
    // The window is never created: its controller paints anywhere, and its plain-background flag is read.
    CSchematicModifier& Modifier() { return m_window.GetModifier(); }
    std::vector<std::string> Calls(const std::string& name) const
    {
        std::vector<std::string> lines;
        for (const graphics::GraphicsCall& call : m_recorder.Find(name))
            lines.push_back(call.ToString());
        return lines;
    }
    bool HasCall(const std::string& start) const
    {
        const std::vector<std::string> lines = m_recorder.Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
    ARGB Pixel(const graphics::Bitmap& bitmap, int x, int y) const
    {
        ARGB pixel = 0;
        bitmap.GetPixel(x, y, &pixel);
        return pixel;
    }

    test::SchematicBuilder m_schematic;
    CSchematicWnd m_window;
    graphics::GraphicsRecorder m_recorder;
    graphics::Graphics m_graphics{m_recorder};
};

TEST_F(SchematicPaintingTest, GridLinesFollowTheOriginWhateverTheDirtyRectangle)
{
    // Zoom 8, origin (3, 0): the first vertical line of a rectangle from x = 0 lies at 8 - 3 = 5.
    Modifier().DrawGrid(m_graphics, 0, 0, 40, 16, 3, 0);
    EXPECT_EQ(Calls("DrawLine"), (std::vector<std::string>{
                                     "DrawLine(Pen(0x40FFFFFF, 1), 5, -2, 5, 18)",
                                     "DrawLine(Pen(0x40FFFFFF, 1), 13, -2, 13, 18)",
                                     "DrawLine(Pen(0x40FFFFFF, 1), 21, -2, 21, 18)",
                                     "DrawLine(Pen(0x40FFFFFF, 1), 29, -2, 29, 18)",
                                     "DrawLine(Pen(0x40FFFFFF, 1), 37, -2, 37, 18)",
                                     "DrawLine(Pen(0x40FFFFFF, 1), -2, 8, 42, 8)",
                                     "DrawLine(Pen(0x40FFFFFF, 1), -2, 16, 42, 16)",
                                 }));

    // A rectangle further right keeps the same lines: 8 x 13 - 3.
    m_recorder.Clear();
    Modifier().DrawGrid(m_graphics, 100, 50, 4, 4, 3, 0);
    const std::vector<std::string> lines = Calls("DrawLine");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "DrawLine(Pen(0x40FFFFFF, 1), 101, 48, 101, 56)");

    // Without an engine the step is 8 whatever the zoom.
    CSchematicModifier detached;
    m_recorder.Clear();
    detached.DrawGrid(m_graphics, 0, 0, 10, 1, 0, 0);
    EXPECT_EQ(Calls("DrawLine").front(), "DrawLine(Pen(0x40FFFFFF, 1), 8, -2, 8, 3)");
}

TEST_F(SchematicPaintingTest, TheGridAreaFrameIsAnInsetPenAroundTheSquare)
{
    // Zoom 8: a pen 1.5 x 8 + 4 = 16 wide, inset, around a 255 x 8 + 32 - 1 = 2071 pixel square from -15.5.
    Modifier().PaintView(m_graphics, 0, 0, 100, 100, false);
    EXPECT_EQ(Calls("DrawRectangle"),
              std::vector<std::string>{"DrawRectangle(Pen(0x32A4A4A4, 16, inset), -15.5, -15.5, 2071, 2071)"});

    // The origin moves it; the whole-area picture has none.
    m_recorder.Clear();
    Modifier().SetViewOrigin(100, 40);
    Modifier().PaintView(m_graphics, 0, 0, 100, 100, false);
    EXPECT_EQ(Calls("DrawRectangle"),
              std::vector<std::string>{"DrawRectangle(Pen(0x32A4A4A4, 16, inset), -115.5, -55.5, 2071, 2071)"});
    m_recorder.Clear();
    Modifier().PaintWholeSchematic(m_graphics, true);
    EXPECT_EQ(Calls("DrawRectangle"),
              std::vector<std::string>{"DrawRectangle(Pen(0x32A4A4A4, 16, inset), -15.5, -15.5, 2071, 2071)"});
    EXPECT_TRUE(HasCall("FillRectangle(SolidBrush(0xFFC4C4C4), 0, 0, 2040, 2040)"));
}

TEST_F(SchematicPaintingTest, FlatAreasOfTheViewWithAndWithoutThePlainBackground)
{
    // Zoom 8, origin (1500, 0), client 800 x 600: the grid area ends at client x = 2040 - 1500 = 540, its frame at
    // 556; (10, 4) lies in the grid area between grid lines (x = 4, 12; y = 0, 8), (600, 4) on the background.
    Modifier().SetViewOrigin(1500, 0);
    struct Case {
        bool plain;
        ARGB gridArea;
        ARGB background;
    };
    for (const Case& c : {Case{false, 0xFFC4C4C4, 0xFFD8D8D8}, Case{true, 0xFFFFFFFF, 0xFFFFFFFF}}) {
        m_window.m_plainBackground = c.plain ? 1 : 0;
        graphics::Bitmap picture(800, 600, graphics::PixelFormat::Format32bppPARGB);
        {
            graphics::Graphics graphics(picture);
            Modifier().PaintView(graphics, 0, 0, 800, 600, false);
        }
        EXPECT_EQ(Pixel(picture, 10, 4), c.gridArea) << "plain " << c.plain;
        EXPECT_EQ(Pixel(picture, 600, 4), c.background) << "plain " << c.plain;
        EXPECT_EQ(Pixel(picture, 799, 599), c.background) << "plain " << c.plain;
    }
    // A grid line: 1512 = 189 x 8 lies at x = 12, between pixels 11 and 12; white at a quarter over the grid area.
    m_window.m_plainBackground = 0;
    graphics::Bitmap picture(800, 600, graphics::PixelFormat::Format32bppPARGB);
    {
        graphics::Graphics graphics(picture);
        Modifier().PaintView(graphics, 0, 0, 800, 600, false);
    }
    EXPECT_TRUE(Pixel(picture, 11, 4) == 0xFFD3D3D3u || Pixel(picture, 12, 4) == 0xFFD3D3D3u);
}

TEST_F(SchematicPaintingTest, ASingleSelectionIsHighlightedFramedAndGetsItsActionBar)
{
    TestComponent& component = m_schematic.Add({kKindFloat}, {kKindFloat}, 10, 10);
    Modifier().SetSelected(ComponentHandle(&component), true);
    Modifier().PaintSchematic(m_graphics, 0, 0, 1000, 1000, true, false, true);
    EXPECT_TRUE(HasCall("FillPath(SolidBrush(0x964078FF)"));
    EXPECT_TRUE(HasCall("DrawPath(Pen(0xFFFFFFFF, 2)"));
    // The action bar: outline, then fill; its icons with the 0.2 z pen.
    EXPECT_TRUE(HasCall("FillPath(SolidBrush(0xAAFFFFFF)"));
    EXPECT_TRUE(HasCall("DrawLine(Pen(0xFF404040, 1.6, start=2, end=2, join=2)"));
    // One component and no links between selected ones: no dashed box.
    EXPECT_FALSE(HasCall("DrawPath(Pen(0x64FFFFFF, 2, dash=1)"));

    // Flashing: a pale fill and a blue frame.
    m_recorder.Clear();
    Modifier().ClearSelection(false);
    ComponentHandle flashing(&component);
    Modifier().SetSelected(flashing, true);
    const_cast<ComponentHandle&>(Modifier().GetSelection().front()).flag = 1;
    Modifier().PaintSchematic(m_graphics, 0, 0, 1000, 1000, true, false, true);
    EXPECT_TRUE(HasCall("FillPath(SolidBrush(0x46FFFFFF)"));
    EXPECT_TRUE(HasCall("DrawPath(Pen(0xC84078FF, 2)"));

    // A dirty rectangle away from the selection's extent draws nothing.
    m_recorder.Clear();
    Modifier().PaintSchematic(m_graphics, 900, 900, 50, 50, true, false, true);
    EXPECT_TRUE(m_recorder.Calls().empty());
}

TEST_F(SchematicPaintingTest, SeveralSelectedComponentsGetTheDashedBoxAndModulesOnlyGreysTheOthers)
{
    TestComponent& first = m_schematic.Add({}, {kKindFloat}, 10, 10);
    TestComponent& second = m_schematic.Add({kKindFloat}, {}, 20, 10);
    CInstModule& module = m_schematic.AddModule(30, 10);
    for (CInstCustom* component : std::initializer_list<CInstCustom*>{&first, &second, &module})
        Modifier().SetSelected(ComponentHandle(component), true);
    Modifier().PaintSchematic(m_graphics, 0, 0, 1000, 1000, true, true, true);
    EXPECT_TRUE(HasCall("DrawPath(Pen(0x64FFFFFF, 2, dash=1)"));
    // Only the module is highlighted; the two others are greyed.
    int highlights = 0, greys = 0;
    for (const std::string& call : Calls("FillPath")) {
        highlights += call.rfind("FillPath(SolidBrush(0x964078FF)", 0) == 0;
        greys += call.rfind("FillPath(SolidBrush(0x4B808080)", 0) == 0;
    }
    EXPECT_EQ(highlights, 1);
    EXPECT_EQ(greys, 2);
}

TEST_F(SchematicPaintingTest, ConnectorLabelsLieLeftOfInputsAndRightOfOutputs)
{
    ComponentTypeRecord* record = m_schematic.Record(701, {{kKindFloat, 0, 1, "in"}, {kKindFloat, 0, 3, ""}},
                                                     {{kKindFloat, 6, 1, "out"}});
    TestComponent& component = m_schematic.Place(record, 10, 10);
    const ComponentHandle handle(&component);
    const float z = 8.0f;
    const RectF input = Modifier().GetConnectorLabelRect(handle, 0);
    const RectF output = Modifier().GetConnectorLabelRect(handle, 2);
    const graphics::PointF inCentre = handle.GetConnectorCentre(0, z);
    const graphics::PointF outCentre = handle.GetConnectorCentre(2, z);
    EXPECT_LT(input.GetRight(), inCentre.X);
    EXPECT_FLOAT_EQ(input.GetRight(), inCentre.X - 2 * z + 0.86f * z);
    EXPECT_FLOAT_EQ(output.X, outCentre.X + 1.14f * z);
    EXPECT_FLOAT_EQ(input.Y, inCentre.Y - z);
    // The nameless second input adds nothing to the inputs' extent.
    EXPECT_EQ(Modifier().GetInputLabelsExtent(handle), input);
    EXPECT_EQ(Modifier().GetOutputLabelsExtent(handle), output);

    Modifier().SetSelected(handle, true);
    Modifier().DrawConnectorLabels(m_graphics);
    const std::vector<std::string> texts = Calls("DrawString");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("\"in\""), std::string::npos);
    EXPECT_NE(texts[1].find("\"out\""), std::string::npos);
    EXPECT_TRUE(HasCall("DrawPath(Pen(0xFFC0C0C0, 0.8)"));
}

TEST_F(SchematicPaintingTest, ActionBarGeometry)
{
    EXPECT_EQ(Modifier().GetActionButtonAt(100, 100), -1);
    EXPECT_EQ(Modifier().GetSelectionExtent(true), RectF{});

    TestComponent& component = m_schematic.Add({kKindFloat}, {kKindFloat}, 10, 10);
    Modifier().SetSelected(ComponentHandle(&component), true);
    const float z = 8.0f;
    const int n = Modifier().GetAvailableActionCount();
    ASSERT_GE(n, 2);
    const RectF box = Modifier().GetSelectionBounds(true);
    EXPECT_EQ(Modifier().GetActionButtonRect(box, 1), (RectF{box.X + 2.5f * z, box.GetBottom() + 1, 2 * z, 2 * z}));
    EXPECT_EQ(Modifier().GetActionBarRect(4, 5), (RectF{4, 5, z * (2 * static_cast<float>(n) + 2.5f), 2 * z + 2}));
    // Left and top edges belong to a button, right and bottom ones to the next or none.
    EXPECT_EQ(Modifier().GetActionButtonAt(box.X + 2.5f * z, box.GetBottom() + 1), 1);
    EXPECT_EQ(Modifier().GetActionButtonAt(box.X + 2.5f * z - 0.01f, box.GetBottom() + 1), 0);
    EXPECT_EQ(Modifier().GetActionButtonAt(box.X + 0.5f * z, box.GetBottom() + 1 + 2 * z), -1);
    EXPECT_EQ(Modifier().GetActionButtonAt(box.X + 0.5f * z + 2 * z * static_cast<float>(n), box.GetBottom() + 2), -1);

    // The extent holds the bar one pixel higher, grown by m = z / 4 (2 m at the bottom) and a further z / 2 in width.
    const RectF extent = Modifier().GetSelectionExtent(false);
    const RectF bar = Modifier().GetActionBarRect(box.X, box.GetBottom());
    EXPECT_FLOAT_EQ(extent.GetBottom(), bar.GetBottom() + 1 + z / 2);
    EXPECT_LE(extent.X, box.X - z / 4);
    EXPECT_FLOAT_EQ(extent.GetRight(), bar.GetRight() + z / 4 + z / 2);
}

TEST_F(SchematicPaintingTest, TheActionBarOfFourActionsIsNineAndAHalfGridUnitsWide)
{
    // Two components: Delete, Make Module, Link Selected; a module adds Add to Toolbox.
    TestComponent& first = m_schematic.Add({}, {kKindFloat}, 10, 10);
    CInstModule& module = m_schematic.AddModule(40, 10);
    Modifier().SetSelected(ComponentHandle(&first), true);
    Modifier().SetSelected(ComponentHandle(&module), true);
    const std::vector<std::int16_t> actions = Modifier().GetAvailableActions();
    ASSERT_EQ(actions.size(), 4u);
    // A box wider than the bar: square top-right corner, one arc of diameter 2 hb down to the bottom.
    const RectF box{0, 0, 200, 40};
    Modifier().DrawActionBar(m_graphics, box);
    const std::vector<std::string> outline = Calls("DrawPath");
    ASSERT_FALSE(outline.empty());
    // 9.5 z = 76 wide along the box's bottom, then the arc of radius 2 z + 2 = 18 down to (58, 58).
    EXPECT_EQ(outline.front().rfind("DrawPath(Pen(0xFFFFFFFF, 2), Path(M 0,40 L 76,40 C 76,49.9411 67.9411,58 58,58", 0),
              0u)
        << outline.front();
}

// A selected module whose panel is edited in place becomes the module of the window's editing layer, which paints
// its overlay; with panel editing off it does not.
TEST(SchematicPaintingPanelTest, ASelectedModuleInPanelEditingGetsTheWindowsLayer)
{
    test::PanelEditRig rig;
    rig.AddItem({2, 2, 4, 3});
    CSchematicWnd window;
    CSchematicModifier& modifier = window.GetModifier();
    modifier.SetSynth(&rig.Panel().Synth());
    modifier.StoreZoom(test::PanelEditRig::kZoom);
    const ComponentHandle module = rig.ModuleHandle();
    modifier.SetSelected(module, true);
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);

    ASSERT_TRUE(module.IsPanelEditOff());
    modifier.PaintSchematic(graphics, 0, 0, 1000, 1000, true, false, true);
    EXPECT_TRUE(window.GetPanelEditor().GetModule().IsNull());

    module.TogglePanelEdit();
    ASSERT_FALSE(module.IsPanelEditOff());
    modifier.PaintSchematic(graphics, 0, 0, 1000, 1000, true, false, true);
    EXPECT_EQ(window.GetPanelEditor().GetModule(), module);
    EXPECT_EQ(window.GetPanelEditor().GetItems().size(), 1u);
}

} // namespace
} // namespace korvane
