#pragma once
// CPluginEditor: the plug-in's editor. It shows the top module's front panel in the host's editor window through a
// schematic window made its child, editing off, scrolled so that the panel starts at the window's top-left corner
// and sized to the panel times the panel zoom. The rectangle it reports is fixed for the process at the first
// getRect. Repaints that the engine queues while the host changes parameters are drawn in update, which the
// engine's redraw callback posts for the host's next idle call.
#include "vst/AEffEditor.h"

#include <memory>

namespace korvane {

class CInstModule;
class CPluginEffect;
class CSchematicWnd;
class CSynth;

class CPluginEditor : public vst::AEffEditor {
public:
    CPluginEditor(CPluginEffect* effect, CSynth* synth, CInstModule* topModule);
    ~CPluginEditor() override;

    bool getRect(vst::ERect** rect) override;
    // Shows the panel in the host's window (an X window id); a child left from an earlier open goes first.
    bool open(void* window) override;
    // Destroys the child window; the schematic window object stays for the next open.
    void close() override;
    // Runs the window layer's pending events (the host's idle call is our message loop), then a posted update.
    void idle() override;
    void update() override;

    CSchematicWnd* GetSchematicWnd() const { return m_pSchematicWnd.get(); }

private:
    void DestroyChild();

    CPluginEffect* m_pPlugin;
    std::unique_ptr<CSchematicWnd> m_pSchematicWnd;
    CInstModule* m_pTopModule;
    CSynth* m_pSynth;
};

} // namespace korvane
