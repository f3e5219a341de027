/*
 * Keeps one text per pane and paints the panes as framed labels side by side. Pane 0 doubles as
 * the window text and takes the width the others leave, so GetPaneRect works from the right edge
 * inwards. Both painting and invalidating use that rectangle.
 */
#include "platform/window/StatusBar.h"

#include "platform/window/DialogControls.h"
#include "platform/window/PaintDC.h"

#include <algorithm>

namespace korvane {

namespace {
// The frame of a pane inside its rectangle, and the text's inset inside the frame, pixels.
constexpr float kFrameInset = 2.0f;
constexpr float kTextInset = 3.0f;
} // namespace

// The texts are sized from m_widths, as the parameter has been moved from by then; m_widths must
// therefore be declared first. The extra text is for pane 0, which has no width.
CStatusBar::CStatusBar(std::vector<int> paneWidths) : m_widths(std::move(paneWidths)), m_texts(m_widths.size() + 1)
{
}

bool CStatusBar::SetPaneText(int pane, const std::string& text, bool update)
{
    if (pane < 0 || pane >= GetPaneCount())
        return false;
    // The base class is named explicitly because this class's SetWindowText calls back into
    // SetPaneText and would recurse.
    if (pane == 0)
        CWnd::SetWindowText(text);
    m_texts[static_cast<std::size_t>(pane)] = text;
    if (IsCreated()) {
        const RECT rect = GetPaneRect(pane);
        InvalidateRect(&rect, false);
        if (update)
            UpdateWindow();
    }
    return true;
}

std::string CStatusBar::GetPaneText(int pane) const
{
    return pane >= 0 && pane < GetPaneCount() ? m_texts[static_cast<std::size_t>(pane)] : std::string();
}

void CStatusBar::SetWindowText(const std::string& text)
{
    SetPaneText(0, text, false);
}

// Widths 100 and 50 in a client 400 wide put pane 2 at 350 to 400, pane 1 at 250 to 350 and pane 0
// at 0 to 250. In a narrow client the leftmost panes shrink first, down to nothing.
RECT CStatusBar::GetPaneRect(int pane) const
{
    const RECT client = GetClientRect();
    int right = client.right;
    for (int i = GetPaneCount() - 1; i >= 0; --i) {
        const int left = i == 0 ? client.left : std::max(client.left, right - m_widths[static_cast<std::size_t>(i - 1)]);
        if (i == pane)
            return {left, client.top, right, client.bottom};
        right = left;
    }
    return {};
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    g.Clear(kControlFace);
    graphics::Pen edge(kControlEdge, 1.0f);
    for (int i = 0; i < GetPaneCount(); ++i) {
        const RECT pane = GetPaneRect(i);
        const graphics::RectF box{static_cast<float>(pane.left) + kFrameInset, static_cast<float>(pane.top) + kFrameInset,
                                  static_cast<float>(pane.Width()) - 2 * kFrameInset,
                                  static_cast<float>(pane.Height()) - 2 * kFrameInset};
        // A pane no more than 4 pixels wide or high has no room inside the insets.
        if (box.Width <= 0.0f || box.Height <= 0.0f)
            continue;
        g.DrawRectangle(&edge, box.X + 0.5f, box.Y + 0.5f, box.Width - 1.0f, box.Height - 1.0f);
        DrawControlLabel(g, m_texts[static_cast<std::size_t>(i)],
                         {box.X + kTextInset, box.Y, box.Width - 2 * kTextInset, box.Height}, kControlInk);
    }
}

} // namespace korvane
