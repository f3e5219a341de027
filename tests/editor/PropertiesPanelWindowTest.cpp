// A module's properties panel in the front-panel window on a real X server (Xvfb, driven by xdotool), opened as
// "korvane panel --properties" opens it: the module holds a Float whose attached edit control shows on the
// implicit properties panel; typing "0.25" and Return into it sets the Float.
#include "components/data/ValueComponents.h"
#include "components/gui/CInstEditControl.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/ModulePanelGui.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/window/WindowSystem.h"
#include "support/FrontPanelSession.h"
#include "support/PanelFixture.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The first Edit Control inside the module tree, or null.
CInstEditControl* FindEditControl(CInstModule& module)
{
    for (int i = 0; i < module.GetContainer()->GetComponentCount(); ++i) {
        CInstCustom* component = module.GetContainer()->GetComponent(i);
        if (component->GetTypeId() == 193)
            return static_cast<CInstEditControl*>(component);
        if (component->IsModule())
            if (CInstEditControl* found = FindEditControl(static_cast<CInstModule&>(*component)))
                return found;
    }
    return nullptr;
}

TEST(PropertiesPanelWindowTest, TypingIntoTheAttachedEditBoxSetsTheFloat)
{
    test::PanelSchematic panel;
    // The edit starts with the text "0": typed before or after it, "0.25" reads as 0.25.
    CInstFloat& value = panel.AddPropertiesFloat(0.0f);
    CInstModule& module = panel.Module();
    module.ToggleProperties();
    ASSERT_TRUE(module.IsPropertiesShown());
    ASSERT_NE(value.GetAttachedModuleHolder()->GetModule(), nullptr);
    CInstEditControl* edit = FindEditControl(*value.GetAttachedModuleHolder()->GetModule());
    ASSERT_NE(edit, nullptr);

    test::FrontPanelSession session(panel);
    ASSERT_TRUE(session.Open());
    // The edit box's Module GUI lies 4 units right of the properties panel's origin, its area 1.8 units high from
    // 0.1: panel point (6, 1) is window pixel (60, 10).
    auto click = session.MoveTo({60, 10});
    click.insert(click.end(), {"click", "1"});
    session.Xdotool(click);
    ASSERT_TRUE(session.PumpUntil([&] { return edit->GetEdit().IsCreated(); }));
    ASSERT_TRUE(session.PumpUntil([&] { return session.System().GetFocus() == &edit->GetEdit(); }));
    session.Xdotool({"type", "--delay", "30", "0.25"});
    session.Xdotool({"key", "Return"});
    ASSERT_TRUE(session.PumpUntil([&] { return !edit->GetEdit().IsCreated(); }));
    EXPECT_TRUE(session.PumpUntil([&] { return value.GetValue() == 0.25f; })) << value.GetValue();
}

} // namespace
} // namespace korvane
