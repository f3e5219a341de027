#pragma once
// The rig's module with its panel edited in place in a schematic window: a top-level window of 400 x 300 on the
// rig's engine at zoom 8 and origin (0, 0), the module selected with panel editing on.
#include "editor/CSchematicWnd.h"
#include "platform/EditorSettings.h"
#include "platform/window/HeadlessSession.h"
#include "support/PanelEditRig.h"

#include <gtest/gtest.h>

namespace korvane::test {

class PanelEditWindowTest : public ::testing::Test {
protected:
    static constexpr float s = PanelEditRig::kZoom;

    PanelEditWindowTest()
    {
        m_window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        Controller().SetSynth(&m_rig.Panel().Synth());
        Controller().SetZoomAndOrigin(0, 0, s);
        m_module.TogglePanelEdit();
        Controller().SetSelected(m_module, true);
    }
    ~PanelEditWindowTest() override
    {
        m_window.DestroyWindow();
        GetEditorSettings() = m_saved;
    }
    CSchematicModifier& Controller() { return m_window.GetModifier(); }
    HeadlessWindowSystem& System() { return m_session.System(); }

    EditorSettings m_saved = GetEditorSettings();
    HeadlessSession m_session;
    PanelEditRig m_rig;
    ComponentHandle m_module = m_rig.ModuleHandle();
    CSchematicWnd m_window;
};

} // namespace korvane::test
