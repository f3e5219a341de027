#include "platform/window/PopupMenu.h"

#include "platform/graphics/Graphics.h"
#include "platform/window/CWnd.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
constexpr int kTextLeft = 24;
constexpr int kMinimumWidth = 100;
constexpr float kFontSize = 12.0f;

// The text shown: "&&" gives "&", a single "&" marks the mnemonic and is dropped.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

std::pair<std::string, std::string> Split(const std::string& text)
{
    const auto tab = text.find('\t');
    if (tab == std::string::npos)
        return {Shown(text), {}};
    return {Shown(text.substr(0, tab)), Shown(text.substr(tab + 1))};
}

float TextWidth(const std::string& text)
{
    if (text.empty())
        return 0;
    graphics::Bitmap scratch(4, 4);
    graphics::Graphics g(scratch);
    graphics::Font font("Arial", kFontSize, graphics::FontStyleRegular, graphics::UnitPixel);
    graphics::RectF box;
    g.MeasureString(text, &font, graphics::RectF{0, 0, 2000, 100}, nullptr, &box);
    return box.Width;
}

bool Selectable(const CMenu::Item& item)
{
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_POPUP));
}

class PopupMenuWindow : public CWnd {
public:
    PopupMenuWindow(const CMenu& menu, MenuLayout layout) : m_menu(menu), m_layout(std::move(layout)) {}

    const char* GetRuntimeClassName() const override { return "PopupMenuWindow"; }

    bool m_done = false;
    std::uint32_t m_chosen = 0;

protected:
    void OnPaint() override
    {
        CPaintDC dc(*this);
        graphics::Graphics& g = dc.GetGraphics();
        graphics::SolidBrush back(0xFFF2F2F2);
        graphics::SolidBrush hot(0xFF3A78C8);
        graphics::SolidBrush text(0xFF202020);
        graphics::SolidBrush white(0xFFFFFFFF);
        graphics::SolidBrush grey(0xFFA0A0A0);
        graphics::Pen border(0xFF808080, 1);
        graphics::Font font("Arial", kFontSize, graphics::FontStyleRegular, graphics::UnitPixel);
        graphics::StringFormat right;
        right.SetAlignment(graphics::StringAlignmentFar);
        const float w = static_cast<float>(m_layout.size.cx);
        const float h = static_cast<float>(m_layout.size.cy);
        g.FillRectangle(&back, 0, 0, w, h);
        g.DrawRectangle(&border, 0.5f, 0.5f, w - 1, h - 1);
        for (std::size_t i = 0; i < m_layout.items.size(); ++i) {
            const CMenu::Item& item = m_menu.Items()[i];
            const RECT& r = m_layout.items[i];
            const float x = static_cast<float>(r.left);
            const float y = static_cast<float>(r.top);
            if ((item.flags & MF_MENUBARBREAK) && r.left > 0)
                g.DrawLine(&border, x - 0.5f, 2, x - 0.5f, h - 2);
            if (item.flags & MF_SEPARATOR) {
                g.DrawLine(&border, x + 4, y + kSeparatorHeight / 2.0f, static_cast<float>(r.right) - 4,
                           y + kSeparatorHeight / 2.0f);
                continue;
            }
            const bool isHot = static_cast<int>(i) == m_hot;
            if (isHot)
                g.FillRectangle(&hot, x + 2, y, static_cast<float>(r.Width()) - 4, kItemHeight);
            const graphics::Brush* ink = !Selectable(item) ? &grey : isHot ? &white : &text;
            if (item.flags & MF_CHECKED) {
                graphics::Pen tick(!Selectable(item) ? 0xFFA0A0A0 : isHot ? 0xFFFFFFFF : 0xFF202020, 1.5f);
                const graphics::PointF mark[] = {{x + 7, y + 10}, {x + 10, y + 14}, {x + 16, y + 6}};
                g.DrawLines(&tick, mark);
            }
            const auto [label, accelerator] = Split(item.text);
            g.DrawString(label, &font, graphics::PointF{x + kTextLeft, y + 3}, nullptr, ink);
            if (!accelerator.empty())
                g.DrawString(accelerator, &font,
                             graphics::RectF{x, y + 3, static_cast<float>(r.Width()) - 10, kItemHeight}, &right, ink);
        }
    }

    void OnMouseMove(std::uint32_t, POINT point) override
    {
        if (!(point == m_openPoint))
            m_moved = true;
        SetHot(ItemAt(point));
    }
    void OnLButtonDown(std::uint32_t, POINT point) override { Press(point); }
    void OnRButtonDown(std::uint32_t, POINT point) override { Press(point); }
    void OnLButtonUp(std::uint32_t, POINT point) override { Release(point); }
    void OnRButtonUp(std::uint32_t, POINT point) override { Release(point); }

    void OnKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t) override
    {
        const int count = static_cast<int>(m_layout.items.size());
        if (key == VK_ESCAPE) {
            m_done = true;
        } else if (key == VK_RETURN) {
            if (m_hot >= 0)
                Choose(m_hot);
        } else if ((key == VK_DOWN || key == VK_UP) && count > 0) {
            const int step = key == VK_DOWN ? 1 : -1;
            int next = m_hot;
            for (int tries = 0; tries < count; ++tries) {
                next = ((next < 0 ? (step > 0 ? -1 : 0) : next) + step + count) % count;
                if (Selectable(m_menu.Items()[static_cast<std::size_t>(next)])) {
                    SetHot(next);
                    break;
                }
            }
        }
    }

    void OnCaptureChanged(CWnd*) override { m_done = true; }

public:
    void Start(POINT openPoint) { m_openPoint = openPoint; }

private:
    int ItemAt(POINT point) const
    {
        for (std::size_t i = 0; i < m_layout.items.size(); ++i)
            if (m_layout.items[i].Contains(point))
                return static_cast<int>(i);
        return -1;
    }
    void SetHot(int item)
    {
        if (item == m_hot)
            return;
        m_hot = item;
        Invalidate();
    }
    void Press(POINT point)
    {
        if (!GetClientRect().Contains(point)) {
            m_done = true;
            return;
        }
        m_pressedInside = true;
    }
    void Release(POINT point)
    {
        // The release of the press that opened the menu chooses nothing until the pointer moved.
        const int item = ItemAt(point);
        if (item >= 0 && (m_moved || m_pressedInside))
            Choose(item);
    }
    void Choose(int item)
    {
        const CMenu::Item& chosen = m_menu.Items()[static_cast<std::size_t>(item)];
        if (!Selectable(chosen))
            return;
        m_chosen = chosen.id;
        m_done = true;
    }

    const CMenu& m_menu;
    MenuLayout m_layout;
    int m_hot = -1;
    bool m_moved = false;
    bool m_pressedInside = false;
    POINT m_openPoint;
};

} // namespace

MenuLayout LayoutMenu(const CMenu& menu)
{
    MenuLayout layout;
    // Columns first: their items and widths.
    std::vector<std::pair<std::size_t, std::size_t>> columns; // first item, end
    std::size_t start = 0;
    const auto& items = menu.Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (i > start && (items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
            columns.push_back({start, i});
            start = i;
        }
    columns.push_back({start, items.size()});
    int x = 0;
    int height = 0;
    layout.items.resize(items.size());
    for (auto [first, end] : columns) {
        int width = kMinimumWidth;
        for (std::size_t i = first; i < end; ++i) {
            const auto [label, accelerator] = Split(items[i].text);
            const float need = kTextLeft + TextWidth(label) + (accelerator.empty() ? 0 : 24 + TextWidth(accelerator)) + 16;
            width = std::max(width, static_cast<int>(need + 0.999f));
        }
        int y = 2;
        for (std::size_t i = first; i < end; ++i) {
            const int h = (items[i].flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
            layout.items[i] = {x, y, x + width, y + h};
            y += h;
        }
        height = std::max(height, y + 2);
        x += width;
    }
    layout.size = {std::max(x, 1), std::max(height, 4)};
    return layout;
}

std::uint32_t TrackPopupMenu(const CMenu& menu, std::uint32_t flags, int x, int y, CWnd* owner)
{
    WindowSystem& system = WindowSystem::Get();
    MenuLayout layout = LayoutMenu(menu);
    // Kept on the screen.
    const SIZE screen = system.GetScreenSize();
    x = std::clamp(x, 0, std::max(0, screen.cx - layout.size.cx));
    y = std::clamp(y, 0, std::max(0, screen.cy - layout.size.cy));
    const SIZE size = layout.size;
    PopupMenuWindow popup(menu, std::move(layout));
    if (!popup.Create(nullptr, {x, y, x + size.cx, y + size.cy}, WS_POPUP | WS_VISIBLE))
        return 0;
    popup.Start(popup.ScreenToClient(system.GetCursorPos()));
    CWnd* previousFocus = system.GetFocus();
    CWnd* previousCapture = system.GetCapture();
    popup.UpdateWindow();
    system.SetCapture(&popup, true);
    system.SetFocus(&popup);
    system.RunModalLoop([&] { return popup.m_done; });
    if (system.GetCapture() == &popup)
        system.SetCapture(previousCapture && system.IsAlive(previousCapture) ? previousCapture : nullptr);
    if (previousFocus && system.IsAlive(previousFocus))
        system.SetFocus(previousFocus);
    const std::uint32_t chosen = popup.m_chosen;
    popup.DestroyWindow();
    if (!chosen || (flags & TPM_RETURNCMD))
        return chosen;
    if (owner)
        owner->PostMessage(WM_COMMAND, MAKELONG(chosen, 0), 0);
    return 1;
}

} // namespace korvane
