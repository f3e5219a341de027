#pragma once
// A schematic window in editor mode at zoom 10 and origin (0, 0), so client pixels are schematic pixels: 400 x 300
// at the owner window's top-left corner, with a status bar below it and a toolbox window at its right (client x
// 420 to 640) whose notifications go to the owner window, the application's main window. Press, Move and Release drive a selection drag as the
// window's pointer handlers do; the editor settings come back after each test.
#include "editor/CSchematicWnd.h"
#include "editor/ToolboxWindow.h"
#include "model/persistence/SchematicStream.h"
#include "platform/EditorSettings.h"
#include "platform/window/StatusBar.h"
#include "support/ArchiveBytes.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {

class DragFixture : public ::testing::Test, protected EditorFixture {
protected:
    static constexpr float kZoom = 10.0f;
    static constexpr POINT kOverToolbox{500, 100};

    DragFixture()
    {
        GetEditorSettings().m_animateModules = false;
        m_window.Create(&Owner(), {0, 0, 400, 300}, WS_CHILD | WS_VISIBLE);
        m_statusBar.Create(&Owner(), {0, 300, 400, 320}, WS_CHILD | WS_VISIBLE);
        m_toolbox.Create(&Owner(), {420, 0, 640, 300}, WS_CHILD | WS_VISIBLE);
        m_toolbox.SetOwner(&Owner());
        m_toolbox.SetSchematicWindow(&m_window);
        m_window.SetStatusBar(&m_statusBar);
        System().SetMainWindow(&Owner());
        Controller().SetSynth(&Schematic().Synth());
        Controller().SetZoomAndOrigin(0, 0, kZoom);
        System().PumpMessages();
    }
    ~DragFixture() override
    {
        m_window.DestroyWindow();
        m_statusBar.DestroyWindow();
        m_toolbox.DestroyWindow();
        GetEditorSettings() = m_savedSettings;
    }

    CSchematicModifier& Controller() { return m_window.GetModifier(); }
    UndoHistory& History() { return m_window.GetUndoHistory(); }
    void Select(std::initializer_list<CInstCustom*> components)
    {
        Controller().ClearSelection(false);
        for (CInstCustom* component : components)
            Controller().SetSelected(ComponentHandle(component), true);
    }
    // The press on the selection: the drag takes a copy of it, arms the automatic links of a single component and
    // starts.
    void Press(POINT at)
    {
        m_window.m_buttonDown = 1;
        m_window.m_downPoint = m_window.m_lastPoint = m_window.m_prevPoint = at;
        m_window.m_dragSelection = Controller().GetSelection();
        if (m_window.m_dragSelection.size() == 1)
            m_window.ArmAutoLink();
        m_window.StartSelectionDrag(at);
    }
    void Move(POINT to)
    {
        m_window.m_prevPoint = m_window.m_lastPoint;
        m_window.m_lastPoint = to;
        m_window.DragStep(MK_LBUTTON, m_window.m_prevPoint.x, m_window.m_prevPoint.y, to.x, to.y);
    }
    // The release: the drop, then the automatic links are forgotten. Answers whether the window refreshes.
    bool Release(POINT at)
    {
        m_window.m_prevPoint = m_window.m_lastPoint;
        m_window.m_lastPoint = at;
        const bool refresh = m_window.DropSelection(0, at.x, at.y);
        m_window.CancelAutoLink();
        m_window.m_buttonDown = 0;
        return refresh;
    }
    // The schematic stream of the root module.
    Bytes Save()
    {
        return StoredBytes([&](CArchive& ar) { SaveSchematicStream(Schematic().Synth(), Schematic().Root(), ar); });
    }
    // Undoing the last step gives the bytes before it and redoing it the bytes after it, twice over.
    void ExpectUndoAndRedo(const Bytes& before, const Bytes& after)
    {
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(m_window.UndoEditAction());
            EXPECT_EQ(Save(), before);
            ASSERT_TRUE(m_window.RedoEditAction());
            EXPECT_EQ(Save(), after);
        }
    }
    static GridRect Grid(CInstCustom& component) { return ComponentHandle(&component).GetGridRect(); }
    int LinkCount() { return Schematic().Container().GetLinkCount(); }

    EditorSettings m_savedSettings = GetEditorSettings();
    CSchematicWnd m_window;
    CStatusBar m_statusBar;
    ToolboxWindow m_toolbox;
};

} // namespace korvane::test
