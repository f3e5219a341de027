#pragma once
// A schematic window in editor mode at zoom 10 and origin (0, 0), so client pixels are schematic pixels: probe P at
// (5, 5) with a Float input and output, probe Q at (20, 5) whose input P feeds, a module M at (5, 15), and a status
// bar; the window takes double clicks, as the editor's does. Every interaction state the feedback reads starts
// cleared.
#include "editor/CSchematicWnd.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/window/StatusBar.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane::test {

class HoverFixture : public ::testing::Test, protected EditorFixture {
protected:
    static constexpr float kZoom = 10.0f;

    HoverFixture()
    {
        GetEditorSettings().m_animateModules = false;
        m_window.Create(&Owner(), {0, 0, 400, 300}, WS_CHILD | WS_VISIBLE, 0, "Window name", CS_DBLCLKS);
        m_statusBar.Create(&Owner(), {0, 300, 400, 320}, WS_CHILD | WS_VISIBLE);
        m_window.SetStatusBar(&m_statusBar);
        Controller().SetSynth(&Schematic().Synth());
        Controller().SetZoomAndOrigin(0, 0, kZoom);
        m_link = Schematic().Link(m_p, 0, m_q, 0);
        System().PumpMessages();
    }
    ~HoverFixture() override
    {
        m_window.DestroyWindow();
        m_statusBar.DestroyWindow();
        GetEditorSettings() = m_savedSettings;
    }

    CSchematicModifier& Controller() { return m_window.GetModifier(); }
    // The point nearest a connector's centre inside the component's block, in client pixels.
    static POINT ConnectorPoint(CInstCustom& component, int index)
    {
        const graphics::PointF c = ComponentHandle(&component).GetConnectorCentre(index, kZoom);
        const graphics::RectF block = Block(component);
        return {static_cast<int>(std::clamp(c.X, block.X, block.GetRight() - 2)), static_cast<int>(c.Y)};
    }
    static graphics::RectF Block(CInstCustom& component) { return ComponentHandle(&component).GetPixelRect(kZoom); }
    void Select(std::initializer_list<CInstCustom*> components)
    {
        Controller().ClearSelection(false);
        for (CInstCustom* component : components)
            Controller().SetSelected(ComponentHandle(component), true);
    }

    EditorSettings m_savedSettings = GetEditorSettings();
    CSchematicWnd m_window;
    CStatusBar m_statusBar;
    // Its output's cell reaches into its block (from x + 4 to x + 6).
    EditorProbe& m_p = Schematic().Emplace<EditorProbe>(Schematic().Record(701, {{2, 0, 1}}, {{2, 5, 1}}), 5, 5);
    EditorProbe& m_q = AddProbe({2}, {}, 20, 5);
    CInstModule& m_m = AddModule(5, 15);
    CLink* m_link = nullptr;
};

} // namespace korvane::test
