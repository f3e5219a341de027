#pragma once
// SchematicWindow: what the component model and the engine root ask of the window that shows a schematic (the
// editor's schematic window implements it). The engine keeps it as its editor window (CSynth::m_pEditorWnd) and
// hands it to the components of the module it shows; neither owns it. Rectangles are client pixels.
#include "platform/window/PopupMenu.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <string>

namespace korvane {

class CInstCustom;
class CWnd;

class SchematicWindow {
public:
    virtual ~SchematicWindow() = default;

    // The window as a window of the window layer: controls and code edit windows open in it, notifications and
    // messages go to it, its visibility and client rectangle are its own.
    virtual CWnd& GetWnd() = 0;

    // The schematic is drawn on a plain white background instead of the grid.
    virtual bool IsPlainBackground() const = 0;
    // The selection's extent (with withLinks, the bounds of the selected links too), rounded; all zero without a
    // selection.
    virtual RECT GetItemsRect(bool withLinks) = 0;
    // Renders the rectangle anew and shows it.
    virtual void RedrawRect(const RECT& rect) = 0;

    // ---- Repaint requests of the engine, on the window thread: each paints at once ----
    // The whole window, both off-screen buffers thrown away.
    virtual void Repaint() = 0;
    // The connector strips of the component's block (with wide, 25 grid units outwards each); nothing for null.
    virtual void RedrawComponent(CInstCustom* component, bool wide) = 0;
    // The component's block, a little grown.
    virtual void RedrawComponentView(CInstCustom* component) = 0;
    // The rectangle, a little grown and cut to the component's block (the whole rectangle without a component).
    virtual void RedrawComponentViewRect(CInstCustom* component, const RECT& rect) = 0;
    // The navigation strip repaints its current cell, or with keepPosition all its cells.
    virtual void RedrawNavigator(bool keepPosition) = 0;
    // The off-screen buffers are rendered anew (nothing reaches the screen) ...
    virtual void InvalidateBuffers() = 0;
    // ... and the frame buffer goes onto the window as it stands.
    virtual void ShowBuffers() = 0;
    // Asked from any thread while the window shows an engine: soon, on the window thread, the window calls the
    // engine's PaintDeferredRepaints. False when it cannot be asked now.
    virtual bool ScheduleEngineRepaints() = 0;

    // ---- What components ask through the engine ----
    // The window's next popup-menu command goes to the callback; Clear forgets it (a menu closed without a choice).
    virtual void SetPopupCallback(PopupCommandCallback callback, void* userData) = 0;
    virtual void ClearPopupCallback() = 0;
    // A text, respectively a 32-bit value, a component changed through a dialog: recorded as an undoable change and
    // executed; the flag is kept with the change.
    virtual void RecordComponentText(CInstCustom* component, const std::string& oldText, const std::string& newText,
                                     std::uint8_t flag) = 0;
    virtual void RecordComponentState(CInstCustom* component, std::uint32_t oldValue, std::uint32_t newValue,
                                      std::uint8_t flag) = 0;
    // The text in the window's status bar (empty: the idle text); nothing without a status bar.
    virtual void SetStatusText(const std::string& text) = 0;

    // The engine is going (its destructor calls this while the design still stands): the window lets go of it and
    // may outlive it.
    virtual void LetGoOfEngine() = 0;
};

} // namespace korvane
