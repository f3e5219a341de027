#pragma once
// CSchematicWnd: the window that shows one module of an engine. So far its front-panel mode, in which it is a
// plug-in's editor window (or the panel command's window): it shows the root module's view with the top module's
// front panel filling the client area, painted from a frame buffer; presses on a module's panel controls, and the
// drags, releases and hovers that follow, go to the module as mouse messages; keys go to the engine. Editing
// (selection, links, undo) comes with the rest of the editing controller.
#include "editor/CSchematicModifier.h"
#include "editor/PanelEditLayer.h"
#include "editor/HighlightBox.h"
#include "editor/SchematicToolTip.h"
#include "editor/UndoHistory.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/CWnd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CInstCustom;
class CInstModule;
class CSynth;
class ToolboxWindow;
struct MouseMessage;

namespace graphics {
class Graphics;
}

class CSchematicWnd : public CWnd {
public:
    CSchematicWnd() : m_modifier(this) {}
    ~CSchematicWnd() override;

    const char* GetRuntimeClassName() const override { return "CSchematicWnd"; }

    // ---- Front-panel mode (CSchematicWndPanel.cpp) ----
    // Creates the window for the engine's top module, a child of the native window when one is given, else a
    // top-level window titled with the module's caption: panel size times the root module's zoom, the root view's
    // origin on the panel's top-left corner. The window becomes the engine's editor window and editing is off.
    bool CreateFrontPanel(CSynth& synth, CInstModule& top, std::uintptr_t nativeParent);
    // Puts the root view's origin on the top-left corner of the top module's panel.
    static void PlaceFrontPanel(CSynth& synth, CInstModule& top);
    // The client size the front panel of the top module takes at the root module's zoom.
    static SIZE FrontPanelSize(CSynth& synth, CInstModule& top);
    // Paints the root module's view at its zoom and view origin (CInstModule::PaintSchematicAt: in an exported
    // plug-in only the modules, else the whole view); with a redraw area (pixels of the root's view, origin not
    // subtracted) only the panel views under it draw.
    static void RenderFrontPanel(CSynth& synth, graphics::Graphics& graphics,
                                 const graphics::RectF* area = nullptr);

    // ---- Engine requests (the engine's InvalidateArea and RedrawPendingViews) ----
    // Each one paints at once, straight onto the window.
    // The whole client area, rendered anew into the frame buffer.
    void Repaint();
    // The component's block grown by a quarter grid unit on every side and by a further half unit in width,
    // painted through a bitmap of its size; the frame buffer keeps its last render. Nothing for a null component.
    void RedrawComponentView(CInstCustom* component);
    // Throws the frame buffer away and renders the whole view into a new one, when the window has a size; nothing
    // reaches the screen.
    void InvalidateBuffers();
    // The client rectangle grown by max(1, zoom / 8) pixels on every side and cut to the component's block (the
    // whole rectangle without a component), painted as for RedrawComponentView; an empty cut draws nothing.
    void RedrawComponentViewRect(CInstCustom* component, const RECT& rect);

    // ---- Changes made outside the window's gestures (CSchematicWndRecording.cpp) ----
    // A text a component changed through a dialog: recorded as an undoable change whose execution hands the
    // component the new text (its RestoreValue); then the window repaints. The flag is kept with the change and
    // not used further.
    void RecordComponentText(CInstCustom* component, const std::string& oldText, const std::string& newText,
                             std::uint8_t flag);
    // A 32-bit value a component changed through a dialog (a colour): recorded as for RecordComponentText, the value
    // reaching the component as its StateValueText.
    void RecordComponentState(CInstCustom* component, std::uint32_t oldValue, std::uint32_t newValue,
                              std::uint8_t flag);

    // ---- Connection kinds chosen in the connection type chooser (CSchematicWndConnectorType.cpp) ----
    // The kind chosen for the component's connector (handle numbering): the change is executed and the window
    // repaints; recorded also when the kind is the one the connector has.
    void RecordConnectorType(const ComponentHandle& component, int connector, int kind);

    // ---- The selected items (CSchematicWndItems.cpp) ----
    // The extent of the selected components' blocks in client pixels, rounded; all zero without a selection. The
    // selected links' bend points join it with withLinks once the editing controller keeps a selection of links.
    RECT GetItemsRect(bool withLinks);
    // Paints the client rectangle (cut to the client area) at once, through a bitmap of its size.
    void RedrawRect(const RECT& rect);
    // The components the window treats as selected, until the editing controller keeps the selection itself.
    void SetSelectedItems(std::vector<CInstCustom*> items) { m_selectedItems = std::move(items); }
    const std::vector<CInstCustom*>& GetSelectedItems() const { return m_selectedItems; }

    CSchematicModifier& GetModifier() { return m_modifier; }

    // ---- Edit actions and undo (CSchematicWndUndo.cpp) ----
    // Takes the action (none is ignored): leaves the synchronise painter state unless the action keeps it, records
    // the action and its copies for the modules synced with its module, reports the modified state and has the
    // engine rematch wireless links and recompile as the action asks.
    void ExecuteEditAction(std::unique_ptr<EditAction> action);
    // The environment's undo and redo commands: a whole step (an action and its continuations) is walked back or
    // done again, then the modified state is reported and the engine refreshed as after an execution. False when
    // there is nothing to undo (redo).
    bool UndoEditAction();
    bool RedoEditAction();
    // The environment saved the design: the history measures changes from here.
    void MarkSaved();
    UndoHistory& GetUndoHistory() { return m_undoHistory; }
    // Leaves the synchronise painter state.
    void EndSyncPaint();
    // The module whose sync id the synchronise painter state (m_syncPaint) paints onto others.
    ComponentHandle m_syncSource;

    // ---- Front-panel editing ----
    // The editing state of the module whose front panel is edited in place (its selected panel items).
    PanelEditLayer& GetPanelEditor() { return m_panelEditor; }

    // ---- View requests of the editing controller (CSchematicWndView.cpp) ----
    // Whether the user may edit in this window (off in front-panel mode).
    bool IsEditingEnabled() const { return m_editingEnabled != 0; }
    void SetEditingEnabled(bool enabled) { m_editingEnabled = enabled ? 1 : 0; }
    // After a zoom change: the centre of the selection bounds, or else the schematic point under the client
    // centre, stays where it was; an axis the whole schematic fits in gets origin 0; no coordinate below 0. Then
    // the window repaints.
    void ZoomAbout(float oldZoom, float newZoom);
    // Paints the area of the selected components at once.
    void RedrawSelection();
    // Repaints the attached toolbox window.
    void RedrawToolbox();

    // ---- Popup menus of panel controls (CSchematicWndPopup.cpp) ----
    // The next popup-menu command the window receives (WM_COMMAND with notification code 0 and an id from
    // kFirstPopupCommand on) goes first to the callback as (user data, id - kFirstPopupCommand), once. Ends a
    // control gesture and releases the mouse capture.
    void SetPopupCallback(PopupCommandCallback callback, void* userData);
    void ClearPopupCallback();
    static constexpr std::uint32_t kFirstPopupCommand = 64000;
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

    // The toolbox window attached by the environment (null in front-panel mode); ToolboxWindow::SetSchematicWindow
    // attaches the two to each other.
    void SetToolbox(ToolboxWindow* toolbox) { m_toolbox = toolbox; }
    ToolboxWindow* GetToolbox() const { return m_toolbox; }

    // Paints a white background; link drawing then greys white and pale-yellow links. Off when the window is
    // created, toggled by the user.
    bool m_whiteBackground = false;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }
    void OnMouseMove(std::uint32_t flags, POINT point) override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnLButtonDblClk(std::uint32_t flags, POINT point) override;
    void OnRButtonDown(std::uint32_t flags, POINT point) override;
    void OnRButtonUp(std::uint32_t flags, POINT point) override;
    void OnRButtonDblClk(std::uint32_t flags, POINT point) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
    void OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
    void OnDestroy() override;
    // Another window of ours taking the capture (a control's popup) ends the control gesture.
    void OnCaptureChanged(CWnd* newCapture) override;
    // The end of an in-place value edit (identifier 100) or code text edit (101), with its CValueEditNotify: a
    // changed text is recorded as an undoable value or code edit; a value edit ended by Tab rebuilds the buffers, one ended by
    // a click elsewhere hands that click on to where it landed; otherwise the window repaints. Other notifications
    // get the default handling.
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // The module whose synchronised copies repeat the action: for an action on the front panel being edited the
    // sync root of its module, for an action on the single selected module that module, else the sync root of the
    // module on screen; null when there is none.
    ComponentHandle ChooseSyncSource(const EditAction& action) const;
    // Ends a control gesture on the panel unless a panel component holds the mouse.
    void EndControlUnlessCaptured();
    // The view on its background, all of it or what lies under the client rectangle.
    void RenderView(graphics::Graphics& graphics, const RECT* rect = nullptr);
    // Renders the whole view into the frame buffer (made again at the client size when needed) and draws it.
    void PaintFrame(graphics::Graphics& target);
    // Paints the client rectangle through a bitmap of its size and shows it.
    void PaintRect(const RECT& rect);
    // The component's block in client pixels at the zoom and view origin of the module that shows it.
    static RECT BlockRect(CInstCustom& component, float grow, float widen);
    // The module of the shown view under the client point whose panel has a control there, or null.
    CInstModule* ControlAt(POINT point);
    // The last module of the shown view under the client point, or null.
    CInstModule* ModuleAt(POINT point);
    // Builds a message of the type at the client point (grid units of the shown view) and hands it to the module;
    // answers whether a component handled it.
    bool Deliver(CInstCustom* target, int type, POINT point);
    // The press starts a control gesture on the module: it receives the types in order.
    void StartControl(CInstModule* module, std::initializer_list<int> types, POINT point);
    // Ends the control gesture: the engine's repaint of the whole panel.
    void EndControl();
    // Ends the window's mouse capture when it holds it.
    void ReleaseWindowCapture();
    // The engine forgets the window.
    void LeaveEngine();
    // The shown view's zoom and origin.
    float ViewZoom(float& originX, float& originY) const;

    CSchematicModifier m_modifier;
    UndoHistory m_undoHistory;
    ToolboxWindow* m_toolbox = nullptr;
    // The composed picture of the client area.
    std::unique_ptr<graphics::Bitmap> m_frameBuffer;
    std::uint8_t m_editingEnabled = 1;
    std::uint8_t m_buttonDown = 0;
    std::uint8_t m_controlDrag = 0;
    // The next WM_PAINT draws even while a gesture owns the picture.
    std::uint8_t m_forcePaint = 0;
    CInstCustom* m_controlTarget = nullptr;
    std::uint8_t m_hoverValid = 0;
    CInstCustom* m_hoverComponent = nullptr;
    POINT m_downPoint;
    POINT m_lastPoint;
    PopupCommandCallback m_popupCallback = nullptr;
    void* m_popupUserData = nullptr;
    std::vector<CInstCustom*> m_selectedItems;

    // ---- Front-panel editing ----
    PanelEditLayer m_panelEditor;
    // ---- Cursor, status and hover feedback (CSchematicWndCursor.cpp, CSchematicWndHover.cpp) ----
    // What a click at the point would do, shown as the cursor, the status text, the tooltip, the connector outline
    // and the hovered action button. Flags are the button and key bits of the mouse message; points are client
    // pixels.
public:
    // Chooses the cursor for the point by the first rule that applies, sets it and keeps its resource id in
    // m_cursorId (0 for the arrow and the diagonal resize cursor).
    void UpdateCursor(std::uint32_t flags, int x, int y);
    // The component's tip over its block, or the properties button's hint and status text; nothing in front-panel
    // mode or while an action button is hovered.
    void UpdateHoverTips(int x, int y);
    // Outlines the connector under the point (grown by the zoom; empty when a click there would start nothing).
    void UpdateConnectorHover(std::uint32_t flags, int x, int y);
    // Highlights the action button under the point with its name as the tip; over "Link Selected" the links it
    // would make become the shown candidates.
    void UpdateActionHover(std::uint32_t flags, int x, int y);
    // Hands a hover move to the control under the point, unless an action button or a connector is hovered.
    void ForwardHover(std::uint32_t flags, int x, int y);
    // The module shows its front panel with panel editing on and is selected.
    bool IsPanelEditTarget(const ComponentHandle& handle) const;
    // The window under the client point is the attached toolbox and holds the point.
    bool IsOverToolbox(POINT point) const;

    // Status bar: pane 0 is the window text of the status bar the environment attaches (none: nothing is shown).
    void SetStatusBar(CWnd* statusBar) { m_statusBar = statusBar; }
    // An empty text shows the idle text (string 57345).
    void SetStatusText(const std::string& text);
    // The command's prompt from the string table, up to its first "\n".
    void ShowCommandPrompt(int commandId);

    // Interaction state read by the feedback; the gestures set and clear it.
    std::uint8_t m_syncPaint = 0;
    std::uint8_t m_panelDrag = 0;
    std::uint8_t m_panelRubberBand = 0;
    std::uint8_t m_nudging = 0;
    std::uint8_t m_panelItemMove = 0;
    std::uint8_t m_panelEdgeDrag = 0;
    std::uint8_t m_panelResize = 0;
    int m_panelEdge = 0;
    std::uint8_t m_rubberBand = 0;
    std::uint8_t m_linkDrag = 0;
    std::uint8_t m_selectionDrag = 0;
    std::uint8_t m_linkTargetValid = 1;
    HighlightBox m_connectorHoverBox{this};
    HighlightBox m_dropTargetBox{this};
    graphics::RectF m_actionButtonRect;
    int m_hoverAction = -1;
    SchematicToolTip m_toolTip{this};
    std::uint8_t m_insertDrag = 0;
    std::uint8_t m_dragParked = 0;
    std::uint8_t m_resizeDrag = 0;
    std::uint8_t m_panning = 0;
    std::uint16_t m_cursorId = 0;
    std::vector<LinkKey> m_candidates;
    std::uint8_t m_linkHover = 0;
    LinkHandle m_hoveredLink;
    std::uint8_t m_bendDrag = 0;
    std::uint8_t m_hintShown = 0;
    CWnd* m_statusBar = nullptr;
    ComponentHandle m_captionTarget;
    std::uint8_t m_captionHover = 0;
    std::uint8_t m_hoverRedraw = 0;

protected:
    // The cursor of the last UpdateCursor (WM_SETCURSOR) and the status text for the selection and what is hovered.
    bool OnSetCursor(CWnd* window, std::uint32_t hitTest, std::uint32_t message) override;

private:
    // The cursor rule for a hovered link; the id to show (0 the arrow).
    int LinkCursorId(std::uint32_t flags, const graphics::PointF& point) const;
    // The schematic point of a client point, truncated for hit tests, and the component there (null when none).
    POINT SchematicPoint(int x, int y) const;
    ComponentHandle ComponentAt(POINT schematic) const;
    // The status text for the selection.
    std::string SelectionStatusText() const;
};

} // namespace korvane
