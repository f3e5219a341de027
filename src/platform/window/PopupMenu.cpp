/*
 * Lays out a menu in columns, draws its levels as popup windows and runs a modal loop until an
 * item is chosen or the menu is dismissed. TrackPopupMenu opens the top level and gives it capture
 * and focus; the window handlers convert points to screen coordinates and pass them to one
 * MenuTracker, which finds the level hit and opens or closes popups. Painting and hit testing use
 * the same rectangles from LayoutMenu. Once the levels are closed, Deliver hands the result on.
 */
#include "platform/window/PopupMenu.h"

#include "platform/graphics/Graphics.h"
#include "platform/window/CWnd.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <memory>

namespace korvane {

namespace {

constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
// Leaves room for the tick, which is drawn 7 to 16 pixels from the item's left edge.
constexpr int kTextLeft = 24;
constexpr int kArrowWidth = 16;
constexpr int kMinimumWidth = 100;
constexpr float kFontSize = 12.0f;

// The text shown: "&&" gives "&", a single "&" marks the mnemonic and is dropped.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and copies the character after it: "Save && E&xit" becomes "Save & Exit".
        // A lone '&' at the very end has nothing to mark and is kept.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

std::pair<std::string, std::string> Split(const std::string& text)
{
    // The first tab parts the label from the accelerator: "&Open\tCtrl+O" gives "Open" and
    // "Ctrl+O".
    const auto tab = text.find('\t');
    if (tab == std::string::npos)
        return {Shown(text), {}};
    return {Shown(text.substr(0, tab)), Shown(text.substr(tab + 1))};
}

float TextWidth(const std::string& text)
{
    if (text.empty())
        return 0;
    // The tiny bitmap only provides a Graphics to measure with. The font has to match the one in
    // OnPaint, or the columns would not fit their text.
    graphics::Bitmap scratch(4, 4);
    graphics::Graphics g(scratch);
    graphics::Font font("Arial", kFontSize, graphics::FontStyleRegular, graphics::UnitPixel);
    graphics::RectF box;
    g.MeasureString(text, &font, graphics::RectF{0, 0, 2000, 100}, nullptr, &box);
    return box.Width;
}

// An item that chooses its id.
bool Selectable(const CMenu::Item& item)
{
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_POPUP));
}

// An item that opens its popup.
bool Openable(const CMenu::Item& item)
{
    // The popup pointer is tested here because Hover dereferences it once this answers true.
    return (item.flags & MF_POPUP) && item.popup && !(item.flags & MF_GRAYED);
}

// Decides where the arrow keys stop and which items are drawn grey; a popup item without a menu
// counts as disabled.
bool Enabled(const CMenu::Item& item)
{
    return Selectable(item) || Openable(item);
}

class MenuTracker;

// One level of an open menu: the top one or a popup opened from one of its items.
class PopupMenuWindow : public CWnd {
public:
    // The menu is kept by reference, so it must outlive the window.
    PopupMenuWindow(MenuTracker& tracker, const CMenu& menu, MenuLayout layout)
        : m_tracker(tracker), m_menu(menu), m_layout(std::move(layout))
    {
    }

    const char* GetRuntimeClassName() const override { return "PopupMenuWindow"; }
    // The index is not checked here or in ItemRect; callers rule out -1 first.
    const CMenu::Item& Item(int index) const { return m_menu.Items()[static_cast<std::size_t>(index)]; }
    const RECT& ItemRect(int index) const { return m_layout.items[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(m_layout.items.size()); }
    int Hot() const { return m_hot; }

    // Answers -1 on the border and in the empty space below a shorter column. Separators and
    // disabled items are found like the others.
    int ItemAt(POINT point) const
    {
        for (int i = 0; i < Count(); ++i)
            if (ItemRect(i).Contains(point))
                return i;
        return -1;
    }
    void SetHot(int item)
    {
        // Pointer moves within one item stop here and cause no repaint.
        if (item == m_hot)
            return;
        m_hot = item;
        Invalidate();
    }
    // The next enabled item up or down from the hot one, wrapping around.
    int Step(int step) const
    {
        int next = m_hot;
        for (int tries = 0; tries < Count(); ++tries) {
            // With five items and none hot, down gives (-1 + 1 + 5) % 5 = 0 and up gives (0 - 1 +
            // 5) % 5 = 4. An empty menu never gets here, so there is no division by zero.
            next = ((next < 0 ? (step > 0 ? -1 : 0) : next) + step + Count()) % Count();
            if (Enabled(Item(next)))
                return next;
        }
        // No item is enabled, so the hot one stays.
        return m_hot;
    }

protected:
    void OnPaint() override;
    void OnMouseMove(std::uint32_t, POINT point) override;
    void OnLButtonDown(std::uint32_t, POINT point) override;
    void OnRButtonDown(std::uint32_t, POINT point) override;
    void OnLButtonUp(std::uint32_t, POINT point) override;
    void OnRButtonUp(std::uint32_t, POINT point) override;
    void OnKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t) override;
    void OnCaptureChanged(CWnd*) override;

private:
    MenuTracker& m_tracker;
    const CMenu& m_menu;
    MenuLayout m_layout;
    int m_hot = -1;
};

// The open levels of a tracked menu. The top level holds the capture and the focus: every press, move and key
// comes to it and goes to the level under the pointer (the deepest first) or to the deepest level.
class MenuTracker {
public:
    // Ends the modal loop in TrackPopupMenu.
    bool m_done = false;
    // Stays 0 when the menu is dismissed, which Deliver reads as no choice.
    std::uint32_t m_chosen = 0;

    PopupMenuWindow* Open(const CMenu& menu, POINT screen, const RECT* beside)
    {
        WindowSystem& system = WindowSystem::Get();
        MenuLayout layout = LayoutMenu(menu);
        const SIZE size = layout.size;
        const SIZE bounds = system.GetScreenSize();
        // A popup opens right of its item, or left of its menu when there is no room on the right.
        if (beside && screen.x + size.cx > bounds.cx)
            screen.x = beside->left - size.cx;
        // On a screen 800 wide, a menu 150 wide asked for at 700 moves to 650. The inner max keeps
        // the upper bound from going below 0 for a menu larger than the screen.
        screen.x = std::clamp(screen.x, 0, std::max(0, bounds.cx - size.cx));
        screen.y = std::clamp(screen.y, 0, std::max(0, bounds.cy - size.cy));
        // The layout is moved away here, which is why its size was copied before.
        auto level = std::make_unique<PopupMenuWindow>(*this, menu, std::move(layout));
        // On failure neither vector has grown, so they stay in step.
        if (!level->Create(nullptr, {screen.x, screen.y, screen.x + size.cx, screen.y + size.cy},
                           WS_POPUP | WS_VISIBLE))
            return nullptr;
        level->UpdateWindow();
        m_levels.push_back(std::move(level));
        // A placeholder, which Hover replaces with the item once the popup is open.
        m_openedFrom.push_back(-1);
        return m_levels.back().get();
    }

    void Start(POINT pointer) { m_openPoint = pointer; }
    PopupMenuWindow& Top() { return *m_levels.front(); }
    // Destroys the popups from the deepest up, then frees the top level.
    void CloseAll() { CloseAbove(0), m_levels.clear(), m_openedFrom.clear(); }

    void Move(POINT screen)
    {
        // Set by the first move away from where the pointer was at opening, and never reset, even
        // if it comes back.
        if (!(screen == m_openPoint))
            m_moved = true;
        const auto [level, item] = Hit(screen);
        // Outside every level nothing changes, so open popups survive the pointer leaving. Inside
        // a level but off its items, item is -1, which clears the hot item and closes deeper
        // popups.
        if (level >= 0)
            Hover(level, item);
    }
    void Press(POINT screen)
    {
        const auto [level, item] = Hit(screen);
        // A press outside every level dismisses the menu with nothing chosen.
        if (level < 0) {
            m_done = true;
            return;
        }
        // From now on a release may choose even if the pointer never moved.
        m_pressedInside = true;
        if (item >= 0 && Openable(m_levels[static_cast<std::size_t>(level)]->Item(item)))
            Hover(level, item);
    }
    void Release(POINT screen)
    {
        // The release of the press that opened the menu chooses nothing until the pointer moved.
        const auto [level, item] = Hit(screen);
        if (level >= 0 && item >= 0 && (m_moved || m_pressedInside))
            Choose(level, item);
    }
    void Key(std::uint32_t key)
    {
        // Keys act on the deepest open level, wherever the pointer is.
        const int deepest = static_cast<int>(m_levels.size()) - 1;
        PopupMenuWindow& menu = *m_levels.back();
        switch (key) {
        case VK_ESCAPE:
        case VK_LEFT:
            // Closes the deepest popup; Escape on the top level ends the menu.
            if (deepest > 0)
                CloseAbove(static_cast<std::size_t>(deepest - 1));
            else if (key == VK_ESCAPE)
                m_done = true;
            break;
        case VK_UP:
        // The arrows only highlight; a popup item is opened by Right or Return.
        case VK_DOWN: Hover(deepest, menu.Step(key == VK_DOWN ? 1 : -1), false); break;
        case VK_RIGHT:
        case VK_RETURN:
            if (menu.Hot() >= 0 && Openable(menu.Item(menu.Hot()))) {
                Hover(deepest, menu.Hot());
                PopupMenuWindow& opened = *m_levels.back();
                // Starts the new popup on its first enabled item, so the keyboard can go on from
                // there.
                opened.SetHot(opened.Step(1));
            } else if (key == VK_RETURN && menu.Hot() >= 0) {
                Choose(deepest, menu.Hot());
            }
            break;
        default: break;
        }
    }

private:
    // The level and item under the screen point, deepest level first: (-1, -1) outside every level.
    std::pair<int, int> Hit(POINT screen) const
    {
        // A popup can lie over the level it came from, so the later level has to win.
        for (int level = static_cast<int>(m_levels.size()) - 1; level >= 0; --level) {
            const PopupMenuWindow& menu = *m_levels[static_cast<std::size_t>(level)];
            if (menu.GetWindowRect().Contains(screen))
                return {level, menu.ItemAt(menu.ScreenToClient(screen))};
        }
        return {-1, -1};
    }
    // Keeps levels 0 to the given one. The two vectors shrink together, because they are matched
    // by index.
    void CloseAbove(std::size_t level)
    {
        while (m_levels.size() > level + 1) {
            m_levels.back()->DestroyWindow();
            m_levels.pop_back();
            m_openedFrom.pop_back();
        }
    }
    // The item becomes the level's hot one; a popup item opens its popup (with open, at once), another closes
    // the popups beyond the level.
    void Hover(int level, int item, bool open = true)
    {
        const auto index = static_cast<std::size_t>(level);
        PopupMenuWindow& menu = *m_levels[index];
        menu.SetHot(item);
        // The popup of this item is already open; without this test each move over the item would
        // close and reopen it.
        if (index + 1 < m_levels.size() && m_openedFrom[index + 1] == item)
            return;
        // Must come before Open, so that the new popup lands directly after this level.
        CloseAbove(index);
        if (!open || item < 0 || !Openable(menu.Item(item)))
            return;
        const RECT window = menu.GetWindowRect();
        const RECT& r = menu.ItemRect(item);
        // The 2 pixels offset the popup's top margin, lining its first item up with the parent.
        // With the menu at 100 and the item at 42, the popup opens at 140 and its first item sits
        // at 142.
        if (Open(*menu.Item(item).popup, {window.left + r.right, window.top + r.top - 2}, &window))
            m_openedFrom.back() = item;
    }
    void Choose(int level, int item)
    {
        const CMenu::Item& chosen = m_levels[static_cast<std::size_t>(level)]->Item(item);
        // A click on a separator, a grey item or a popup item leaves the menu open.
        if (!Selectable(chosen))
            return;
        m_chosen = chosen.id;
        m_done = true;
    }

    // The top level first, each popup after the level it was opened from.
    std::vector<std::unique_ptr<PopupMenuWindow>> m_levels;
    // The item of the level above that each level was opened from (-1 for the top).
    std::vector<int> m_openedFrom;
    POINT m_openPoint;
    bool m_moved = false;
    bool m_pressedInside = false;
};

void PopupMenuWindow::OnPaint()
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
    // Half-pixel coordinates put the one-pixel line on pixel centres, so it is not smeared over
    // two.
    g.DrawRectangle(&border, 0.5f, 0.5f, w - 1, h - 1);
    for (int i = 0; i < Count(); ++i) {
        const CMenu::Item& item = Item(i);
        const RECT& r = ItemRect(i);
        const float x = static_cast<float>(r.left);
        const float y = static_cast<float>(r.top);
        const float width = static_cast<float>(r.Width());
        // The line marks the start of a later column; at the left edge there is nothing to divide.
        if ((item.flags & MF_MENUBARBREAK) && r.left > 0)
            g.DrawLine(&border, x - 0.5f, 2, x - 0.5f, h - 2);
        if (item.flags & MF_SEPARATOR) {
            g.DrawLine(&border, x + 4, y + kSeparatorHeight / 2.0f, static_cast<float>(r.right) - 4,
                       y + kSeparatorHeight / 2.0f);
            continue;
        }
        const bool isHot = i == m_hot;
        // Inset by 2 pixels on both sides to spare the border. The pointer can make a disabled
        // item hot as well, and its text then stays grey.
        if (isHot)
            g.FillRectangle(&hot, x + 2, y, width - 4, kItemHeight);
        const bool enabled = Enabled(item);
        const graphics::Brush* ink = !enabled ? &grey : isHot ? &white : &text;
        // The same choice as the brush above, as a colour value for the tick's pen and the arrow's
        // brush; the two must agree.
        const graphics::ARGB inkColour = !enabled ? 0xFFA0A0A0 : isHot ? 0xFFFFFFFF : 0xFF202020;
        if (item.flags & MF_CHECKED) {
            graphics::Pen tick(inkColour, 1.5f);
            const graphics::PointF mark[] = {{x + 7, y + 10}, {x + 10, y + 14}, {x + 16, y + 6}};
            g.DrawLines(&tick, mark);
        }
        const auto [label, accelerator] = Split(item.text);
        g.DrawString(label, &font, graphics::PointF{x + kTextLeft, y + 3}, nullptr, ink);
        // Right-aligned, ending 10 pixels short of the item's edge.
        if (!accelerator.empty())
            g.DrawString(accelerator, &font, graphics::RectF{x, y + 3, width - 10, kItemHeight}, &right, ink);
        if (item.flags & MF_POPUP) {
            graphics::SolidBrush arrow(inkColour);
            const float tip = x + width - 8;
            const graphics::PointF triangle[] = {{tip - 4, y + 6}, {tip, y + 10}, {tip - 4, y + 14}};
            g.FillPolygon(&arrow, triangle);
        }
    }
}

void PopupMenuWindow::OnMouseMove(std::uint32_t, POINT point)
{
    // Under the capture, points arrive relative to the top level even when the pointer is over a
    // popup; screen coordinates let the tracker test each level.
    m_tracker.Move(ClientToScreen(point));
}

void PopupMenuWindow::OnLButtonDown(std::uint32_t, POINT point)
{
    m_tracker.Press(ClientToScreen(point));
}

void PopupMenuWindow::OnRButtonDown(std::uint32_t, POINT point)
{
    m_tracker.Press(ClientToScreen(point));
}

void PopupMenuWindow::OnLButtonUp(std::uint32_t, POINT point)
{
    m_tracker.Release(ClientToScreen(point));
}

void PopupMenuWindow::OnRButtonUp(std::uint32_t, POINT point)
{
    m_tracker.Release(ClientToScreen(point));
}

void PopupMenuWindow::OnKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t)
{
    m_tracker.Key(key);
}

void PopupMenuWindow::OnCaptureChanged(CWnd*)
{
    // Without the capture, presses elsewhere would go unseen, so losing it ends the menu.
    m_tracker.m_done = true;
}

} // namespace

MenuLayout LayoutMenu(const CMenu& menu)
{
    MenuLayout layout;
    // Columns first: their items and widths.
    std::vector<std::pair<std::size_t, std::size_t>> columns; // first item, end
    std::size_t start = 0;
    const auto& items = menu.Items();
    // Testing i > start keeps a break flag on the very first item from making an empty column.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (i > start && (items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
            columns.push_back({start, i});
            start = i;
        }
    // Closes the last column. An empty menu gets one column without items and comes out 100 by 4
    // pixels.
    columns.push_back({start, items.size()});
    int x = 0;
    int height = 0;
    layout.items.resize(items.size());
    for (auto [first, end] : columns) {
        int width = kMinimumWidth;
        for (std::size_t i = first; i < end; ++i) {
            const auto [label, accelerator] = Split(items[i].text);
            // Margin, label, gap and accelerator, arrow, right margin: a label of 50 and an
            // accelerator of 40 need 24 + 50 + 24 + 40 + 16 = 154.
            const float need = kTextLeft + TextWidth(label) + (accelerator.empty() ? 0 : 24 + TextWidth(accelerator)) +
                               ((items[i].flags & MF_POPUP) ? kArrowWidth : 0) + 16;
            // Rounds up, so a fraction of a pixel is not cut from the text: 154.2 becomes 155.
            width = std::max(width, static_cast<int>(need + 0.999f));
        }
        // There are 2 pixels above and below the items: two items and a separator make 2 + 20 + 8
        // + 20 + 2 = 52.
        int y = 2;
        for (std::size_t i = first; i < end; ++i) {
            const int h = (items[i].flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
            // Items take the full column width, so a short label can be hit anywhere in its row.
            layout.items[i] = {x, y, x + width, y + h};
            y += h;
        }
        // The tallest column sets the height of the whole menu.
        height = std::max(height, y + 2);
        x += width;
    }
    layout.size = {std::max(x, 1), std::max(height, 4)};
    return layout;
}

namespace {

// The answer of a tracked menu: the chosen id itself with TPM_RETURNCMD, else 1 after posting it to the owner as a
// command; 0 when nothing was chosen.
std::uint32_t Deliver(std::uint32_t chosen, std::uint32_t flags, CWnd* owner)
{
    if (!chosen || (flags & TPM_RETURNCMD))
        return chosen;
    // Posted rather than sent, so the command is handled later from the queue and not inside this
    // call. Without an owner the answer is still 1.
    if (owner)
        owner->PostMessage(WM_COMMAND, MAKELONG(chosen, 0), 0);
    return 1;
}

} // namespace

int GetMenuItemHeight()
{
    return kItemHeight;
}

std::uint32_t TrackPopupMenu(const CMenu& menu, std::uint32_t flags, int x, int y, CWnd* owner)
{
    WindowSystem& system = WindowSystem::Get();
    // A scripted answer opens no window at all; a scripted 0 is an answer too and means nothing
    // was chosen.
    if (const std::optional<std::uint32_t> scripted = system.ScriptedMenuAnswer(menu, {x, y}, owner))
        return Deliver(*scripted, flags, owner);
    MenuTracker tracker;
    if (!tracker.Open(menu, {x, y}, nullptr))
        return 0;
    PopupMenuWindow& top = tracker.Top();
    // The pointer's real position is taken, as the menu may be opened at some other point.
    tracker.Start(system.GetCursorPos());
    // Both are read before the menu takes them over, to be handed back afterwards.
    CWnd* previousFocus = system.GetFocus();
    CWnd* previousCapture = system.GetCapture();
    system.SetCapture(&top, true);
    system.SetFocus(&top);
    system.RunModalLoop([&] { return tracker.m_done; });
    // If another window has taken the capture meanwhile, it keeps it. The earlier holder may have
    // been destroyed during the loop, hence the IsAlive tests here and for the focus.
    if (system.GetCapture() == &top)
        system.SetCapture(previousCapture && system.IsAlive(previousCapture) ? previousCapture : nullptr);
    if (previousFocus && system.IsAlive(previousFocus))
        system.SetFocus(previousFocus);
    const std::uint32_t chosen = tracker.m_chosen;
    // The levels go only after capture and focus have been handed back, and before the command is
    // posted.
    tracker.CloseAll();
    return Deliver(chosen, flags, owner);
}

} // namespace korvane
