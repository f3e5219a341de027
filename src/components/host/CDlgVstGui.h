#pragma once
// CDlgVstGui: the window that shows a hosted plug-in's own editor. The editor opens into the dialog's native window
// (effEditOpen with its X window id), which is then sized to the editor's rectangle; the editor idles from the
// dialog's timer on the window thread, which also repaints the window where the plug-in asked for a display update
// from another thread. The dialog keeps a snapshot of itself, which the component draws as its face.
#include "platform/window/CDialog.h"

#include <memory>

namespace korvane {

namespace graphics {
class Bitmap;
}
class CInstVstPlugin;

class CDlgVstGui : public CDialog {
public:
    static constexpr int kTemplateId = 130;
    static constexpr std::uint32_t kIdleMs = 50;

    explicit CDlgVstGui(CInstVstPlugin* owner);
    ~CDlgVstGui() override;

    const char* GetRuntimeClassName() const override { return "CDlgVstGui"; }

    // Creates the dialog the first time, shows it, takes a snapshot when it has none; false without a window
    // system or when the dialog cannot be made.
    bool Show();
    void Hide();
    // Repaints now (the plug-in's display changed).
    void Repaint();
    // Pumps pending window messages, then replaces the snapshot with the client area's pixels.
    void TakeSnapshot();

    bool IsEditorOpen() const { return m_editorOpen; }
    int GetEditorWidth() const { return m_editorWidth; }
    int GetEditorHeight() const { return m_editorHeight; }
    const graphics::Bitmap* GetSnapshot() const { return m_snapshot.get(); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool OnEraseBkgnd() override;
    void OnTimer(std::uintptr_t id) override;

private:
    void CloseEditor();

    CInstVstPlugin* m_owner;
    bool m_editorOpen = false;
    int m_editorWidth = 0;
    int m_editorHeight = 0;
    std::unique_ptr<graphics::Bitmap> m_snapshot;
};

} // namespace korvane
