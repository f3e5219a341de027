#pragma once
// PanelEditLayer: the front-panel editing state of one module whose panel is edited in place in the schematic: the
// panel's items (the GUI objects its Module GUI reaches, in drawing order), the selected items, the wireless
// receivers whose items the panel shows, and all the geometry of the editing gestures. The schematic window keeps
// one layer for its mouse gestures; the painter builds a temporary one per module in panel editing to draw its
// overlay (PanelEditOverlay.cpp).
//
// Coordinates (s = zoom, pixels per grid unit): window pixels, the space of the module's block rectangle
// (ComponentHandle::GetPixelRect), and panel-local pixels, whose origin is the top-left corner of the module's panel.
// The panel's origin in window pixels is (L + 2s + panel left, T + panel top), L and T the block's left and top
// rounded. An item's rectangle in panel-local pixels is its area (grid units) times s.
#include "editor/ComponentHandle.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CInstCustom;
class CInstWirelessIn;
class CInstWirelessOut;
namespace graphics {
class Graphics;
}

// A wireless receiver of the panel's transmitter, with that transmitter. Cleared = both null.
struct PanelReceiverEntry {
    CInstWirelessIn* receiver = nullptr;
    CInstWirelessOut* transmitter = nullptr;

    bool IsCleared() const { return !receiver && !transmitter; }
    // Moves the receiver to the order index among the transmitter's receivers; nothing unless both are set.
    void MoveTo(std::int16_t order) const;
    friend bool operator==(const PanelReceiverEntry&, const PanelReceiverEntry&) = default;
};

class PanelEditLayer {
public:
    // Panel edges, as HitPanelEdge answers them.
    static constexpr int kEdgeNone = -1;
    static constexpr int kEdgeLeft = 0;
    static constexpr int kEdgeTop = 1;
    static constexpr int kEdgeRight = 2;
    static constexpr int kEdgeBottom = 3;

    PanelEditLayer() = default;
    explicit PanelEditLayer(const ComponentHandle& module) { SetModule(module); }

    // ---- Content ----
    // Collects the items and receivers of the module's shown panel. The same module keeps those selected items
    // that are still on the panel, another module starts with none selected. A null handle lets go of the module
    // (everything is emptied); another handle that is not a module changes nothing.
    void SetModule(const ComponentHandle& module);
    int GetSelectionCount() const { return static_cast<int>(m_selection.size()); }
    const ComponentHandle& GetModule() const { return m_module; }
    PanelReceiverEntry GetActiveReceiver() const { return m_activeReceiver; }
    const std::vector<CInstCustom*>& GetItems() const { return m_items; }
    const std::vector<CInstCustom*>& GetSelectedItems() const { return m_selection; }
    // Replaces the selection by the items of the list that are on the panel, once each, in list order.
    void SetSelectedItems(const std::vector<CInstCustom*>& items);
    const std::vector<PanelReceiverEntry>& GetReceivers() const { return m_receivers; }

    // ---- Coordinate conversion (window pixels <-> panel-local pixels) ----
    POINT WindowToPanel(int x, int y, float s) const;
    POINT PanelToWindow(int x, int y, float s) const;
    // With the block's left and top as they are.
    graphics::PointF WindowToPanelF(float x, float y, float s) const;

    // ---- Hit tests; (x, y) window pixels unless stated ----
    // The topmost item whose rectangle holds the panel-local point. With a start item the search begins just
    // below it and wraps to the top, so repeated calls with the last answer cycle through overlapping items.
    CInstCustom* ItemAt(float x, float y, float s, CInstCustom* start = nullptr) const;
    bool HitItem(int x, int y, float s) const;
    // The edge of the panel within 3 pixels of the point (kEdgeLeft ... kEdgeBottom), kEdgeNone when none.
    int HitPanelEdge(int x, int y, float s) const;
    // The point lies on the panel grown by 3 pixels on every side.
    bool HitPanelArea(int x, int y, float s) const;
    bool HitGrip(int x, int y, float s) const;
    // The point lies on the selection label, as wide as its text measures on the graphics.
    bool HitLabel(int x, int y, float s, graphics::Graphics& graphics) const;
    // The last receiver one of whose item rectangles holds the panel-local point; cleared when none.
    PanelReceiverEntry ReceiverAt(float x, float y, float s) const;

    // ---- Selection ----
    // A click with the key flags (MK_SHIFT toggles; Alt on a selected item goes to the item below it). False when
    // no item lies under the point; the selection is then unchanged.
    bool SelectAt(std::uint32_t keyFlags, int x, int y, float s);
    bool SelectForContextMenu(int x, int y, float s);
    // The items of the receiver under the point become the selection and the receiver the active one.
    bool SelectReceiverItems(int x, int y, float s);
    void ToggleItem(CInstCustom* item);
    // Without add the selection is emptied first; each item is then toggled.
    void SelectItems(const std::vector<CInstCustom*>& items, bool add);
    // The items whose rectangles lie inside (contained) or overlap the panel-local rectangle, in drawing order.
    std::vector<CInstCustom*> ItemsInRect(const graphics::RectF& rect, float s, bool contained) const;
    // The rubber band from window point (x1, y1) to (x2, y2).
    void SelectContainedInRect(int x1, int y1, int x2, int y2, float s, bool add);
    void SelectTouchingRect(int x1, int y1, int x2, int y2, float s, bool add);
    // The single selected item when it belongs to the engine's design tree; null otherwise.
    ComponentHandle GetSingleSelectedItem() const;
    bool CanMoveReceiverDown() const;
    bool CanMoveReceiverUp() const;

    // ---- Geometry of the selection (panel-local pixels unless stated) ----
    graphics::RectF GetItemRect(CInstCustom* item, float s) const;
    graphics::RectF GetItemArea(CInstCustom* item) const;
    graphics::RectF GetSelectionBounds(float s) const;
    // The selection's top-left less (dx, dy), in window pixels.
    POINT GetSelectionOrigin(float s, float dx, float dy) const;
    // Keeps the selection's top-left as the anchor of a drag.
    void SetAnchor(float s);
    graphics::PointF GetAnchor() const { return m_anchor; }
    // Above the selection, or below it when there is no room above; all zero without a selection.
    graphics::RectF GetLabelRect(float s) const;
    // A square of side s / 2 centred on the selection's bottom-right corner; all zero without a selection.
    graphics::RectF GetGripRect(float s) const;
    // The selected items' module captions and the selection's position: "(%.6g,%.6g) sqr" in grid units, or
    // "(%.6g,%.6g) pxl" at the default zoom with "Show Measurements in Pixels".
    std::string GetLabelText(float s) const;
    // The window rectangle to repaint around the selection moved back by (dx, dy): the items, the label, the
    // receiver frames of the selected items and the margin marks between them and the panel.
    RECT GetDirtyRect(float s, float dx, float dy) const;

    // ---- Editing ----
    // Moves each item by (dx, dy) pixels, (dx / s, dy / s) grid units.
    void MoveItemsBy(const std::vector<CInstCustom*>& items, float dx, float dy, float s) const;
    void MoveSelectionBy(float dx, float dy, float s) const { MoveItemsBy(m_selection, dx, dy, s); }
    // The drag offset (pixels) of the selection from the anchor: with snap the moved top-left lands on a grid
    // point, with clamp it stays right of and below the panel's top-left corner.
    graphics::PointF SnapDelta(float dx, float dy, float s, bool snap, bool clamp) const;
    // The single selected item, when it is a panel of its own, takes the size (pixels) of at least one grid unit.
    void SetSingleItemSize(float w, float h, float s) const;

    // ---- Overlay (PanelEditOverlay.cpp) ----
    // Draws the editing overlay over the module's panel; (ox, oy) is the window point at the graphics' origin.
    void DrawOverlay(graphics::Graphics& graphics, float s, float ox, float oy) const;
    void DrawItemFrame(CInstCustom* item, graphics::Graphics& graphics, float s, bool selected, bool grip) const;

private:
    bool IsSelected(CInstCustom* item) const;
    // The block's left and top rounded, and the panel rectangle (pixels, relative to the module's position).
    POINT BlockOrigin(float s) const;
    // The window point in panel-local pixels, moved by the panel's left and top (the panel rectangle's space).
    graphics::PointF ToPanelRectSpace(int x, int y, float s, graphics::RectF& panel) const;
    void SelectInRect(int x1, int y1, int x2, int y2, float s, bool add, bool contained);
    // The selected items' receiver frames (panel-local pixels) of receivers that reach more than one item.
    void AddSelectedReceiverBounds(graphics::RectF& bounds, float s) const;

    // The selection's top-left when the current drag began, panel-local pixels.
    graphics::PointF m_anchor;
    ComponentHandle m_module;
    // In drawing order: the last lies on top.
    std::vector<CInstCustom*> m_items;
    // In selection order; each one is among m_items once.
    std::vector<CInstCustom*> m_selection;
    std::vector<PanelReceiverEntry> m_receivers;
    // The receiver whose items were last selected as a group.
    PanelReceiverEntry m_activeReceiver;
};

} // namespace korvane
