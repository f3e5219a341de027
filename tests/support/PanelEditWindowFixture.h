#pragma once
// A module whose panel (1, 1, 20, 12) is edited in place at zoom 8, with two items on it, in a schematic window on
// its engine at origin (0, 0), so client pixels are window pixels; the module is selected with panel editing on.
// The editor settings are put back afterwards.
#include "editor/CSchematicWnd.h"
#include "platform/EditorSettings.h"
#include "platform/window/HeadlessSession.h"
#include "support/PanelEditRig.h"

#include <gtest/gtest.h>

namespace korvane::test {

class PanelEditWindowFixture : public ::testing::Test {
protected:
    static constexpr float s = PanelEditRig::kZoom;

    PanelEditWindowFixture()
    {
        m_window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        Controller().SetSynth(&m_rig.Panel().Synth());
        Controller().SetZoomAndOrigin(0, 0, s);
        m_module.TogglePanelEdit();
        Controller().SetSelected(m_module, true);
    }
    ~PanelEditWindowFixture() override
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
    CInstCustom& m_item = m_rig.AddItem({2, 2, 4, 3});
    CInstCustom& m_other = m_rig.AddItem({10, 6, 2, 2});
    CSchematicWnd m_window;
};

} // namespace korvane::test
