// A module's animated properties panel in a schematic window: the window's item rectangle is the selection's
// extent in client pixels; a panel opening past the window's right and bottom edges moves the module left and up,
// and closing moves it back by the same amounts.
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "support/EditorFixture.h"
#include "support/TestPanelGui.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class ModulePanelAnimationTest : public ::testing::Test {
protected:
    ModulePanelAnimationTest() : m_saved(GetEditorSettings())
    {
        GetEditorSettings().m_animateModules = true;
        GetEditorSettings().m_moduleAnimationSpeed = 1;
        m_fixture.Schematic().Root().SetZoom(10.0f);
        m_window.Create(&m_fixture.Owner(), {0, 0, 300, 150}, WS_CHILD | WS_VISIBLE);
        m_fixture.Schematic().Synth().m_pEditorWnd = &m_window;
    }
    ~ModulePanelAnimationTest() override
    {
        m_fixture.Schematic().Synth().m_pEditorWnd = nullptr;
        GetEditorSettings() = m_saved;
    }

    EditorSettings m_saved;
    test::EditorFixture m_fixture;
    CSchematicWnd m_window;
};

TEST_F(ModulePanelAnimationTest, ItemsRectIsTheSelectionExtentInClientPixels)
{
    EXPECT_EQ(m_window.GetItemsRect(true), RECT{});
    CInstModule& module = m_fixture.AddModule(5, 6);
    CInstModule& other = m_fixture.AddModule(12, 2);
    CSchematicModifier& modifier = m_window.GetModifier();
    modifier.SetSynth(&m_fixture.Schematic().Synth());
    modifier.SetViewOrigin(3.0f, 4.0f);
    modifier.SetSelected(ComponentHandle(&module), true);
    modifier.SetSelected(ComponentHandle(&other), true);
    const graphics::RectF extent = modifier.ToScreenRect(modifier.GetSelectionExtent(false));
    const RECT items = m_window.GetItemsRect(false);
    EXPECT_EQ(items, (RECT{static_cast<int>(extent.X + 0.5f), static_cast<int>(extent.Y + 0.5f),
                           static_cast<int>(extent.X + extent.Width + 0.5f),
                           static_cast<int>(extent.Y + extent.Height + 0.5f)}));
    // It holds both blocks, in client pixels.
    int left = 0, top = 0, width = 0, height = 0;
    module.GetScreenRect(left, top, width, height, 10.0f);
    EXPECT_LE(items.left, left - 3);
    EXPECT_GE(items.bottom, top - 4 + height);
    other.GetScreenRect(left, top, width, height, 10.0f);
    EXPECT_LE(items.top, top - 4);
    EXPECT_GE(items.right, left - 3 + width);
}

TEST_F(ModulePanelAnimationTest, APropertiesPanelOpeningAtTheEdgeMovesTheModuleAndClosingMovesItBack)
{
    CInstModule& module = m_fixture.AddModule(12, 8);
    test::TestPanelGui properties(m_fixture.Schematic(), module, true);
    properties.m_moduleWidth = 20;
    properties.m_moduleHeight = 8;
    module.SetModuleGui(&properties);
    module.ToggleFrontPanel(); // no front panel: the module shows none
    ASSERT_EQ(module.GetShownPanel(), nullptr);
    m_window.GetModifier().SetSynth(&m_fixture.Schematic().Synth());
    m_window.GetModifier().SetSelected(ComponentHandle(&module), true);

    module.ToggleProperties();
    ASSERT_TRUE(module.IsPropertiesShown());
    EXPECT_GT(module.m_movedLeft, 0);
    EXPECT_GT(module.m_movedUp, 0);
    EXPECT_EQ(module.m_x, 12 - module.m_movedLeft);
    EXPECT_EQ(module.m_y, 8 - module.m_movedUp);
    // The block now ends inside the client area (300 x 150).
    const RECT items = m_window.GetItemsRect(false);
    EXPECT_LE(items.right, 300);
    EXPECT_LE(items.bottom, 150);

    module.ToggleProperties();
    EXPECT_EQ(module.GetShownPanel(), nullptr);
    EXPECT_EQ(module.m_x, 12);
    EXPECT_EQ(module.m_y, 8);
    EXPECT_EQ(module.m_movedLeft, 0);
    EXPECT_EQ(module.m_movedUp, 0);
    module.RemovePanelGui(&properties);
}

} // namespace
} // namespace korvane
