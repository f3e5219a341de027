// The panel editing layer's content, coordinate conversions and hit tests.
#include "editor/PanelEditLayer.h"

#include "drawing/AreaRules.h"
#include "editor/EditorDrawing.h"
#include "model/CInstCustom.h"
#include "model/modules/CInstModule.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/AddOnce.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Compares addresses only and never looks inside an item, which lets SetModule test an old
// selection against a freshly collected list.
bool Contains(const std::vector<CInstCustom*>& items, CInstCustom* item)
{
    return std::ranges::find(items, item) != items.end();
}

} // namespace

void PanelReceiverEntry::MoveTo(std::int16_t order) const
{
    if (receiver && transmitter)
        transmitter->MoveReceiver(receiver, order);
}

// ---- Content ----

void PanelEditLayer::SetModule(const ComponentHandle& module)
{
    if (module.IsNull()) {
        // Letting go of the module: nothing may point into a panel that can be deleted afterwards.
        *this = PanelEditLayer();
        return;
    }
    if (!module.IsModule())
        return;
    // The IsModule test above is what makes this unchecked cast valid.
    auto* inner = static_cast<CInstModule*>(module.GetComponent());
    // Both lists are rebuilt even when the module is the same, so calling again after the panel's
    // content has changed brings the layer up to date.
    m_items.clear();
    m_receivers.clear();
    inner->CollectPanelGuiObjects(m_items);
    std::vector<CInstWirelessIn*> receivers;
    CInstWirelessOut* transmitter = nullptr;
    inner->FindPanelWirelessTarget(receivers, transmitter);
    for (CInstWirelessIn* receiver : receivers)
        m_receivers.push_back({receiver, transmitter});
    // This compares with the module held so far, so m_module may only be assigned after it.
    if (module == m_module) {
        std::erase_if(m_selection, [this](CInstCustom* item) { return !Contains(m_items, item); });
    } else {
        m_selection.clear();
        m_activeReceiver = {};
    }
    m_module = module;
}

void PanelEditLayer::SetSelectedItems(const std::vector<CInstCustom*>& items)
{
    // The list passed in must not be this layer's own selection, which is emptied before the list
    // is read.
    m_selection.clear();
    for (CInstCustom* item : items)
        if (Contains(m_items, item))
            AddOnce(m_selection, item);
}

bool PanelEditLayer::IsSelected(CInstCustom* item) const
{
    return Contains(m_selection, item);
}

// ---- Coordinate conversion ----

POINT PanelEditLayer::BlockOrigin(float s) const
{
    // For positions from 0 up, adding a half before the truncating cast rounds to the nearest
    // pixel: 10.5 gives 11 and 10.4 gives 10.
    const graphics::RectF block = m_module.GetPixelRect(s);
    return {static_cast<int>(block.X + 0.5f), static_cast<int>(block.Y + 0.5f)};
}

POINT PanelEditLayer::WindowToPanel(int x, int y, float s) const
{
    const POINT block = BlockOrigin(s);
    const graphics::PointF offset = m_module.GetPanelOffset(s);
    const graphics::RectF panel = m_module.GetPanelRect(s);
    // The cast drops the fraction. With the block at 100, an offset of 20 and a panel left of 5.5,
    // window x 150 gives 24.5 and so 24. A point less than one pixel left of the panel also gives
    // 0.
    return {static_cast<int>(static_cast<float>(x - block.x) - offset.X - panel.X),
            static_cast<int>(static_cast<float>(y - block.y) - offset.Y - panel.Y)};
}

POINT PanelEditLayer::PanelToWindow(int x, int y, float s) const
{
    const POINT block = BlockOrigin(s);
    const graphics::PointF offset = m_module.GetPanelOffset(s);
    const graphics::RectF panel = m_module.GetPanelRect(s);
    // The sum is truncated as well, so a round trip can lose a pixel: with the numbers used in
    // WindowToPanel, 24 comes back as 149.5 and so 149, not 150.
    return {static_cast<int>(static_cast<float>(block.x + x) + panel.X + offset.X),
            static_cast<int>(static_cast<float>(block.y + y) + panel.Y + offset.Y)};
}

graphics::PointF PanelEditLayer::WindowToPanelF(float x, float y, float s) const
{
    const graphics::RectF block = m_module.GetPixelRect(s);
    const graphics::PointF offset = m_module.GetPanelOffset(s);
    const graphics::RectF panel = m_module.GetPanelRect(s);
    return {x - block.X - offset.X - panel.X, y - block.Y - offset.Y - panel.Y};
}

// ---- Hit tests ----

CInstCustom* PanelEditLayer::ItemAt(float x, float y, float s, CInstCustom* start) const
{
    // Searches downwards from an index. The index is signed so that -1, from an empty list or a
    // start item at the very bottom, ends the loop at once with null.
    const auto hitFrom = [&](std::ptrdiff_t from) -> CInstCustom* {
        for (std::ptrdiff_t i = from; i >= 0; --i)
            if (AreaContainsPoint(GetItemRect(m_items[i], s), x, y))
                return m_items[i];
        return nullptr;
    };
    const auto top = static_cast<std::ptrdiff_t>(m_items.size()) - 1;
    // With A, B and C stacked upwards under the point, starting from C gives B, from B gives A,
    // and from A nothing lies below, so the search from the top gives C. A start item that is not
    // on the panel is ignored, and one that lies alone under the point is answered again.
    if (start) {
        const auto found = std::ranges::find(m_items, start);
        if (found != m_items.end())
            if (CInstCustom* below = hitFrom(found - m_items.begin() - 1))
                return below;
    }
    return hitFrom(top);
}

bool PanelEditLayer::HitItem(int x, int y, float s) const
{
    const POINT p = WindowToPanel(x, y, s);
    return ItemAt(static_cast<float>(p.x), static_cast<float>(p.y), s) != nullptr;
}

// Adds the panel's left and top back to the panel-local point, so it can be compared directly with
// the rectangle from GetPanelRect, which is handed out through the last parameter.
graphics::PointF PanelEditLayer::ToPanelRectSpace(int x, int y, float s, graphics::RectF& panel) const
{
    panel = m_module.GetPanelRect(s);
    const POINT p = WindowToPanel(x, y, s);
    return {static_cast<float>(p.x) + panel.X, static_cast<float>(p.y) + panel.Y};
}

namespace {

graphics::RectF Grown(const graphics::RectF& r, float d)
{
    return {r.X - d, r.Y - d, r.Width + 2 * d, r.Height + 2 * d};
}

} // namespace

bool PanelEditLayer::HitPanelArea(int x, int y, float s) const
{
    if (!m_module.IsModule())
        return false;
    graphics::RectF panel;
    const graphics::PointF p = ToPanelRectSpace(x, y, s, panel);
    return AreaContainsPoint(Grown(panel, 3), p.X, p.Y);
}

int PanelEditLayer::HitPanelEdge(int x, int y, float s) const
{
    if (!m_module.IsModule())
        return kEdgeNone;
    graphics::RectF panel;
    const graphics::PointF p = ToPanelRectSpace(x, y, s, panel);
    // The distances below are measured to endless lines through the edges, so without this test a
    // point far above the panel but level with its left side would count as the left edge.
    if (!AreaContainsPoint(Grown(panel, 3), p.X, p.Y))
        return kEdgeNone;
    const float dl = std::abs(p.X - panel.X);
    const float dt = std::abs(p.Y - panel.Y);
    const float dr = std::abs(p.X - panel.GetRight());
    const float db = std::abs(p.Y - panel.GetBottom());
    // Near a corner the closer edge wins and a tie goes to the top or bottom: 1 from the left and
    // 2 from the top is left, 2 and 2 is top. On a panel so narrow that both sides are within
    // reach, left is tried first.
    if (dl < 3) {
        if (dl < dt && dl < db)
            return kEdgeLeft;
        return dt < db && dt < 3 ? kEdgeTop : kEdgeBottom;
    }
    if (dr < 3) {
        if (dr < dt && dr < db)
            return kEdgeRight;
        return db <= dt ? kEdgeBottom : kEdgeTop;
    }
    if (dt < 3)
        return kEdgeTop;
    return db < 3 ? kEdgeBottom : kEdgeNone;
}

bool PanelEditLayer::HitGrip(int x, int y, float s) const
{
    const POINT p = WindowToPanel(x, y, s);
    return AreaContainsPoint(GetGripRect(s), static_cast<float>(p.x), static_cast<float>(p.y));
}

bool PanelEditLayer::HitLabel(int x, int y, float s, graphics::Graphics& graphics) const
{
    const POINT p = WindowToPanel(x, y, s);
    graphics::RectF rect = GetLabelRect(s);
    // GetLabelRect gives a fixed width of 20 * s; only its position and height are kept here.
    rect.Width = MeasureTextBox(graphics, GetLabelText(s), "Arial", 1.2f * s, graphics::FontStyleBold, 1000).Width;
    return AreaContainsPoint(rect, static_cast<float>(p.x), static_cast<float>(p.y));
}

PanelReceiverEntry PanelEditLayer::ReceiverAt(float x, float y, float s) const
{
    // Walking backwards lets the later receiver win where item rectangles overlap. Receivers are
    // used without a null check, so the list must hold only entries with one set.
    for (auto entry = m_receivers.rbegin(); entry != m_receivers.rend(); ++entry) {
        std::vector<graphics::RectF> rects;
        entry->receiver->CollectGuiItemRects(rects);
        for (const graphics::RectF& area : rects)
            if (AreaContainsPoint(AreaToPixels(area, 0, 0, s), x, y))
                return *entry;
    }
    return {};
}

} // namespace korvane
