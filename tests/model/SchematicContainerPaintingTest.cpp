// Painting a container: which components and links paint, in which order, the link filter, the panel flag, the
// values handed to each Draw, the links left out beside the clip and the exported plug-in's modules-only rule.
#include "model/SchematicContainer.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "registry/ConnectionKind.h"
#include "runtime/PluginMode.h"
#include "support/PaintSequence.h"
#include "support/TestComponent.h"
#include "support/TestPanelGui.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Blocks A at (2, 2), B at (12, 2) and C at (22, 2), linked A -> B -> C; a module M at (2, 20).
class SchematicContainerPaintingTest : public ::testing::Test {
protected:
    SchematicContainerPaintingTest()
    {
        m_a = &m_schematic.Add({}, {kKindFloat}, 2, 2);
        m_b = &m_schematic.Add({kKindFloat}, {kKindFloat}, 12, 2);
        m_c = &m_schematic.Add({kKindFloat}, {}, 22, 2);
        m_module = &m_schematic.AddModule(2, 20);
        m_a->SetCaption("A");
        m_b->SetCaption("B");
        m_c->SetCaption("C");
        m_module->SetCaption("M");
        m_schematic.Link(*m_a, 0, *m_b, 0);
        m_schematic.Link(*m_b, 0, *m_c, 0);
    }
    ~SchematicContainerPaintingTest() override { PluginMode = false; }

    struct Paint {
        ComponentList draw = {};
        ComponentList skip = {};
        bool linkFilter = true;
        bool panelFlag = false;
        bool componentsFirst = false;
        bool noLinks = false;
    };

    // The names of what was painted, in order; links by their ends at zoom 8.
    std::vector<std::string> Painted(const Paint& p, CInstCustom* drawAt = nullptr,
                                     const graphics::RectF* clip = nullptr)
    {
        graphics::GraphicsRecorder recorder;
        graphics::Graphics g(recorder);
        m_schematic.Container().PaintAll(&g, 8.0f, p.draw, p.skip, p.linkFilter, drawAt, clip, p.panelFlag,
                                         p.componentsFirst, p.noLinks);
        return PaintSequence(recorder.Lines(), {CaptionMarker("A"), CaptionMarker("B"), CaptionMarker("C"),
                                                CaptionMarker("M"), {"A-B", "16, 16, 96, 16)"},
                                                {"B-C", "96, 16, 176, 16)"}, {"panel", "0xFF123456"}});
    }

    using Names = std::vector<std::string>;

    SchematicBuilder m_schematic;
    TestComponent* m_a;
    TestComponent* m_b;
    TestComponent* m_c;
    CInstModule* m_module;
};

TEST_F(SchematicContainerPaintingTest, LinksUnderTheComponentsUnlessComponentsComeFirst)
{
    EXPECT_EQ(Painted({}), (Names{"A-B", "B-C", "A", "B", "C", "M"}));
    EXPECT_EQ(Painted({.componentsFirst = true}), (Names{"A", "B", "C", "M", "A-B", "B-C"}));
}

TEST_F(SchematicContainerPaintingTest, DrawAndSkipListsChooseTheComponentsAndTheLinkFilterTheirLinks)
{
    struct Case {
        const char* what;
        Paint paint;
        Names painted;
    };
    const Case cases[] = {
        {"draw list in its own order, links touching it", {.draw = {m_c, m_a}}, {"A-B", "B-C", "C", "A"}},
        {"draw list, only the links touching A", {.draw = {m_a}}, {"A-B", "A"}},
        {"draw list without the filter: every link", {.draw = {m_a}, .linkFilter = false}, {"A-B", "B-C", "A"}},
        {"skip list: links with both ends outside it", {.skip = {m_c}}, {"A-B", "A", "B", "M"}},
        {"skip list holding the middle block: no link", {.skip = {m_b}}, {"A", "C", "M"}},
        {"skip list without the filter: every link", {.skip = {m_b}, .linkFilter = false}, {"A-B", "B-C", "A", "C", "M"}},
        {"a draw list wins over the skip list", {.draw = {m_b}, .skip = {m_b}}, {"A-B", "B-C", "B"}},
        {"no links whatever the rest", {.draw = {m_a}, .linkFilter = false, .noLinks = true}, {"A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Painted(c.paint), c.painted) << c.what;
}

TEST_F(SchematicContainerPaintingTest, PanelFlagLeavesAModuleWithAFreePanelItsConnectorsOnly)
{
    // Without a shown panel the module's panel is free: only its connectors paint, so no caption label.
    EXPECT_EQ(Painted({.panelFlag = true, .noLinks = true}), (Names{"A", "B", "C"}));

    TestPanelGui panel(m_schematic, *m_module, false);
    m_module->SetModuleGui(&panel);
    EXPECT_EQ(Painted({.panelFlag = true, .noLinks = true}), (Names{"A", "B", "C"}));
    // A panel without a frame margin covers the body: the module paints whole.
    panel.m_frameMargin = false;
    EXPECT_EQ(Painted({.panelFlag = true, .noLinks = true}), (Names{"A", "B", "C", "M", "panel"}));
    m_module->RemovePanelGui(&panel);
}

TEST_F(SchematicContainerPaintingTest, DrawPositionAndClipReachEachDraw)
{
    TestPanelGui panel(m_schematic, *m_module, false);
    m_module->SetModuleGui(&panel);
    const graphics::RectF clip{0, 0, 50, 50};
    Painted({.draw = {m_module}}, m_c, &clip);
    // The panel follows the drawing-position component (at 22, 2), one unit in.
    EXPECT_EQ(panel.m_drawnAt[0], 23.0f);
    EXPECT_EQ(panel.m_drawnAt[1], 3.0f);
    EXPECT_TRUE(panel.m_hadClip);
    m_module->RemovePanelGui(&panel);
}

// A-B runs from x = 16 to 96 and B-C from 96 to 176 along y = 16 at zoom 8; each link's drawing reaches at most
// 4 units and 2 pixels (34 pixels) beyond its ends.
TEST_F(SchematicContainerPaintingTest, LinksWhollyOutsideTheClipAreLeftOut)
{
    struct Case {
        graphics::RectF clip;
        Names links;
    };
    for (const Case& c : {Case{{0, 0, 40, 40}, {"A-B"}}, Case{{150, 0, 40, 40}, {"B-C"}},
                          Case{{90, 10, 10, 10}, {"A-B", "B-C"}}, Case{{211, 0, 20, 20}, {}},
                          Case{{0, 51, 300, 20}, {}}, Case{{0, 49, 300, 20}, {"A-B", "B-C"}}}) {
        Names painted = Painted({.noLinks = false}, nullptr, &c.clip);
        std::erase_if(painted, [](const std::string& name) { return name.find('-') == std::string::npos; });
        EXPECT_EQ(painted, c.links) << c.clip.X << ", " << c.clip.Y;
    }
}

TEST_F(SchematicContainerPaintingTest, AnExportedPluginPaintsOnlyModules)
{
    PluginMode = true;
    EXPECT_EQ(Painted({.componentsFirst = true}), (Names{"M"}));
    EXPECT_EQ(Painted({.draw = {m_a, m_b}}), Names{});
    // The skip list plays no part there.
    EXPECT_EQ(Painted({.skip = {m_module}}), (Names{"M"}));
}

} // namespace
