// The panel editing layer's selection, the geometry of the selection (bounds, label, grip, dirty rectangle) and the
// edits it makes on the panel items.
#include "editor/PanelEditLayer.h"

#include "components/gui/CInstModuleGui.h"
#include "drawing/AreaRules.h"
#include "editor/CSchematicModifier.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/PanelItem.h"
#include "model/modules/CInstModule.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/CLocaleText.h"
#include "platform/EditorSettings.h"
#include "platform/WindowMessages.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Rounded to two decimals, halves away from zero.
double Hundredths(float v)
{
    const double scaled = static_cast<double>(v) * 100.0;
    // The cast truncates towards zero, so the half has to carry the value's sign: 0.125 becomes
    // 12.5, then 13 and 0.13, while -0.125 becomes -0.13.
    return static_cast<double>(static_cast<long long>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5)) * 0.01;
}

int Rounded(float v)
{
    return static_cast<int>(v + 0.5f);
}

} // namespace

// ---- Selection ----

bool PanelEditLayer::SelectAt(std::uint32_t keyFlags, int x, int y, float s)
{
    const POINT p = WindowToPanel(x, y, s);
    const float px = static_cast<float>(p.x);
    const float py = static_cast<float>(p.y);
    CInstCustom* item = ItemAt(px, py, s);
    if (!item)
        return false;
    // Shift is tested first and so overrides Alt. The answer is true even when the toggle has just
    // taken the item out of the selection.
    if (keyFlags & MK_SHIFT) {
        ToggleItem(item);
    } else if (IsSelected(item)) {
        // A negative GetKeyState means the key is down. Without Alt, a click on a selected item
        // keeps the whole selection, so a group stays together. With Alt and nothing else under
        // the point, ItemAt wraps round to the same item, which then becomes the only one
        // selected.
        if (GetKeyState(VK_MENU) < 0)
            if (CInstCustom* below = ItemAt(px, py, s, item))
                m_selection = {below};
    } else {
        m_selection = {item};
    }
    return true;
}

bool PanelEditLayer::SelectForContextMenu(int x, int y, float s)
{
    const POINT p = WindowToPanel(x, y, s);
    CInstCustom* item = ItemAt(static_cast<float>(p.x), static_cast<float>(p.y), s);
    if (!item) {
        // Unlike SelectAt, a miss here empties the selection.
        m_selection.clear();
        return false;
    }
    if (!IsSelected(item))
        m_selection = {item};
    return true;
}

bool PanelEditLayer::SelectReceiverItems(int x, int y, float s)
{
    const POINT p = WindowToPanel(x, y, s);
    // The active receiver is replaced before the test, so a miss clears it while the selected
    // items stay as they were.
    m_activeReceiver = ReceiverAt(static_cast<float>(p.x), static_cast<float>(p.y), s);
    if (m_activeReceiver.IsCleared())
        return false;
    m_selection.clear();
    // Going through m_items puts the selection in drawing order and limits it to items on this
    // panel.
    for (CInstCustom* item : m_items)
        if (m_activeReceiver.receiver->HasGuiItem(item))
            m_selection.push_back(item);
    return true;
}

// Does not check that the item is on the panel; callers must pass only items from m_items to keep
// the selection valid.
void PanelEditLayer::ToggleItem(CInstCustom* item)
{
    const auto found = std::ranges::find(m_selection, item);
    if (found != m_selection.end())
        m_selection.erase(found);
    else
        m_selection.push_back(item);
}

void PanelEditLayer::SelectItems(const std::vector<CInstCustom*>& items, bool add)
{
    if (!add)
        m_selection.clear();
    // Toggling means that add can also remove: with A and B selected, adding B and C leaves A and
    // C. An item listed twice cancels itself out. The list must not be m_selection, which changes
    // during the loop.
    for (CInstCustom* item : items)
        ToggleItem(item);
}

std::vector<CInstCustom*> PanelEditLayer::ItemsInRect(const graphics::RectF& rect, float s, bool contained) const
{
    std::vector<CInstCustom*> found;
    constexpr float kTiny = 1.0f / 8388608.0f; // 2 to the power -23
    // The negated comparisons also reject NaN. A band without width or height finds nothing, so a
    // rubber band that never moved, used without add, just empties the selection.
    if (!(rect.Width > kTiny) || !(rect.Height > kTiny))
        return found;
    for (CInstCustom* item : m_items) {
        const graphics::RectF r = GetItemRect(item, s);
        // Shared edges count as inside, so an item exactly as large as the rectangle is contained.
        const bool take = contained ? rect.X <= r.X && rect.GetRight() >= r.GetRight() && rect.Y <= r.Y &&
                                          rect.GetBottom() >= r.GetBottom()
                                    : RectsOverlap(r, rect);
        if (take)
            found.push_back(item);
    }
    return found;
}

void PanelEditLayer::SelectInRect(int x1, int y1, int x2, int y2, float s, bool add, bool contained)
{
    // A band dragged up or to the left covers the same rectangle.
    const POINT from = WindowToPanel(std::min(x1, x2), std::min(y1, y2), s);
    // Only the corner is converted; the size is taken from the window points, so truncation cannot
    // alter it. A drag from (80, 60) to (30, 90) starts at window point (30, 60) and measures 50
    // by 30.
    const graphics::RectF rect{static_cast<float>(from.x), static_cast<float>(from.y),
                               static_cast<float>(std::abs(x2 - x1)), static_cast<float>(std::abs(y2 - y1))};
    SelectItems(ItemsInRect(rect, s, contained), add);
}

void PanelEditLayer::SelectContainedInRect(int x1, int y1, int x2, int y2, float s, bool add)
{
    SelectInRect(x1, y1, x2, y2, s, add, true);
}

void PanelEditLayer::SelectTouchingRect(int x1, int y1, int x2, int y2, float s, bool add)
{
    SelectInRect(x1, y1, x2, y2, s, add, false);
}

ComponentHandle PanelEditLayer::GetSingleSelectedItem() const
{
    if (m_selection.size() != 1)
        return {};
    CInstCustom* item = m_selection.front();
    CSynth* synth = item->GetSynth();
    if (!synth)
        return {};
    // Reaching the root shows that the item hangs in the engine's tree; a parent chain that ends
    // in null first gives a null handle.
    for (CInstModule* module = item->GetParent(); module; module = module->GetParent())
        if (module == synth->GetRootModule())
            return ComponentHandle(item);
    return {};
}

bool PanelEditLayer::CanMoveReceiverDown() const
{
    const PanelReceiverEntry& active = m_activeReceiver;
    // Down leads towards the end of the transmitter's order and up towards its start. With no
    // active receiver both are refused.
    return active.receiver && active.transmitter && !active.transmitter->IsLastReceiver(active.receiver);
}

bool PanelEditLayer::CanMoveReceiverUp() const
{
    const PanelReceiverEntry& active = m_activeReceiver;
    return active.receiver && active.transmitter && !active.transmitter->IsFirstReceiver(active.receiver);
}

// ---- Geometry of the selection ----

graphics::RectF PanelEditLayer::GetItemArea(CInstCustom* item) const
{
    PanelItem* panelItem = PanelItem::Of(item);
    // An item without a PanelItem gets an all-zero area, so geometry code can ask for any selected
    // item.
    return panelItem ? panelItem->GetArea() : graphics::RectF{};
}

graphics::RectF PanelEditLayer::GetItemRect(CInstCustom* item, float s) const
{
    return AreaToPixels(GetItemArea(item), 0, 0, s);
}

graphics::RectF PanelEditLayer::GetSelectionBounds(float s) const
{
    graphics::RectF bounds;
    for (std::size_t i = 0; i < m_selection.size(); ++i) {
        const graphics::RectF r = GetItemRect(m_selection[i], s);
        // The first rectangle replaces the zero one, since a union begun from zeros could take in
        // the panel's origin.
        bounds = i == 0 ? r : UnionRect(bounds, r);
    }
    return bounds;
}

POINT PanelEditLayer::GetSelectionOrigin(float s, float dx, float dy) const
{
    const graphics::RectF bounds = GetSelectionBounds(s);
    const POINT panel = PanelToWindow(0, 0, s);
    return {Rounded(bounds.X - dx) + panel.x, Rounded(bounds.Y - dy) + panel.y};
}

void PanelEditLayer::SetAnchor(float s)
{
    // Call this before the drag moves anything: SnapDelta measures from the anchor, not from the
    // current bounds. The anchor is in pixels and so holds only for this zoom.
    const graphics::RectF bounds = GetSelectionBounds(s);
    m_anchor = {bounds.X, bounds.Y};
}

graphics::RectF PanelEditLayer::GetLabelRect(float s) const
{
    if (m_selection.empty())
        return {};
    const graphics::RectF u = GetSelectionBounds(s);
    const float height = 1.4f * s;
    // At s = 10 the label is 14 high: a selection top of 14 puts it at 0, while a top of 13 sends
    // it below the selection.
    return {u.X, u.Y >= height ? u.Y - height : u.GetBottom(), 20 * s, height};
}

graphics::RectF PanelEditLayer::GetGripRect(float s) const
{
    if (m_selection.empty())
        return {};
    const graphics::RectF u = GetSelectionBounds(s);
    // Half of the grip lies outside the selection: at s = 16 with the corner at (80, 48), it is 8
    // by 8 starting at (76, 44).
    return {u.GetRight() - s / 4, u.GetBottom() - s / 4, s / 2, s / 2};
}

std::string PanelEditLayer::GetLabelText(float s) const
{
    if (m_selection.empty())
        return {};
    std::vector<std::string> captions;
    // The captions come from the modules that hold the items, so two items in one module show its
    // caption twice. Empty captions are dropped before joining, which keeps stray commas out.
    for (CInstCustom* item : m_selection)
        if (CInstModule* module = item->GetParent(); module && !module->GetCaption().empty())
            captions.push_back(module->GetCaption());
    std::string text;
    for (std::size_t i = 0; i < captions.size(); ++i)
        text += captions[i] + (i + 1 < captions.size() ? ", " : " ");
    const graphics::RectF u = GetSelectionBounds(s);
    const EditorSettings& settings = GetEditorSettings();
    if (settings.m_showMeasurementsInPixels) {
        const float z = settings.m_defaultZoom;
        // Converts from the current zoom to the default one: 30 pixels at s = 10 are 3 grid units,
        // shown as 45 with a default zoom of 15.
        return text + FormatC("(%.6g,%.6g) pxl", Hundredths(u.X * z / s), Hundredths(u.Y * z / s));
    }
    return text + FormatC("(%.6g,%.6g) sqr", Hundredths(u.X / s), Hundredths(u.Y / s));
}

void PanelEditLayer::AddSelectedReceiverBounds(graphics::RectF& bounds, float s) const
{
    for (CInstCustom* item : m_selection) {
        for (const PanelReceiverEntry& entry : m_receivers) {
            std::vector<graphics::RectF> rects;
            entry.receiver->CollectGuiItemRects(rects);
            if (rects.size() < 2 || !entry.receiver->HasGuiItem(item))
                continue;
            graphics::RectF group;
            entry.receiver->GetGuiItemsBounds(group);
            // Two selected items of one receiver add the same frame twice, which leaves the union
            // unchanged.
            bounds = UnionRect(bounds, AreaToPixels(group, 0, 0, s));
        }
    }
}

RECT PanelEditLayer::GetDirtyRect(float s, float dx, float dy) const
{
    graphics::RectF u = UnionRect(GetSelectionBounds(s), GetLabelRect(s));
    AddSelectedReceiverBounds(u, s);
    // The margin marks lie between the items and the panel inset by one grid unit.
    const graphics::RectF panel = m_module.GetPanelRect(s);
    const graphics::RectF inner{s, s, panel.Width - 2 * s, panel.Height - 2 * s};
    float left = u.X;
    float top = u.Y;
    float right = u.GetRight();
    float bottom = u.GetBottom();
    // When the selection lies wholly outside the inner rectangle, the area is stretched to its
    // nearest edge to cover the gap. With s = 10 and a panel 200 wide, the inner right edge is
    // 190, so a selection from 220 to 260 is repainted from 190 to 260.
    if (!RectsOverlap(u, inner)) {
        left = std::min(left, inner.GetRight());
        top = std::min(top, inner.GetBottom());
        right = std::max(right, inner.X);
        bottom = std::max(bottom, inner.Y);
    }
    const POINT origin = PanelToWindow(0, 0, s);
    // A quarter of a grid unit, but at least 2 pixels: 2 at s = 10 and 5 at s = 20.
    const int grow = std::max(2, static_cast<int>(0.25f * s));
    return {Rounded(left - dx) + origin.x - grow, Rounded(top - dy) + origin.y - grow,
            Rounded(right - dx) + origin.x + grow, Rounded(bottom - dy) + origin.y + grow};
}

// ---- Editing ----

void PanelEditLayer::MoveItemsBy(const std::vector<CInstCustom*>& items, float dx, float dy, float s) const
{
    // Reads no member of the layer, which MovePanelItemsAction relies on when it calls this on an
    // empty one. The zoom must not be 0.
    for (CInstCustom* item : items)
        if (PanelItem* panelItem = PanelItem::Of(item))
            panelItem->MoveBy(dx / s, dy / s);
}

graphics::PointF PanelEditLayer::SnapDelta(float dx, float dy, float s, bool snap, bool clamp) const
{
    // Drag distance and anchor are rounded separately, so the jumps depend only on the distance
    // dragged. At s = 10 with the anchor at 13, a drag of 18 gives 20 + 10 - 13 = 17, which lands
    // on 30.
    if (snap) {
        // std::round takes halves away from zero.
        dx = s * std::round(dx / s) + s * std::round(m_anchor.X / s) - m_anchor.X;
        dy = s * std::round(dy / s) + s * std::round(m_anchor.Y / s) - m_anchor.Y;
    }
    // Clamping comes after snapping so that it has the last word, and the 0 it lands on is itself
    // a grid point. With the anchor at 13, a snapped offset of -33 becomes -13.
    if (clamp) {
        if (m_anchor.X + dx < 0)
            dx = -m_anchor.X;
        if (m_anchor.Y + dy < 0)
            dy = -m_anchor.Y;
    }
    return {dx, dy};
}

void PanelEditLayer::SetSingleItemSize(float w, float h, float s) const
{
    // Written as negated comparisons so that NaN is refused too. At s = 16, a width of 160 pixels
    // becomes 10 grid units.
    if (m_selection.size() != 1 || !(w / s >= 1) || !(h / s >= 1))
        return;
    // Other kinds of item are left alone. The panel changes at once, so a ResizePanelAction built
    // after this call would read the new size as its old one.
    if (auto* panel = dynamic_cast<CInstModuleGui*>(m_selection.front()))
        panel->ResizePanel(w / s, h / s);
}

} // namespace korvane
