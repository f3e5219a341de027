/*
 * Builds a scrolling column of group headers and items and keeps it laid out. OnCreate makes the
 * windows and lists them in m_rows in display order; MeasureRows derives heights and tops from the
 * column width, and Layout moves the windows to those tops less the scroll offset. Scroll bar and
 * wheel input both end in ScrollTo, which clamps the offset and calls Layout only when it changed.
 */
#include "editor/host/CatalogueToolbox.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {
constexpr int kWheelNotch = 120;
} // namespace

int CatalogueToolbox::OnCreate()
{
    if (ToolboxWindow::OnCreate() < 0)
        return -1;
    for (ToolboxGroup& group : BuildToolboxCatalogue()) {
        auto& header = m_headers.emplace_back(std::make_unique<CStatic>());
        header->Create(this, {0, 0, 1, kHeaderHeight}, WS_CHILD | WS_VISIBLE, 0, group.name);
        // Holds a bare pointer, which stays valid while m_headers grows because the vector moves
        // only the owning pointers, not the windows.
        m_rows.push_back({header.get(), group.name, 0, kHeaderHeight});
        for (ToolboxEntry& entry : group.entries) {
            auto& item = m_items.emplace_back(std::make_unique<CToolboxItemWnd>(std::move(entry)));
            item->Create(this, {0, 0, 1, kItemHeight}, WS_CHILD | WS_VISIBLE, item->GetTypeId());
            // m_onItemPress is looked up at press time, so a handler set after creation still
            // takes effect.
            item->SetPressHandler([this](std::int16_t typeId, POINT screen) {
                if (m_onItemPress)
                    m_onItemPress(typeId, screen);
            });
            m_rows.push_back({item.get(), item->GetLabel(), CToolboxItemWnd::kLabelIndent, kItemHeight});
        }
    }
    // The rows take their places and heights from the first WM_SIZE.
    m_scrollBar.Create(this, {0, 0, CScrollBar::kThickness, 1}, WS_CHILD | WS_VISIBLE | SBS_VERT);
    return 0;
}

CToolboxItemWnd* CatalogueToolbox::FindItem(std::int16_t typeId) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [typeId](const auto& item) { return item->GetTypeId() == typeId; });
    return found == m_items.end() ? nullptr : found->get();
}

int CatalogueToolbox::GetMaxScrollOffset() const
{
    return std::max(0, m_contentHeight - GetClientRect().Height());
}

void CatalogueToolbox::ScrollTo(int offset)
{
    offset = std::clamp(offset, 0, GetMaxScrollOffset());
    if (offset == m_offset)
        return;
    m_offset = offset;
    Layout();
}

void CatalogueToolbox::OnSize(std::uint32_t type, int cx, int cy)
{
    ToolboxWindow::OnSize(type, cx, cy);
    Layout();
}

void CatalogueToolbox::MeasureRows(int width)
{
    int top = 0;
    for (Row& row : m_rows) {
        const float labelWidth = static_cast<float>(width) - row.indent;
        // Rounded up so that a fraction of a pixel is not cut off: an item label measuring 30.2
        // gives 31 + 4 = 35 pixels, one measuring 12 gives 16 and keeps the least height of 18.
        const int needed = static_cast<int>(std::ceil(MeasureControlLabel(row.label, labelWidth))) + kLabelMargin;
        row.top = top;
        row.height = std::max(row.leastHeight, needed);
        top += row.height;
    }
    m_contentHeight = top;
    m_measuredWidth = width;
}

void CatalogueToolbox::Layout()
{
    const RECT client = GetClientRect();
    const int width = std::max(1, client.Width() - CScrollBar::kThickness);
    // A new width wraps the labels anew; the offset stays within the column's new height.
    if (width != m_measuredWidth)
        MeasureRows(width);
    // Has to follow the measuring, since a wider column can shorten the content and with it the
    // largest offset.
    m_offset = std::clamp(m_offset, 0, GetMaxScrollOffset());
    for (const Row& row : m_rows)
        row.window->MoveWindow({0, row.top - m_offset, width, row.top - m_offset + row.height});
    if (!m_scrollBar.IsCreated())
        return;
    m_scrollBar.MoveWindow({width, 0, width + CScrollBar::kThickness, std::max(1, client.Height())});
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // nMax is inclusive and the thumb stops at nMax - nPage + 1: for 500 pixels of content in a
    // client 200 high that is 499 - 200 + 1 = 300, the same as GetMaxScrollOffset.
    info.nMax = std::max(0, m_contentHeight - 1);
    info.nPage = static_cast<std::uint32_t>(std::max(0, client.Height()));
    info.nPos = m_offset;
    m_scrollBar.SetScrollInfo(info);
}

void CatalogueToolbox::OnVScroll(int code, int position)
{
    const int page = GetClientRect().Height();
    switch (code) {
    case SB_LINEUP: ScrollTo(m_offset - kItemHeight); break;
    case SB_LINEDOWN: ScrollTo(m_offset + kItemHeight); break;
    case SB_PAGEUP: ScrollTo(m_offset - page); break;
    case SB_PAGEDOWN: ScrollTo(m_offset + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(position); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(GetMaxScrollOffset()); break;
    default: break;
    }
}

bool CatalogueToolbox::OnMouseWheel(std::uint32_t, int delta, POINT)
{
    // A positive delta scrolls up: one notch gives 120 * 3 * 18 / 120 = 54 pixels, a delta of 40
    // gives 18. Multiplying before dividing keeps such a partial notch from becoming 0.
    ScrollTo(m_offset - delta * kWheelRows * kItemHeight / kWheelNotch);
    return true;
}

LRESULT CatalogueToolbox::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL) {
        OnVScroll(LOWORD(wParam), HIWORD(wParam));
        return 0;
    }
    return ToolboxWindow::WindowProc(message, wParam, lParam);
}

} // namespace korvane
