#pragma once
// CSchematicModifier: the schematic window's editing controller. It holds what the window shows and what the user
// picked: the engine whose module tree is edited, the path of modules from the root module down to the module on
// screen, the function-key bookmarks and the selection. Zoom and view origin are the current module's own. It
// creates, moves, resizes, removes, re-inserts and clones components, makes modules and decides which links may be
// made; the edit actions record those edits for undo.
//
// Every part works without a window: with no owner, the repaint requests do nothing.
//   CSchematicModifier.cpp            construction, view state, conversions, engine forwarding, export
//   CSchematicModifierNavigation.cpp  module navigation, bookmarks, insert restrictions
//   CSchematicModifierSelection.cpp   selection, hit testing, bounds, actions, value-editor traversal
//   CSchematicModifierEdits.cpp       structural edits
//   CSchematicModifierLinking.cpp     the link rule and link planning
//   CSchematicModifierPainting.cpp    painting of the view, the grid and the selection overlay
//   CSchematicModifierActionBar.cpp   the action bar, its glyphs and the overlay's geometry
#include "drawing/AreaRules.h"
#include "editor/ComponentHandle.h"
#include "editor/LinkHandle.h"
#include "editor/LinkKey.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CInstCustom;
class CInstModule;
class CSchematicWnd;
class CSynth;
class ComponentTypeRecord;
class EditAction;
class NavigatorStrip;
namespace graphics {
class Brush;
class Graphics;
class Pen;
} // namespace graphics
class ZoomSlider;

// Action codes of the on-canvas action bar.
enum SchematicAction : std::int16_t {
    kActionDelete = 0,
    kActionSetName = 1,
    kActionMoveIntoModule = 2,
    kActionMakeModule = 3,
    kActionLinkSelected = 4,
    kActionAddToToolbox = 5,
    kActionToggleEditPanel = 6,
    kActionToggleShowInParent = 7,
    kActionProperties = 8,
    kActionCreateVst = 9,
    kActionCreateVstOrVsti = 10,
    kActionToggleAutoSync = 11,
    kActionToggleFrontPanel = 12,
    kActionToggleMinimize = 13,
    kActionCreateStandalone = 14,
};

// What a creation makes: a component of a type record, a copy of a held component, or a component of the type of
// an existing one.
struct ComponentSource {
    ComponentTypeRecord* record = nullptr;
    CInstCustom* holder = nullptr;
    CInstCustom* component = nullptr;
    // The record's id, else the component's record's id, else -1.
    std::int16_t GetTypeId() const;
};

class CSchematicModifier {
public:
    explicit CSchematicModifier(CSchematicWnd* owner = nullptr) : m_owner(owner) {}
    // Detaches the navigation strip and the zoom slider.
    ~CSchematicModifier();
    CSchematicModifier(const CSchematicModifier&) = delete;
    CSchematicModifier& operator=(const CSchematicModifier&) = delete;

    CSchematicWnd* GetOwner() const { return m_owner; }

    // ---- Attachment ----
    // Stores the engine and rebuilds the path; the navigator gets the path at position 0.
    void SetSynth(CSynth* synth);
    CSynth* GetSynth() const { return m_pSynth; }
    // Links the strip both ways, detaching the one attached before, and gives it the path at the first position
    // that holds the module on screen (0 when none). Null detaches.
    void AttachNavigator(NavigatorStrip* strip);
    NavigatorStrip* GetNavigator() const { return m_pNavigator; }
    // Links the slider both ways and gives it the zoom within 1 to 200 in steps of 0.01. Null detaches.
    void AttachZoomSlider(ZoomSlider* slider);
    ZoomSlider* GetZoomSlider() const { return m_pZoomSlider; }

    // ---- View state: the current module's zoom and origin (0 and (0, 0) without an engine) ----
    ComponentHandle GetCurrentModule() const;
    float GetZoom() const;
    // The zoom to divide by: a zoom below 1 (read from a damaged file) counts as 1.
    float GetDivisorZoom() const;
    void StoreZoom(float zoom);
    // Kept within 1.0 to 1000 (KeptViewZoom); the window repaints (keeping the centre once the zoom is at least the default
    // zoom), the navigator's current cell repaints and, when asked, the slider shows the zoom.
    void SetZoom(float zoom, bool updateSlider);
    // Zoom "Default Zoom" and origin (0, 0).
    void ResetView();
    // The zoom is kept within 1.0 to 1000, as SetZoom keeps it; the slider shows it.
    void SetZoomAndOrigin(float x, float y, float zoom);
    graphics::PointF GetViewOrigin() const;
    void SetViewOrigin(float x, float y);
    // The origin moves by (dx, dy) but never below 0.
    void ScrollBy(float dx, float dy);
    // Schematic pixels to client pixels and back.
    graphics::PointF ToScreenPoint(float x, float y) const;
    graphics::RectF ToScreenRect(const graphics::RectF& rect) const;
    graphics::PointF ToSchematicPoint(float x, float y) const;
    graphics::RectF ToSchematicRect(int left, int top, int right, int bottom) const;
    // The owner's client area in grid units; all zero without an owner.
    graphics::RectF GetVisibleGridRect() const;
    bool IsPluginMode() const;
    // The right button or the space bar is down while the owner allows editing.
    bool IsPanGesture(std::uint32_t keyFlags) const;
    bool HasPluginEditor() const;

    // ---- Redrawing ----
    // The navigator repaints its current cell, or with keepPosition all its cells. Nothing without one.
    void Redraw(bool keepPosition);
    // Repaints the owner and the navigation strip, except the given window.
    void RedrawViewsExcept(const void* window);
    // Flashes the first selected component for 150 ms of the window layer's clock; needs an owner and a selection.
    void FlashSelection();

    // ---- Navigation (CSchematicModifierNavigation.cpp) ----
    // The modules from the root module (index 0) down to the engine's current module, as far as known.
    const std::vector<CInstModule*>& GetPath() const { return m_path; }
    // Walks from the current module up to the root; the navigator gets the path at its last position.
    void RebuildPath();
    void EnterModule(const ComponentHandle& module);
    bool OpenModule(const ComponentHandle& module);
    // The parent becomes the module on screen with the module left selected; false at the root.
    bool GoUp();
    void GoToPathIndex(int index);
    bool GoForward();
    void GoToPathLevel(int index);

    // ---- Bookmarks: one function key per module ----
    // Binding a module's own key again removes it.
    void SetBookmark(int key, const ComponentHandle& module);
    void BookmarkCurrentModule(int key);
    void RemoveBookmarks(const ComponentHandle& module);
    // Jumps to the bound module; its own key while it is shown goes back to the module shown before the jump.
    void GoToBookmark(int key);
    // The key's number (F1 is 1); 0 when the module has no key.
    int GetBookmarkNumber(const ComponentHandle& module) const;
    const std::map<int, ComponentHandle>& GetBookmarks() const { return m_bookmarks; }
    ComponentHandle GetPreviousModule() const { return m_previousModule; }

    // ---- Insert restrictions ----
    // 0 refused, 1 allowed (a type the design may hold once), -1 not restricted; 0 without an engine.
    int GetInsertRestriction(int typeId) const;
    bool CanInsert(int typeId) const;

    // ---- Engine forwarding (nothing, or false, without an engine) ----
    void OnKeyDown(int key, int repeat, int flags);
    void OnKeyUp(int key, int repeat, int flags);
    bool HasMidiIn() const;
    void AllNotesOff();
    void SetModified(bool modified);
    // The component holding the mouse capture releases it through its first input; the engine forgets it.
    void ReleaseMouseCapture();
    void SetNavigatorFlag();
    void ClearNavigatorFlag();

    // ---- Edit notifications and export ----
    // The text of an in-place control changed: the component of the module on screen that owns it is told.
    void OnChangeEdit(int controlId);
    // Exports the one selected module as a plug-in.
    void CreateVst();

    // ---- Selection (CSchematicModifierSelection.cpp): the order of selecting, no duplicates ----
    bool IsSelected(const ComponentHandle& handle) const;
    bool HasSelection() const { return !m_selection.empty(); }
    const std::vector<ComponentHandle>& GetSelection() const { return m_selection; }
    void SetSelected(const ComponentHandle& handle, bool selected);
    void ToggleSelected(const ComponentHandle& handle);
    // Empties the selection; with notify and "Auto close properties" on, first closes the properties panels of the
    // selected modules whose editor flag is clear. The owner window's front-panel editing layer lets go of its
    // module.
    void ClearSelection(bool notify);
    // True while ClearSelection closes properties panels.
    bool IsClearingSelection() const { return m_clearing; }
    bool SelectAt(int x, int y, bool toggle);
    std::vector<ComponentHandle> CollectInRect(const graphics::RectF& rect, bool enclose) const;
    void SelectEnclosed(int left, int top, int right, int bottom, bool keep);
    void SelectTouching(int left, int top, int right, int bottom, bool keep);
    void ToggleSelection(const std::vector<ComponentHandle>& handles, bool keep);
    // ---- The selection replaced as a whole (the window's rubber band) ----
    // Clears the selection with notification, then takes the list.
    void SetSelection(const std::vector<ComponentHandle>& handles);
    void GetSelectionPtrArray(std::vector<CInstCustom*>& out) const;
    bool AnySelectedIsModule() const;
    bool AllSelectedAreModules() const;
    bool AnySelectedHasFrontPanelGuis() const;
    bool AnySelectedShowsPanel() const;
    bool AnySelectedPanelEditOff() const;
    bool AnySelectedPanelGuiFlag() const;
    bool IsSinglePropertiesShown() const;
    void ToggleSelectedProperties();
    void SetSelectedEditorFlag(bool on);
    void ToggleSelectedEditPanels();
    void ToggleSelectedPanelGuiFlags();

    // ---- Hit testing and bounds ----
    // Selected components first (last selected first), then the current module's from the topmost.
    bool HitTestComponent(int x, int y, ComponentHandle& hit) const;
    graphics::RectF GetBounds(const std::vector<ComponentHandle>& handles, bool withLinks, bool withCaptions) const;
    graphics::RectF GetSelectionBounds(bool withLinks) const;
    std::vector<CInstCustom*> GetAllComponents() const;
    ComponentHandle GetNextInReadingOrder(const ComponentHandle& handle) const;
    ComponentHandle GetPreviousInReadingOrder(const ComponentHandle& handle) const;

    // ---- Actions ----
    std::vector<std::int16_t> GetAvailableActions() const;
    int GetAvailableActionCount() const;
    int ActionAt(int index) const;
    static std::string GetActionName(int code);

    // ---- Value editors ----
    void EditNextValue(CInstCustom* component);
    void EditPreviousValue(CInstCustom* component);

    // ---- Structural edits (CSchematicModifierEdits.cpp); pixels are schematic pixels ----
    // Null when nothing was made: no module, a type the factory does not know, or a module already full.
    ComponentHandle CreateComponent(const ComponentHandle& module, int x, int y, const ComponentSource& source);
    ComponentHandle CreateComponentByType(const ComponentHandle& module, int x, int y, int typeId);
    // The same from the type's record, as the toolbox places it: the engine refreshes fully and the new component
    // is attached to the window with the zoom and the view origin in whole pixels.
    ComponentHandle CreateComponentFromRecord(const ComponentHandle& module, int x, int y, int typeId);
    // A clone of the held component at the grid point nearest (x, y) / zoom; null when the target is full.
    CInstCustom* CreateInstanceAtPoint(CInstCustom* holder, CInstModule* target, int x, int y, float zoom);
    // By whole grid units (truncated); the bend points of links inside the set follow.
    void MoveComponentsBy(const std::vector<ComponentHandle>& handles, int dx, int dy);
    void MoveSelectionBy(int dx, int dy, bool refreshNavigator);
    // Each side at least 2 grid units.
    void ResizeComponentsBy(const std::vector<ComponentHandle>& handles, int dx, int dy);
    void ResizeSelectionBy(int dx, int dy);
    // The selection becomes its clones, moved by (dx, dy); nothing is made when a parent cannot take them all.
    void DuplicateSelection(int dx, int dy);
    // Takes the components out of their modules (links unhooked and kept, modules dropped from the path and the
    // bookmarks) and empties the selection. The caller then holds them (ComponentHandle::RemoveFromParent): they
    // go back with ReinsertComponents or are deleted.
    void RemoveComponents(const std::vector<ComponentHandle>& handles);
    // Puts them back at their indices, last first, under the engine lock; links rehooked.
    void ReinsertComponents(const std::vector<ComponentHandle>& handles);
    // A new module in the parent of the first component around copies of the components and their links; the
    // links crossing the set's border run through generic module inputs and outputs. The components stay (the edit
    // action removes them). Null for an empty list, a full parent, or more copies and pins than a module holds.
    ComponentHandle MakeModule(const std::vector<ComponentHandle>& handles);
    // The action's copies for every other module with the source module's sync id, met depth first from the root
    // module in container order (the source's own subtree is not walked); each copy is a continuation.
    std::vector<std::unique_ptr<EditAction>> CollectSyncedActions(const EditAction& action,
                                                                  const ComponentHandle& source) const;

    // ---- The link rule and link planning (CSchematicModifierLinking.cpp) ----
    // May the first connector (the source side) feed input secondIndex of the second component? Shift and Ctrl
    // held allow any pair.
    bool CanLink(const ComponentHandle& first, int firstIndex, const ComponentHandle& second, int secondIndex) const;
    bool CanLinkAtPoints(int x1, int y1, int x2, int y2) const;
    // At most one key: from an output into a neighbour on the right (into an input from a neighbour on the left)
    // within "Auto Link Proximity", on the same row.
    std::vector<LinkKey> FindAutoLinkRight(const ComponentHandle& handle) const;
    std::vector<LinkKey> FindAutoLinkLeft(const ComponentHandle& handle) const;
    std::vector<LinkKey> FindAutoLinksRight(const std::vector<ComponentHandle>& handles) const;
    std::vector<LinkKey> FindAutoLinksLeft(const std::vector<ComponentHandle>& handles) const;
    // The left keys of all handles, then the right keys.
    std::vector<LinkKey> FindAutoLinks(const std::vector<ComponentHandle>& handles) const;
    // The first output of the source and the first input of the target that is free and not planned; kinds are
    // not tested.
    bool LinkFirstFreePair(const ComponentHandle& source, const ComponentHandle& target,
                           const std::vector<LinkKey>& planned, LinkKey& key) const;
    // The links "Link Selected" makes: each component to the first column right of it.
    std::vector<LinkKey> LinkSelected() const;
    // Every link touching the components, once each, in the order met.
    std::vector<LinkHandle> CollectComponentLinks(const std::vector<ComponentHandle>& handles) const;
    std::vector<LinkHandle> CollectSelectionLinks() const;

    // ---- Painting (CSchematicModifierPainting.cpp): (x, y, w, h) is a dirty rectangle in client pixels ----
    // Grid lines every grid unit (8 pixels without an engine) over the rectangle grown by 2 pixels, placed from
    // the origin, whatever the rectangle.
    void DrawGrid(graphics::Graphics& graphics, float x, float y, float w, float h, float originX,
                  float originY) const;
    // Background, grid area, its frame and the module's schematic; the window's plain-background flag paints the
    // background white and leaves the grid area out.
    void PaintView(graphics::Graphics& graphics, float x, float y, float w, float h, bool withoutSelection) const;
    // The whole 255 x 255 grid area at the zoom, in schematic pixels (no origin): the picture shown while panning.
    void PaintWholeSchematic(graphics::Graphics& graphics, bool withoutSelection) const;
    // Background, grid area, frame, schematic and the selection overlay (the plain-background flag plays no part).
    void RepaintRect(graphics::Graphics& graphics, float x, float y, float w, float h, bool showLabels) const;
    // The grid area under the rectangle, the component with all links (unless it is selected) and the overlay.
    void RepaintComponentRect(graphics::Graphics& graphics, float x, float y, float w, float h,
                              const ComponentHandle& component) const;
    // Only these components of the current module and the links that touch them.
    void PaintComponents(graphics::Graphics& graphics, const std::vector<ComponentHandle>& handles) const;
    // The selection overlay: the selected components over their highlight, frames, texts, the dashed box, the
    // connector labels (showLabels) and the action bar (decorate). modulesOnly highlights only the modules.
    void PaintSchematic(graphics::Graphics& graphics, float x, float y, float w, float h, bool decorate,
                        bool modulesOnly, bool showLabels) const;
    // The name labels of the single selected component's connectors.
    void DrawConnectorLabels(graphics::Graphics& graphics) const;
    // The label rectangle of the connector (schematic pixels): left of an input, right of an output.
    graphics::RectF GetConnectorLabelRect(const ComponentHandle& handle, int index) const;
    // The unions of the label rectangles of all inputs, respectively all outputs, with a name.
    graphics::RectF GetInputLabelsExtent(const ComponentHandle& handle) const;
    graphics::RectF GetOutputLabelsExtent(const ComponentHandle& handle) const;

    // ---- The action bar and the overlay's geometry (CSchematicModifierActionBar.cpp); schematic pixels ----
    // The bar under the box (client pixels) with one button per available action.
    void DrawActionBar(graphics::Graphics& graphics, const graphics::RectF& box) const;
    // The glyph of the action inside the 2 z square, showing the state its action would change.
    void DrawActionIcon(graphics::Graphics& graphics, int code, const graphics::RectF& rect,
                        const graphics::Pen& pen) const;
    // The buttons of the action bar under a box, one per available action in list order; the window's bar lies
    // under the selection bounds with links.
    graphics::RectF GetActionButtonRect(const graphics::RectF& box, int index) const;
    graphics::RectF GetActionBarButtonRect(int index) const;
    graphics::RectF GetActionBarRect(float x, float y) const;
    // The available action whose button holds the point; -1 when none or nothing is selected.
    int GetActionButtonAt(float x, float y) const;
    // What the overlay may paint: the selection with captions, its links, labels and action bar, grown by a
    // margin; all zero without a selection.
    graphics::RectF GetSelectionExtent(bool withLinks) const;

private:
    // A component made in the module by the creation given, when the module has room; its connectors are laid out.
    ComponentHandle CreateInModule(const ComponentHandle& module,
                                   const std::function<CInstCustom*(CInstModule&)>& create);
    // The window's plain-background flag; false without a window.
    bool IsPlainBackground() const;
    // The fill of the grid area's part of the rectangle (client pixels) and the grid over it.
    void PaintGridArea(graphics::Graphics& graphics, const graphics::RectF& rect) const;
    // The frame around the grid area, for the origin.
    void DrawGridFrame(graphics::Graphics& graphics, float originX, float originY) const;
    // The selection highlight of one component and, for a module, its inner area as grid area.
    void FillHighlight(graphics::Graphics& graphics, const ComponentHandle& handle, const graphics::RectF& block,
                       const graphics::Brush& brush, bool tab, const graphics::RectF& dirty) const;
    // The count of synced copies and the module statistics at the bottom left of the block.
    void DrawSelectionText(graphics::Graphics& graphics, const ComponentHandle& handle,
                           const graphics::RectF& block) const;
    void DrawResizeMark(graphics::Graphics& graphics, const graphics::RectF& block, const graphics::Pen& pen) const;
    // A selected module whose panel is edited in place shows the editing overlay: through the window's layer when
    // it is (or, with take, becomes) the layer's module, else through a layer made for the drawing.
    void PaintPanelLayer(graphics::Graphics& graphics, const ComponentHandle& handle, bool take) const;

    void OffsetInnerBendPoints(const std::vector<ComponentHandle>& handles, int gx, int gy) const;
    // The auto-link of one component to the right or to the left, and those of several.
    std::vector<LinkKey> FindAutoLink(const ComponentHandle& handle, bool right) const;
    std::vector<LinkKey> FindAutoLinksOnSide(const std::vector<ComponentHandle>& handles, bool right) const;
    // Shows the module through the engine with the view state being left.
    void ShowModule(CInstModule* module);
    // Shows the module a handle opens (a module, or the module of a module reference).
    bool ShowHandle(const ComponentHandle& handle);
    void RepaintOwner() const;
    void RefreshNavigator(bool currentOnly) const;
    void ShowZoomOnSlider() const;
    // Adds to the selection unless selected.
    void Select(const ComponentHandle& handle);
    CInstModule* CurrentModule() const;
    // The next (forward) or previous component with a value editor gets the selection and opens its editor.
    void EditValue(CInstCustom* component, bool forward);

    CSchematicWnd* m_owner;
    NavigatorStrip* m_pNavigator = nullptr;
    ZoomSlider* m_pZoomSlider = nullptr;
    std::vector<CInstModule*> m_path;
    std::vector<ComponentHandle> m_selection;
    bool m_clearing = false;
    CSynth* m_pSynth = nullptr;
    std::map<int, ComponentHandle> m_bookmarks;
    ComponentHandle m_previousModule;
};

// ---- Geometry helpers of the controller and the window ----
bool RectsOverlap(const graphics::RectF& a, const graphics::RectF& b);
graphics::RectF ToRectF(int left, int top, int right, int bottom);
// Each edge + 0.5, truncated.
RECT ToRect(const graphics::RectF& rect);
graphics::PointF RectCentre(const graphics::RectF& rect);
POINT RectCentreInt(const RECT& rect);
POINT ToPoint(const graphics::PointF& point);
// Adds 0.5 and truncates toward zero: the rounding of the editor's pixel arithmetic.
int RoundHalfUp(float value);

} // namespace korvane
