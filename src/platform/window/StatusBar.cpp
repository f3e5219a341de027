#include "platform/window/StatusBar.h"

#include "platform/window/DialogControls.h"
#include "platform/window/PaintDC.h"

namespace korvane {

namespace {
// The gap between panes and the text's inset within its pane, pixels.
constexpr int kGap = 2;
constexpr int kInset = 4;
} // namespace

void CStatusBar::SetPanes(const std::vector<int>& widths)
{
    std::vector<Pane> panes(std::max<std::size_t>(widths.size(), 1));
    for (std::size_t i = 0; i < panes.size(); ++i) {
        panes[i].width = i < widths.size() ? widths[i] : 0;
        if (i < m_panes.size())
            panes[i].text = m_panes[i].text;
    }
    m_panes = std::move(panes);
    Invalidate();
}

bool CStatusBar::SetPaneText(int index, const std::string& text, bool update)
{
    if (index < 0 || index >= GetPaneCount())
        return false;
    if (index == 0)
        CWnd::SetWindowText(text);
    m_panes[static_cast<std::size_t>(index)].text = text;
    const RECT rect = GetPaneRect(index);
    InvalidateRect(&rect);
    if (update)
        UpdateWindow();
    return true;
}

std::string CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetPaneCount() ? m_panes[static_cast<std::size_t>(index)].text : std::string();
}

void CStatusBar::SetWindowText(const std::string& text)
{
    SetPaneText(0, text, false);
}

RECT CStatusBar::GetPaneRect(int index) const
{
    if (index < 0 || index >= GetPaneCount())
        return {};
    const RECT client = GetClientRect();
    int right = client.right;
    for (int i = GetPaneCount() - 1; i > index; --i)
        right -= m_panes[static_cast<std::size_t>(i)].width + kGap;
    const int left = index == 0 ? 0 : right - m_panes[static_cast<std::size_t>(index)].width;
    return {std::max(0, left), 0, std::max(0, right), client.bottom};
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    const RECT client = GetClientRect();
    graphics::SolidBrush face(kControlFace);
    g.FillRectangle(&face, 0, 0, static_cast<float>(client.Width()), static_cast<float>(client.Height()));
    graphics::Pen edge(kControlEdge, 1);
    for (int i = 0; i < GetPaneCount(); ++i) {
        const RECT pane = GetPaneRect(i);
        if (pane.Width() <= 0)
            continue;
        const graphics::RectF box{static_cast<float>(pane.left), 1.0f, static_cast<float>(pane.Width()),
                                  static_cast<float>(pane.Height() - 2)};
        g.DrawRectangle(&edge, box.X + 0.5f, box.Y + 0.5f, box.Width - 1.0f, box.Height - 1.0f);
        DrawControlLabel(g, m_panes[static_cast<std::size_t>(i)].text,
                         {box.X + kInset, box.Y, box.Width - 2 * kInset, box.Height}, kControlInk);
    }
}

} // namespace korvane
