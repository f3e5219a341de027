#pragma once
// EditorFrame: the editor host's main window. It holds the schematic window (the inside of the design's top
// module, in editor mode), the toolbox window at its left, the navigation strip and the zoom slider above the
// schematic window, attached to its controller, and the status bar along its bottom (pane 3 shows the CPU meter
// of the schematic window's timer). Key messages meet the frame's accelerator table before the window that has the
// focus sees them; a key the table knows becomes a command, which the frame hands to the handler registered for its
// id. The wheel turned over the toolbox scrolls the toolbox, whichever window has the focus. A text the status bar's
// text pane shows in short has its whole text as the pane's tooltip.
#include "editor/CSchematicWnd.h"
#include "editor/SchematicToolTip.h"
#include "editor/host/CatalogueToolbox.h"
#include "editor/host/NavigatorStripWnd.h"
#include "editor/host/ZoomSliderWnd.h"
#include "platform/window/Accelerators.h"
#include "platform/window/StatusBar.h"

#include <functional>
#include <map>

namespace korvane {

class CInstModule;
class CSynth;

class EditorFrame : public CWnd {
public:
    // The row of the navigation strip and the zoom slider above the schematic window, and the slider's width.
    static constexpr int kStripHeight = 64;
    static constexpr int kSliderWidth = 160;

    // How long the status bar's tooltip stays, long enough to read a long text.
    static constexpr int kStatusTipDisplayMs = 10000;

    EditorFrame(CSynth& synth, CInstModule& top) : m_synth(synth), m_top(top), m_statusBar({120, 120, 120})
    {
        m_statusTip.m_displayTime = kStatusTipDisplayMs;
    }

    const char* GetRuntimeClassName() const override { return "EditorFrame"; }

    // Creates the frame as a top-level window (rect in screen pixels) with its children.
    bool CreateFrame(const RECT& rect, const std::string& title);

    // The handler of a command id (replacing one registered before), and a key for it in the accelerator table.
    void SetCommand(std::uint16_t id, std::function<void()> handler);
    void AddAccelerators(const std::vector<ACCEL>& entries);
    // Runs the handler of the command; false when none is registered.
    bool RunCommand(std::uint16_t id);
    // What the window manager's close button does (by default: the frame goes).
    void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }

    CSchematicWnd& GetSchematicWindow() { return m_schematic; }
    CatalogueToolbox& GetToolbox() { return m_toolbox; }
    CStatusBar& GetStatusBar() { return m_statusBar; }
    NavigatorStripWnd& GetNavigator() { return m_navigator; }
    ZoomSliderWnd& GetZoomSlider() { return m_zoomSlider; }
    // The whole text behind a short one in the status bar's text pane: the pane's tooltip shows it while the pointer
    // rests on the pane and the pane shows the short text. Texts that are the same, or empty, take the tooltip away.
    void SetStatusTip(const std::string& shown, const std::string& whole);

    bool PreTranslateMessage(MSG& message) override;
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate() override;
    void OnSize(std::uint32_t type, int cx, int cy) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSetFocus(CWnd* oldWindow) override;

private:
    // The schematic window shows the inside of the top module in editor mode; the strip and the slider follow it.
    bool ShowSchematic();
    void Layout(int width, int height);
    // The tooltip's text: the whole text while the pane shows the short one; empty otherwise.
    std::string StatusTip() const;
    // Hands a message of the status bar's to its tooltip, which takes the text the pane shows now.
    void RelayStatusTip(const MSG& message);

    CSynth& m_synth;
    CInstModule& m_top;
    CStatusBar m_statusBar;
    SchematicToolTip m_statusTip{&m_statusBar};
    std::string m_tipShown;
    std::string m_tipWhole;
    CatalogueToolbox m_toolbox;
    NavigatorStripWnd m_navigator;
    ZoomSliderWnd m_zoomSlider;
    CSchematicWnd m_schematic;
    std::vector<ACCEL> m_accelEntries;
    HACCEL m_accelerators;
    std::map<std::uint16_t, std::function<void()>> m_commands;
    std::function<void()> m_onClose;
};

} // namespace korvane
