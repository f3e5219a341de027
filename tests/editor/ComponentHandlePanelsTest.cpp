// The component handle's module panel operations: the record toggles only where the panel can be edited, the
// record components as handles only while their record is on, and the neutral answers of other components.
#include "editor/ComponentHandle.h"
#include "model/modules/CInstModule.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/EditorSettings.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ComponentHandlePanelsTest, RecordTogglesAndTheirComponents)
{
    const EditorSettings saved = GetEditorSettings();
    GetEditorSettings().m_animateModules = false;
    test::SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule(4, 4);
    const ComponentHandle handle(&module);
    EXPECT_TRUE(handle.ShowsNoFrontPanel());
    EXPECT_FALSE(handle.HasFrontPanelGuis());
    EXPECT_EQ(handle.GetFrontPanelRecordGui().component, nullptr);

    ASSERT_TRUE(handle.CanEditFrontPanel());
    handle.ToggleFrontPanelRecord();
    EXPECT_TRUE(module.IsFrontPanelRecordOn());
    EXPECT_TRUE(handle.HasFrontPanelGuis());
    EXPECT_FALSE(handle.ShowsNoFrontPanel());
    EXPECT_EQ(handle.GetFrontPanelRecordGui().component, module.GetFrontPanelRecordGui());
    EXPECT_EQ(handle.GetFrontPanelRecordItem2().component, module.GetFrontPanelRecordInput());
    EXPECT_EQ(handle.GetFrontPanelRecordItem3().component, module.GetFrontPanelRecordOutput());
    EXPECT_EQ(handle.GetPanelGuiFlag(), 1);
    handle.TogglePanelGuiFlag();
    EXPECT_EQ(handle.GetPanelGuiFlag(), 0);

    // Properties: switched on by the record, opened by the toggle, and the record components as handles.
    handle.TogglePropertiesRecord();
    EXPECT_EQ(handle.GetPropertiesRecordGui().component, module.GetPropertiesRecordGui());
    EXPECT_EQ(handle.GetPropertiesRecordItem2().component, module.GetPropertiesRecordOutput());
    handle.ToggleProperties();
    EXPECT_TRUE(module.IsPropertiesShown());
    handle.ToggleFrontPanel();
    EXPECT_FALSE(module.IsPropertiesShown());

    handle.ToggleFrontPanelRecord();
    EXPECT_FALSE(module.IsFrontPanelRecordOn());
    EXPECT_EQ(handle.GetFrontPanelRecordGui().component, nullptr); // the record exists but is off

    // Other components and null handles answer neutrally.
    const ComponentHandle none;
    EXPECT_FALSE(none.CanEditFrontPanel());
    none.ToggleFrontPanelRecord();
    EXPECT_EQ(none.GetPropertiesRecordGui().component, nullptr);
    GetEditorSettings() = saved;
}

} // namespace
} // namespace korvane
