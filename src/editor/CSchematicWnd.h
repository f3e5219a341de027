#pragma once
// CSchematicWnd: the window that shows one module of an engine. It owns what an open view needs: the editing
// controller (which module is shown, its zoom and origin, the selection), the tooltip, the two off-screen buffers
// and the states of the mouse and keyboard gestures.
//
// Two modes:
// - Editor mode: the design environment (our editor host) creates the window with CreateEditor; it shows the
//   engine's current module with its components, links and front panels for editing, and the environment attaches
//   a status bar and a toolbox window.
// - Front-panel mode: a plug-in's editor window (or the panel command's window), created with CreateFrontPanel: it
//   shows the root module's view with the top module's front panel filling the client area; editing is off and
//   presses, drags, releases and hovers on a module go to its front panel's components; keys go to the engine.
//
// The files, by topic:
//   CSchematicWnd.cpp            construction, destruction, creation in editor mode, the message handlers of the
//                                window's life (create, destroy, size, focus, timers, commands), the toolbox
//   CSchematicWndStatus.cpp      the CPU meter
//   CSchematicWndCursor.cpp      cursor rules and status texts
//   CSchematicWndHover.cpp       hover feedback: hints, the connector outline, the hovered action button
//   CSchematicWndPanel.cpp       front-panel mode: creation, painting and the end of a control gesture
//   CSchematicWndPointer.cpp     the left button and the pointer moves: press, move and release dispatch
//   CSchematicWndClicks.cpp      double clicks, the right release, focus loss, synchronise painter, caption hover
//   CSchematicWndGestures.cpp    panning, the rubber band, opening modules, selection-wide toggles
//   CSchematicWndPanelGestures.cpp  the press, drag steps and double click of front-panel editing in place
//   CSchematicWndRender.cpp      WM_PAINT and the renderer with the window's own overlays
//   CSchematicWndRepaint.cpp     painting requests: repaint, redraw of rectangles and the selection, engine requests
//   CSchematicWndPopup.cpp       the popup callback of panel controls
//   CSchematicWndRecording.cpp   changes made outside the window's gestures
//   CSchematicWndView.cpp        view requests of the editing controller (zoom about the centre)
//   CSchematicWndGeometry.cpp    grid snapping, drag clamping, link hit tests and context menus the gestures share
//   CSchematicWndLinks.cpp       link dragging with its drop, the hovered link and its deletion
//   CSchematicWndLinkEdits.cpp   bend drags, the link commands and the link menu
//   CSchematicWndKeys.cpp        the keys: quick creation, arrow moves, navigation; every key reaches the engine
//   CSchematicWndZoom.cpp        the wheel zoom about the mouse point, the zoom keys and the view reset
//   CSchematicWndMenus.cpp       the right press and its context menus
//   CSchematicWndActions.cpp     action buttons, the selection's commands, stacking and the end of panel gestures
//   CSchematicWndCaptions.cpp    in-place name editing
#include "editor/CLabelEdit.h"
#include "editor/CSchematicModifier.h"
#include "editor/ComponentHandle.h"
#include "editor/HighlightBox.h"
#include "editor/LinkHandle.h"
#include "editor/LinkKey.h"
#include "editor/PanelEditLayer.h"
#include "editor/SchematicBackBuffer.h"
#include "editor/SchematicToolTip.h"
#include "editor/UndoHistory.h"
#include "model/SchematicWindow.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/CWnd.h"
#include "platform/window/PopupMenu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CInstCustom;
class CInstModule;
class CStatusBar;
class CSynth;
class DragImage;
class ToolboxWindow;
struct MouseMessage;

namespace graphics {
class Graphics;
}

class CSchematicWnd;
// The schematic window that runs the CPU-meter timer (id 5), null when none.
extern CSchematicWnd* g_currentSchematicWnd;
// The window that had the focus before the last schematic window took it, null when none.
extern CWnd* g_previousFocusWnd;

// The window is the schematic window of the component model and the engine (SchematicWindow).
class CSchematicWnd : public CWnd, public SchematicWindow {
public:
    CSchematicWnd();
    // Under the engine lock: forgets the engine as the one that plays through DirectSound and clears the undo
    // history; then detaches the toolbox.
    ~CSchematicWnd() override;

    const char* GetRuntimeClassName() const override { return "CSchematicWnd"; }

    // ---- Editor mode (CSchematicWnd.cpp) ----
    // Creates the window in editor mode as a visible child of the parent at the rectangle (the parent's client
    // pixels), with the control id, and attaches the engine: the controller takes it (SetSynth), the window becomes
    // the engine's editor window, and the engine's current module (its root module until another one is opened)
    // is shown at its own zoom and view origin, its components attached to the window. Editing stays on. False
    // when the window cannot be made. The caller may then attach a status bar (SetStatusBar), a toolbox
    // (ToolboxWindow::SetSchematicWindow), a navigation strip and a zoom slider (GetModifier().AttachNavigator,
    // AttachZoomSlider), and open another module through GetModifier().
    bool CreateEditor(CSynth& synth, CWnd& parent, const RECT& rect, int id = 0);

    // ---- Front-panel mode (CSchematicWndPanel.cpp) ----
    // Creates the window for the engine's top module, a child of the native window when one is given, else a
    // top-level window titled with the module's caption: panel size times the root module's zoom, the root view's
    // origin on the panel's top-left corner. The window becomes the engine's editor window and editing is off.
    bool CreateFrontPanel(CSynth& synth, CInstModule& top, std::uintptr_t nativeParent);
    // The engine that the window shows is going (its destructor calls this while the design still stands), or the
    // window is: the window stops playing it, deletes what its undo history holds out of the design, and forgets it.
    // The window shows nothing afterwards and may outlive the engine.
    void LetGoOfEngine() override;
    // Puts the root view's origin on the top-left corner of the top module's panel.
    static void PlaceFrontPanel(CSynth& synth, CInstModule& top);
    // The client size the front panel of the top module takes at the root module's zoom.
    static SIZE FrontPanelSize(CSynth& synth, CInstModule& top);
    // Paints the root module's view at its zoom and view origin (CInstModule::PaintSchematicAt: in an exported
    // plug-in only the modules, else the whole view); with a redraw area (pixels of the root's view, origin not
    // subtracted) only the panel views under it draw.
    static void RenderFrontPanel(CSynth& synth, graphics::Graphics& graphics,
                                 const graphics::RectF* area = nullptr);

    // ---- Painting requests (CSchematicWndRepaint.cpp) ----
    // Full redraw on the screen: both buffers are thrown away and the frame buffer rendered anew (while panning
    // with the snapshot, only the client rectangle is redrawn).
    void Repaint() override;
    // Throws both buffers away and renders the whole area into a new frame buffer, when the window has a size;
    // nothing reaches the screen.
    void InvalidateBuffers() override;
    // The frame buffer as it stands, onto the window at once; nothing before the first render.
    void ShowBuffers() override;
    // Posts kEngineRepaints to the window (from any thread); the window procedure has the engine paint.
    bool ScheduleEngineRepaints() override;
    static constexpr std::uint32_t kEngineRepaints = WM_USER + 1;
    // Renders the client rectangle into the frame buffer and shows that part of it; nothing before the first
    // render.
    void RedrawRect(const RECT& rect) override;
    // The selection's extent (with withLinks, the bounds of the selected links too) in client pixels, rounded;
    // all zero without a selection.
    RECT GetItemsRect(bool withLinks) override;
    // Redraws the selection's extent, then the automatic-link candidates.
    void RedrawSelection();
    void RedrawHoveredLink();
    void RedrawCaption();
    void RedrawCandidates();
    // The candidates vanish from the screen and are kept.
    void EraseCandidates();
    // True makes the picture of the whole schematic shown while panning; false drops it. When the picture cannot
    // be made (it is large: 255 grid units at the zoom), panning repaints without it.
    void SetPanSnapshot(bool on);
    // ---- Engine requests: each paints at once, straight onto the window; the buffers keep their last render ----
    // The left and right strips of the component's block (with wide, 25 grid units outwards each), with the
    // connector labels of a single selected component. Nothing for a null component.
    void RedrawComponent(const ComponentHandle& handle, bool wide);
    // The same for a component: the window makes its handle.
    void RedrawComponent(CInstCustom* component, bool wide) override;
    // The component's block grown by a quarter grid unit on every side and by a further half unit in width.
    // Ignored during the gestures that own the picture and for a null component.
    void RedrawComponentView(CInstCustom* component) override;
    // The client rectangle grown by max(1, zoom / 8) pixels on every side and cut to the component's block (the
    // whole rectangle without a component); an empty cut draws nothing. Ignored as RedrawComponentView is.
    void RedrawComponentViewRect(CInstCustom* component, const RECT& rect) override;

    // ---- Changes made outside the window's gestures (CSchematicWndRecording.cpp) ----
    // A text a component changed through a dialog: recorded as an undoable change whose execution hands the
    // component the new text (its RestoreValue); then the window repaints. The flag is kept with the change and
    // not used further.
    void RecordComponentText(CInstCustom* component, const std::string& oldText, const std::string& newText,
                             std::uint8_t flag) override;
    // A 32-bit value a component changed through a dialog (a colour): recorded as for RecordComponentText, the value
    // reaching the component as its StateValueText.
    void RecordComponentState(CInstCustom* component, std::uint32_t oldValue, std::uint32_t newValue,
                              std::uint8_t flag) override;

    // ---- Connection kinds chosen in the connection type chooser (CSchematicWndConnectorType.cpp) ----
    // The kind chosen for the component's connector (handle numbering): the change is executed and the window
    // repaints; recorded also when the kind is the one the connector has.
    void RecordConnectorType(const ComponentHandle& component, int connector, int kind);

    // ---- Action buttons and front-panel commands (CSchematicWndActions.cpp) ----
    // Runs the action button at the index of the selection's action bar; true when the window must repaint after.
    bool PerformAction(int index);
    // Runs the action of the code (0 "Delete" to 14 "Create Standalone") as its button does.
    bool RunAction(int code);
    // Records the deletion of the selection (also the Delete key and the environment's delete command).
    void DeleteSelection();
    // Wraps the selection into a new module; nothing without a selection.
    void MakeModule();
    // Switch the properties panel, respectively the front panel, of the single selected component, recorded.
    void ToggleProperties();
    void ToggleFrontPanel();
    // Shows or hides the front panel of the first selected module, not recorded.
    void ToggleMinimize();
    // The release of a front-panel editing gesture (edge drag, item resize, rubber band or item move): records what
    // it changed and ends it.
    void FinishPanelGesture(std::uint32_t flags, int x, int y);
    // The stacking commands of the panel editor's menu: the active wireless receiver moves to the last place, the
    // first place, one place later or one place earlier among its transmitter's receivers, recorded. False for
    // other command ids.
    bool RunStackingCommand(int id);
    static constexpr int kStackLast = 32880;
    static constexpr int kStackFirst = 32881;
    static constexpr int kStackLater = 32882;
    static constexpr int kStackEarlier = 32883;

    // ---- Context menus (CSchematicWndMenus.cpp) ----
    // The editor's context menus: popups 0 "Schematic", 1 "Single", 2 "SingleModule", 3 "Multiple", 4 "Link", 5 the
    // stacking menu.
    static constexpr int kContextMenu = 172;
    // The right press on a receiver's items in a panel edited in place opens the stacking menu (the commands come
    // back to this window); false when the point selects no receiver.
    bool PanelContextMenu(const ComponentHandle& module, std::uint32_t flags, POINT point);

    // ---- Caption editing (CSchematicWndCaptions.cpp) ----
    // Opens the name editor over the caption box of m_captionTarget; nothing while it is open or without a target.
    void BeginCaptionEdit();
    // Edits the caption of the first selected component.
    void RenameSelected();
    // The end of a name edit: a changed name is recorded; Tab moves on to the next name (Shift: the previous one), a
    // click elsewhere acts where it landed.
    void OnLabelEditDone(const std::string& text, bool next, bool click);
    // The name edit moves to the next (previous) component of the shown module in reading order; it ends when the
    // order comes back to the same component.
    void EditNextCaption();
    void EditPreviousCaption();

    // ---- What the component model and the engine reach through SchematicWindow ----
    CWnd& GetWnd() override { return *this; }
    bool IsPlainBackground() const override { return m_plainBackground != 0; }
    // The controller's navigation strip (CSchematicModifier::Redraw).
    void RedrawNavigator(bool keepPosition) override { m_modifier.Redraw(keepPosition); }

    CSchematicModifier& GetModifier() { return m_modifier; }
    const CSchematicModifier& GetModifier() const { return m_modifier; }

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

    // ---- Selection dragging, the drop and automatic linking (CSchematicWndDrag.cpp, CSchematicWndAutoLink.cpp) ----
    // Points are client pixels; flags the button and key bits of the mouse message.
    // The press starts dragging m_dragSelection: the mouse is captured, the buffers keep the schematic as it is now
    // and m_dragHotspot becomes the snapped point's offset from the selection's top-left corner.
    void StartSelectionDrag(POINT point);
    // The selection goes back where the drag started while the pointer is over the toolbox (once).
    void ParkSelection(POINT point);
    // The end of every selection drag: capture released, drag image gone, dragged and preview lists forgotten.
    void EndDragCleanup();
    // One move of the selection drag: the selection stands at its start plus (point - press), kept inside the
    // schematic; over the toolbox modules are parked and shown as a drag image.
    void DragStep(std::uint32_t flags, int previousX, int previousY, int x, int y);
    // The release of a selection drag: an insertion released outside the window is cancelled, modules released on
    // the toolbox are handed to it, any other drop is recorded (FinishDrag); then EndDragCleanup. Answers whether
    // the window must refresh (something was handed over, cancelled or moved). A drop inside the window shows the
    // cursor and status text of the spot under the pointer at once.
    bool DropSelection(std::uint32_t flags, int x, int y);
    // The drop inside the window: records the insertion, or the move by (dx, dy) pixels, then the preview links.
    void FinishDrag(int dx, int dy);
    // The environment inserted the components: they become the selection and follow the pointer as an insertion
    // drag pressed at the point, to be recorded by the drop or taken out again when it is cancelled.
    void StartInsertDrag(const std::vector<ComponentHandle>& components, POINT point);
    // With "Enable Auto Link": the automatic-link delay starts again and the candidates of the dragged selection
    // are searched anew.
    void ArmAutoLink();
    // Forgets the candidates and the pending links and stops the automatic-link timers.
    void CancelAutoLink();
    // The shown candidates join the pending links (each once) and are committed at once.
    void CommitCandidates();
    // Links every pending key (one undo step): as preview links during a drag (m_previewMode 1), else recorded.
    void CommitAutoLinks();
    // Starts the automatic-link timer of the id (1 to 3) as the running one; kills the running one.
    void StartAutoLinkTimer(std::uintptr_t id, std::uint32_t ms);
    void KillAutoLinkTimer();
    // The timers of automatic linking: the delay, the blinking of the candidates, the commit.
    static constexpr std::uintptr_t kAutoLinkDelayTimer = 1;
    static constexpr std::uintptr_t kAutoLinkBlinkTimer = 2;
    static constexpr std::uintptr_t kAutoLinkCommitTimer = 3;
    static constexpr std::uint32_t kAutoLinkFirstBlinkMs = 100;
    static constexpr std::uint32_t kAutoLinkBlinkMs = 50;
    static constexpr int kAutoLinkBlinks = 5;

    // ---- Front-panel editing ----
    // The editing state of the module whose front panel is edited in place (its selected panel items).
    PanelEditLayer& GetPanelEditor() { return m_panelEditor; }

    // ---- Link dragging and link editing (CSchematicWndLinks.cpp, CSchematicWndLinkEdits.cpp) ----
    // Points are client pixels unless named schematic.
    // A drag from an output (start: its centre) or from a linked input (start: the centre of the output feeding
    // its last link) pressed at the press point: the window captures the mouse and takes the first step.
    void StartLinkDrag(int startX, int startY, int pressX, int pressY);
    // One move: the drop target under the point (an input the link rule accepts from the press point, to whose
    // centre m_lastPoint snaps; an output or a refused input makes the drop invalid), its outline, the cursor and
    // the redraw of the dragged line. Ends the drag when the component pressed on is gone.
    void LinkDragStep(int previousX, int previousY, int x, int y);
    // The release: a valid drop is evaluated between the press point and m_lastPoint; the outlines go.
    void FinishLinkDrag();
    // The drop between two schematic points: from an output onto an input, a new link; from a linked input, its
    // last link detached (no connector at the end), moved to the front (the same input) or moved to another input.
    // Anything else records nothing.
    void EndLinkDrag(int startX, int startY, int endX, int endY);
    // Records the deletion of m_hoveredLink, which is then forgotten.
    void DeleteHoveredLink();
    // Link hover at the point: the link under it becomes m_hoveredLink with m_linkHover set (a frozen one explains
    // itself in the tooltip); not over a resize grip, a selected component, an action button or a connector.
    void UpdateLinkHover(int x, int y);
    // A press on m_hoveredLink: the selection is cleared and the bend point under the point, or a new one at the
    // snapped point, follows the mouse until FinishBendDrag records the change.
    void StartBendDrag(POINT point);
    void BendStep(POINT point);
    void FinishBendDrag();
    // The link commands, at m_lastPoint on m_hoveredLink; false for any other command.
    bool OnLinkCommand(int command);
    // The link menu (popup 4 of menu 172) at the client point, its items enabled for m_hoveredLink at m_lastPoint;
    // its command comes back to this window.
    void ShowLinkMenu(int x, int y);
    static constexpr int kDeleteLinkCommand = 32843;
    static constexpr int kDeletePointCommand = 32844;
    static constexpr int kStraightenLinkCommand = 32845;
    static constexpr int kAddPointCommand = 32846;

    // ---- View requests of the editing controller (CSchematicWndView.cpp) ----
    // Whether the user may edit in this window (off in front-panel mode).
    bool IsEditingEnabled() const { return m_editingEnabled != 0; }
    // The window shows a front panel: the plug-in's editor (the controller's plug-in mode), or another window with
    // editing off (the panel command's), which shows the panel as the plug-in's editor does.
    bool IsFrontPanelMode() const { return m_modifier.IsPluginMode() || !m_editingEnabled; }
    void SetEditingEnabled(bool enabled) { m_editingEnabled = enabled ? 1 : 0; }
    // After a zoom change: the centre of the selection bounds, or else the schematic point under the client
    // centre, stays where it was; an axis the whole schematic fits in gets origin 0; no coordinate below 0. Then
    // the window repaints.
    void ZoomAbout(float oldZoom, float newZoom);
    // Repaints the attached toolbox window.
    void RedrawToolbox();

    // ---- Keyboard and zoom (CSchematicWndKeys.cpp, CSchematicWndZoom.cpp) ----
    // Creates a component of the type in the shown module, recorded and alone selected: one grid unit below the
    // single selected component, else at the last mouse point. False (nothing made) when the module may not take
    // the type, the design has a MIDI input (the letter keys play notes), or the type needs "Advanced Mode".
    bool QuickCreate(int typeId);
    // An arrow key moves the selection by one grid unit, recorded, scrolling the view when the selection runs off
    // the window and never off the grid. Nothing selected: nothing happens.
    void MoveSelectionByKey(std::uint32_t key);
    // An arrow key nudges the selected items of the panel being edited: one grid unit (snapped), with Ctrl the
    // zoom divided by "Default Zoom", with Ctrl and Shift one pixel.
    void MovePanelItemsByKey(std::uint32_t key);
    // The zoom one up or down (never below 1), with editing enabled.
    void ZoomIn();
    void ZoomOut();
    // Zoom "Default Zoom" at origin (0, 0).
    void ResetView();
    // One module level up; false at the top level.
    bool GoOut();
    // A hint on the screen goes, and what it covered is painted, before a key or a drag draws.
    void HideShownToolTip();

    // ---- Popup menus of panel controls (CSchematicWndPopup.cpp) ----
    // The next popup-menu command the window receives (WM_COMMAND with notification code 0 and an id from
    // kFirstPopupCommand on) goes first to the callback as (user data, id - kFirstPopupCommand), once; in
    // front-panel mode the window that had the focus before then gets it back. Ends a control gesture and releases
    // the mouse capture.
    void SetPopupCallback(PopupCommandCallback callback, void* userData) override;
    void ClearPopupCallback() override;
    static constexpr std::uint32_t kFirstPopupCommand = 64000;
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG& message) override;

    // ---- The environment's attachments (CSchematicWnd.cpp, CSchematicWndStatus.cpp) ----
    // Attaches the toolbox (null detaches); the toolbox keeps a pointer back. ToolboxWindow::SetSchematicWindow
    // attaches the two to each other as well.
    void SetToolbox(ToolboxWindow* toolbox);
    ToolboxWindow* GetToolbox() const { return m_toolbox; }
    // The status bar the environment attaches (null: none, as in front-panel mode), and its panes: the text (0)
    // and the CPU meter (3).
    static constexpr int kTextPane = 0;
    static constexpr int kCpuPane = 3;
    void SetStatusBar(CStatusBar* statusBar) { m_statusBar = statusBar; }
    CStatusBar* GetStatusBar() const { return m_statusBar; }
    // Pane 0 of the status bar (CSchematicWndCursor.cpp): the text, "Synchronise Painter On: press Escape to exit"
    // in that mode, the idle text (string 57345) for an empty text. Nothing without a status bar.
    void SetStatusText(const std::string& text) override;
    // The command's prompt from the string table, up to its first "\n".
    void ShowCommandPrompt(int commandId);
    // The text for where the pointer rests (as the pointer's last move left it): the synchronise painter's, the
    // prompt of the action under it, the link or caption hint, or the selection's text.
    void ShowPointerStatus();
    // Pane 3: "CPU = %.1f%%" with at most 100; empty for a negative value (the engine is idle).
    void ShowCpuLoad(float percent);
    // Whether this window runs the CPU-meter timer.
    bool OwnsCpuTimer() const { return m_cpuTimerId != 0; }

    // The id of the CPU-meter timer and its period.
    static constexpr std::uintptr_t kCpuTimer = 5;
    static constexpr std::uint32_t kCpuTimerMs = 100;
    // Control ids whose EN_CHANGE goes to the controller.
    static constexpr int kFirstEditId = 1024;
    static constexpr int kLastEditId = 6024;

    // ---- Interaction state (the gestures set and clear it; the renderer and the requests read it) ----
    PopupCommandCallback m_popupCallback = nullptr;
    void* m_popupUserData = nullptr;
    // The module whose front panel is edited in place, and its selected panel items.
    PanelEditLayer m_panelEditor;
    std::uint8_t m_panelDrag = 0;
    std::uint8_t m_panelRubberBand = 0;
    std::uint8_t m_nudging = 0;
    std::uint8_t m_panelMoveFirst = 1;
    std::uint8_t m_panelItemMove = 0;
    std::uint8_t m_panelEdgeDrag = 0;
    std::uint8_t m_panelResize = 0;
    // 0 left, 1 top, 2 right, 3 bottom.
    int m_panelEdge = 0;
    POINT m_panelGrabOffset;
    graphics::RectF m_panelRect;
    graphics::RectF m_panelItemRect;
    CSchematicModifier m_modifier;
    // The executed and undone edit actions.
    UndoHistory m_undoHistory;
    POINT m_downPoint;
    POINT m_lastPoint;
    POINT m_prevPoint;
    std::uint8_t m_buttonDown = 0;
    std::uint8_t m_rubberBand = 0;
    std::uint8_t m_linkDrag = 0;
    std::uint8_t m_selectionDrag = 0;
    std::uint8_t m_controlDrag = 0;
    ComponentHandle m_controlTarget;
    std::uint8_t m_hoverValid = 0;
    ComponentHandle m_hoverComponent;
    std::vector<ComponentHandle> m_savedSelection;
    // Schematic pixels, rounded.
    RECT m_bandRect;
    POINT m_linkStart;
    std::uint8_t m_linkTargetValid = 1;
    HighlightBox m_connectorHoverBox;
    HighlightBox m_dropTargetBox;
    // Client pixels; all zero when no action button is hovered.
    graphics::RectF m_actionButtonRect;
    int m_hoverAction = -1;
    SchematicToolTip m_toolTip;
    std::unique_ptr<graphics::Bitmap> m_panSnapshotImage;
    SchematicBackBuffer m_frameBuffer;
    SchematicBackBuffer m_layerBuffer;
    std::uint8_t m_insertDrag = 0;
    std::unique_ptr<DragImage> m_dragImage;
    // The picture of the dragged modules that m_dragImage shows.
    std::unique_ptr<graphics::Bitmap> m_dragBitmap;
    POINT m_dragHotspot;
    std::vector<ComponentHandle> m_dragSelection;
    std::uint8_t m_dragParked = 0;
    std::uint8_t m_resizeDrag = 0;
    GridRect m_resizeStart;
    std::uint8_t m_panSnapshot = 0;
    std::uint8_t m_panning = 0;
    // Resource id of the cursor chosen last; 0 for a system cursor.
    std::uint16_t m_cursorId = 0;
    std::vector<LinkKey> m_pending;
    std::vector<LinkKey> m_candidates;
    int m_autoLinkTimerId = 0;
    int m_autoLinkTicks = 0;
    // The link actions executed outside the history during a drag; the drop records or destroys them.
    std::vector<std::unique_ptr<EditAction>> m_previewLinks;
    std::uint8_t m_previewMode = 1;
    std::uint8_t m_linkHover = 0;
    LinkHandle m_hoveredLink;
    std::uint8_t m_bendDrag = 0;
    int m_bendIndex = -1;
    std::vector<graphics::PointF> m_bendStartPoints;
    std::uint8_t m_hintShown = 0;
    ToolboxWindow* m_toolbox = nullptr;
    CStatusBar* m_statusBar = nullptr;
    // The in-place editor of component names.
    CLabelEdit m_labelEdit;
    ComponentHandle m_captionTarget;
    std::uint8_t m_captionHover = 0;
    // The schematic background is painted plain white; link drawing then greys white and pale-yellow links.
    std::uint8_t m_plainBackground = 0;
    std::uint8_t m_editingEnabled = 1;
    std::uint8_t m_actionPressed = 1;
    std::uint8_t m_actionFired = 0;
    // The action-button hover is redrawing; engine view redraws are ignored meanwhile.
    std::uint8_t m_hoverRedraw = 0;
    // The next WM_PAINT paints even while a gesture owns the picture.
    std::uint8_t m_forcePaint = 0;
    std::uint8_t m_propertiesPending = 0;
    std::uint8_t m_linkMenuShown = 0;
    std::uint8_t m_syncPaint = 0;
    ComponentHandle m_syncSource;
    std::uintptr_t m_cpuTimerId = 0;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(std::uint32_t type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnTimer(std::uintptr_t id) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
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
    // Zooms about the mouse point while editing, when the point lies in the client area and no drag runs.
    bool OnMouseWheel(std::uint32_t flags, int delta, POINT screenPoint) override;
    // Another window of ours taking the capture (a control's popup) ends the control gesture.
    void OnCaptureChanged(CWnd* newCapture) override;
    // A modal box is coming: a link drag ends without a link, and the pointer is let go.
    void OnCancelMode() override;
    // The end of an in-place value edit (identifier 100) or code text edit (101), with its CValueEditNotify: a
    // changed text is recorded as an undoable value or code edit; a value edit ended by Tab rebuilds the buffers, one ended by
    // a click elsewhere hands that click on to where it landed; otherwise the window repaints. Other notifications
    // get the default handling.
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // ---- Keyboard and zoom ----
    // The editor's action for a key of the table.
    void EditByKey(std::uint32_t key);
    // Every held note ends; the window and the navigation strip repaint.
    void NotesOff();
    void StepZoom(float step);

    // The module whose synchronised copies repeat the action: for an action on the front panel being edited the
    // sync root of its module, for an action on the single selected module that module, else the sync root of the
    // module on screen; null when there is none.
    ComponentHandle ChooseSyncSource(const EditAction& action) const;

    // ---- Rendering (CSchematicWndRender.cpp) ----
    // A gesture owns the picture: WM_PAINT leaves the screen as it is.
    bool IsPictureHeld() const;
    // The schematic layer is kept in the layer buffer and not painted again.
    bool IsLayerHeld() const;
    // An engine view redraw would spoil the gesture's picture.
    bool IsViewRedrawBlocked() const;
    // Composes the client area (or the client rectangle of it) into the target.
    void RenderSchematic(graphics::Graphics& target, const RECT* rect = nullptr);
    // Draws the frame buffer on the target, rendering it first as often as it has to be made anew.
    void PaintFrame(graphics::Graphics& target);
    void DrawActionButtonHover(graphics::Graphics& target);
    void DrawHighlightBox(graphics::Graphics& target, const graphics::RectF& box);
    void DrawLinkDragPreview(graphics::Graphics& target);
    void DrawRubberBand(graphics::Graphics& target);
    void DrawLinkHover(graphics::Graphics& target);
    void DrawCaptionBox(graphics::Graphics& target, bool editing);
    void DrawCandidates(graphics::Graphics& target);
    // The centres of a key's output and input connectors in client pixels; false when an end is gone.
    bool CandidateEnds(const LinkKey& key, graphics::PointF& from, graphics::PointF& to) const;

    // ---- Requests (CSchematicWndRepaint.cpp) ----
    // Paints the client rectangle through a bitmap of its size (the painter draws in client pixels) and shows it.
    template <typename Painter>
    void PaintThroughBitmap(const graphics::RectF& area, Painter&& paint);
    // A component's block in client pixels at the shown zoom and origin, grown and widened by grid units.
    graphics::RectF ClientBlockRect(CInstCustom& component, float grow, float widen) const;
    // The rectangle a candidate link takes on the screen, rounded.
    RECT CandidateRect(const LinkKey& key) const;

    // ---- Front-panel mode (CSchematicWndPanel.cpp) ----
    // Ends the control gesture: the engine's repaint of the whole panel.
    void EndControl();
    // Ends the control gesture unless a panel component holds the mouse.
    void EndControlUnlessCaptured();

    // ---- The right press (CSchematicWndMenus.cpp) ----
    // The right press's work before the default processing.
    void RightPress(std::uint32_t flags, POINT point);
    // A right press on the component h at the schematic point p: the chooser, the stacking menu, a control, or the
    // selection; answers the position of the popup of menu 172 to show, -1 for none.
    int ComponentRightPress(std::uint32_t flags, POINT point, POINT p, const ComponentHandle& h);
    // A right press at the client point where no component is (a hovered link opens the link menu); answers as
    // ComponentRightPress.
    int EmptySpaceRightPress(POINT point);

    // ---- Changes made outside the window's gestures (CSchematicWndRecording.cpp) ----
    // The click that ended an in-place edit acts where it landed: a left press at the pointer (after a mouse move
    // there with withMove) reaches the window's own handlers, and the button counts as up again.
    void ReplayClickAtPointer(bool withMove);

    // ---- The window's life (CSchematicWnd.cpp) ----
    // The engine takes the window as its editor window.
    void JoinEngine(CSynth& synth);
    // The engine forgets the window.
    void LeaveEngine();
    // Ends the window's mouse capture when it holds it.
    void ReleaseWindowCapture();
    // Starts the CPU-meter timer here unless the process runs as a plug-in or it runs here already.
    void StartCpuTimer();
    void StopCpuTimer();
    // The frame buffer takes the client size, the layer buffer too in editor mode (none in front-panel mode).
    void SizeBuffers(int cx, int cy);

    // ---- Link editing (CSchematicWndLinks.cpp, CSchematicWndLinkEdits.cpp) ----
    // The link is one of the shown module's.
    bool IsShownLink(const LinkHandle& link) const;
    // m_hoveredLink is forgotten once it is no longer in the shown module (an edit, an undo or a redo took it out):
    // the history may destroy it.
    void ForgetRemovedHoveredLink();
    // Records the change of m_hoveredLink's bend points (nothing when they are the same) and repaints.
    void RecordBendPoints(std::vector<graphics::PointF> oldPoints, std::vector<graphics::PointF> newPoints);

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

    // ---- Shared geometry of the gestures (CSchematicWndGeometry.cpp); points are client pixels ----
    // Snaps the point to the nearest grid point of the schematic, then keeps it within the client area and the
    // schematic's extent (255 grid units).
    void SnapToGrid(POINT& point) const;
    // Shifts the point so that the selection dragged by m_dragHotspot stays inside the schematic's extent on both
    // axes; true when the point changed.
    bool ClampDragPoint(POINT& point) const;
    // The point relative to the top-left corner of the application's main window (screen pixels without one).
    void ToMainWindowPoint(POINT& point) const;
    // The first link of the shown module within zoom / 8 + 4 pixels of the point.
    bool FindLinkAt(POINT point, LinkHandle& link) const;
    // Opens popup `position` of the menu resource at the point, with the right button, the application's main
    // window receiving its command (this window without one), and sets m_linkMenuShown.
    void ShowContextSubmenu(int menuId, int position, int x, int y);
    // The same with the owner given and the popup's items prepared (enabled, greyed) before it shows.
    void TrackContextSubmenu(int menuId, int position, int x, int y, CWnd* owner,
                             const std::function<void(CMenu&)>& prepare);

protected:
    // The cursor of the last UpdateCursor (WM_SETCURSOR) and the status text for the selection and what is hovered.
    bool OnSetCursor(CWnd* window, std::uint32_t hitTest, std::uint32_t message) override;

    // ---- Pointer handling (CSchematicWndPointer.cpp, CSchematicWndClicks.cpp) and the window's own gestures
    // (CSchematicWndGestures.cpp, CSchematicWndPanelGestures.cpp). Flags are the button and key bits of the mouse
    // message; points are client pixels. ----
    // The middle button resets the view while editing.
    void OnMButtonDown(std::uint32_t flags, POINT point) override;

public:
    // The synchronise painter click on the single selected module: it joins the source's group when the two are
    // structurally equal, or leaves the group it shares with the source. Recorded, the painter state kept.
    void OnSyncPaintClick();
    // The caption label under the pointer (not in front-panel mode) is outlined and becomes the caption target.
    void UpdateCaptionHover(std::uint32_t flags, int x, int y);
    // Panning: nothing unless editing is enabled; up to zoom 20 the view pans as a snapshot of the whole
    // schematic. EndPanning answers whether panning was active; the origin ends on whole pixels.
    void StartPanning(bool capture);
    bool EndPanning();
    // The rubber band from m_downPoint: each step selects what it encloses (or touches, by "Drag Select
    // Enclose") on top of the selection it began with, toggling with toggle; the end selects the last band.
    void StartRubberBand();
    void RubberBandStep(int previousX, int previousY, int x, int y, bool toggle);
    void EndRubberBand(bool toggle);
    // A press on the panel of a module edited in place: an edge drag, the measured label's unit switch, the
    // single item's corner resize, an item move or a panel rubber band; m_panelDrag is set in every case.
    void PanelPress(std::uint32_t flags, POINT point, const ComponentHandle& module);
    // One move of the running panel gesture.
    void PanelDragStep(std::uint32_t flags, POINT point);
    // A double click on a panel item whose module may be edited in basic mode shows the item's module selected.
    void PanelDoubleClick(std::uint32_t flags, POINT point, const ComponentHandle& module);
    void LeavePanelEditing();
    bool HasSelectedPanelItems() const;
    // The single selected module, editable in basic mode, becomes the module on screen; false when not.
    bool OpenSelectedModule();
    // Opens the single selected module, or else goes forward along the navigation path.
    void OpenOrGoForward();
    // Selection-wide toggles of the panel editing and the show-in-parent flag, redrawn.
    void ApplyEditPanelToggle();
    void ApplyShowInParentToggle();
    // Exports the single selected module as a stand-alone application.
    void CreateStandaloneFromSelection();
    // The panel rectangle of the running edge drag (m_panelRect, pixels) with m_panelEdge moved by the distance from
    // m_downPoint to the point, both snapped to the grid.
    graphics::RectF DraggedPanelRect(POINT point) const;

    // The panel items selected when a panel rubber band began.
    std::vector<CInstCustom*> m_savedPanelSelection;

private:
    using MouseOperation = bool (ComponentHandle::*)(float, float, float, graphics::Graphics*) const;
    // Hands the component the mouse operation at the schematic point, with a graphics on the client area.
    bool SendMouse(const ComponentHandle& target, MouseOperation operation, POINT schematic);
    // The press reaches the component's control; the component becomes the control target unless a control
    // gesture runs.
    void PressControl(const ComponentHandle& target, POINT schematic, MouseOperation second = nullptr);
    // The press on a component and on empty space: the decision tree's two branches.
    void PressComponent(std::uint32_t flags, POINT point, POINT schematic, const ComponentHandle& hit);
    void PressEmptySpace(std::uint32_t flags, POINT point);
    // A press on the link under the point: Ctrl deletes it, Shift straightens it, else a bend drag starts; false
    // when no link is there.
    bool PressLink(std::uint32_t flags, POINT point);
    // The hover moves to the component under the point, which hears of it.
    void DeliverHover(POINT schematic);
    void ResizeStep();
    void PanStep(std::uint32_t flags, POINT point);
    // The end of a control gesture: in front-panel mode the engine repaints the panel, else the buffers are rebuilt.
    void FinishControl();
    // The rectangle between m_downPoint and the point.
    RECT BandFrom(int x, int y) const;
    // Selects the components in m_bandRect on top of the current selection, enclosed or touched by "Drag Select
    // Enclose"; without toggle the selection is replaced.
    void SelectInBand(bool toggle);
    // A rectangle of schematic pixels in client pixels, rounded.
    RECT ToClientRect(const RECT& schematic) const;

private:
    // The cursor rule for a hovered link; the id to show (0 the arrow).
    int LinkCursorId(std::uint32_t flags, const graphics::PointF& point) const;
    // The schematic point of a client point, truncated for hit tests, and the component there (null when none).
    POINT SchematicPoint(int x, int y) const;
    ComponentHandle ComponentAt(POINT schematic) const;
    // The status text for the selection.
    std::string SelectionStatusText() const;

    // ---- Selection dragging and automatic linking (CSchematicWndDrag.cpp, CSchematicWndAutoLink.cpp) ----
    // The toolbox window holding the window under the client point; null when none.
    ToolboxWindow* ToolboxAt(POINT point) const;
    // Makes the picture of the dragged modules and starts showing it over the main window at the point.
    void BeginDragImage(POINT mainPoint);
    // The preview links leave the design (last first); they are answered, to be recorded or destroyed.
    std::vector<std::unique_ptr<EditAction>> TakeBackPreviewLinks();
    // The preview links are taken back and recorded in their order, so that they follow the drop in the history.
    void RecordPreviewLinks();
    // The step of automatic-link timer 1, 2 or 3.
    void AutoLinkTimerStep(std::uintptr_t id);
};

} // namespace korvane
