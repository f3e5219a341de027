#include "platform/window/StatusBar.h"

#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"

#include <algorithm>

namespace korvane {

using namespace graphics;

CStatusBar::CStatusBar(std::vector<int> paneWidths) : m_widths(std::move(paneWidths)), m_texts(m_widths.size() + 1)
{
}

bool CStatusBar::SetPaneText(int pane, const std::string& text, bool update)
{
    if (pane < 0 || pane >= GetPaneCount())
        return false;
    if (pane == 0) {
        CWnd::SetWindowText(text);
    }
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
    Graphics& graphics = dc.GetGraphics();
    graphics.Clear(0xFFF0F0F0);
    const Font font("Arial", 12.0f, FontStyleRegular, UnitPixel);
    StringFormat format;
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetFormatFlags(StringFormatFlagsNoWrap);
    const SolidBrush text(0xFF000000);
    const Pen edge(0xFFA0A0A0, 1.0f);
    for (int i = 0; i < GetPaneCount(); ++i) {
        const RECT pane = GetPaneRect(i);
        const RectF box{static_cast<float>(pane.left) + 2.0f, static_cast<float>(pane.top) + 2.0f,
                        static_cast<float>(pane.Width()) - 4.0f, static_cast<float>(pane.Height()) - 4.0f};
        graphics.DrawRectangle(&edge, box.X + 0.5f, box.Y + 0.5f, box.Width - 1.0f, box.Height - 1.0f);
        graphics.DrawString(m_texts[static_cast<std::size_t>(i)], &font,
                            RectF{box.X + 3.0f, box.Y, box.Width - 6.0f, box.Height}, &format, &text);
    }
}

} // namespace korvane
