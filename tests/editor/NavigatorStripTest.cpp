// The navigation strip and the editing controller: the two-way link, the path from the root module down to the
// module on screen, where the current cell lands, and the painting of the cells.
#include "editor/CSchematicModifier.h"
#include "editor/NavigatorStrip.h"
#include "engine/CSynth.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/HeadlessSession.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class NavigatorStripTest : public ::testing::Test {
protected:
    NavigatorStripTest()
    {
        m_outer = &m_schematic.AddModule(2, 2);
        m_inner = &m_schematic.AddModule(3, 3, m_outer);
        m_schematic.Synth().m_pCurrentModule = m_inner;
        m_controller.SetSynth(&m_schematic.Synth());
        // Cells of 36 x 30: five on screen, the last one partly.
        m_strip.Create(nullptr, {0, 0, 150, 30}, WS_VISIBLE);
        System().PumpMessages();
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    graphics::ARGB Pixel(int x, int y)
    {
        graphics::ARGB pixel = 0;
        m_strip.Snapshot()->GetPixel(x, y, &pixel);
        return pixel;
    }

    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    CInstModule* m_outer = nullptr;
    CInstModule* m_inner = nullptr;
    CSchematicModifier m_controller;
    NavigatorStrip m_strip;
};

TEST_F(NavigatorStripTest, TheControllerWalksFromTheRootToTheModuleOnScreen)
{
    const std::vector<CInstModule*> path{&m_schematic.Root(), m_outer, m_inner};
    EXPECT_EQ(m_controller.GetPath(), path);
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
    other.SetController(&second);
    EXPECT_EQ(m_controller.GetNavigator(), nullptr);
    EXPECT_EQ(second.GetNavigator(), &other);
    {
        CSchematicModifier shortLived;
        shortLived.AttachNavigator(&m_strip);
    }
    EXPECT_EQ(m_strip.GetController(), nullptr);
    {
        NavigatorStrip shortLived;
        m_controller.AttachNavigator(&shortLived);
    }
    EXPECT_EQ(m_controller.GetNavigator(), nullptr);
    m_controller.Redraw(true);
}

TEST_F(NavigatorStripTest, TheCurrentCellIsTheLastFullyVisibleOne)
{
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
    m_strip.SetPath(m_controller.GetPath(), 1);
    System().PumpMessages();
    EXPECT_EQ(Pixel(18, 15), 0xFFD3D3D3u);
    EXPECT_EQ(Pixel(54, 15), 0xFFE6E6E6u);
    EXPECT_EQ(Pixel(90, 15), 0xFFD3D3D3u);
    // Right of the last cell: the strip's background.
    EXPECT_EQ(Pixel(130, 15), 0xFFCCCCCCu);
    // The current cell's frame: its left edge is not the cell's fill.
    int framed = 0;
    for (int x = 36; x < 41; ++x)
        framed += Pixel(x, 15) != 0xFFE6E6E6u;
    EXPECT_GT(framed, 0);

    // The controller's redraw paints the strip at once.
    const int presents = System().PresentCount();
    m_controller.Redraw(false);
    EXPECT_GT(System().PresentCount(), presents);
}

} // namespace
} // namespace korvane
