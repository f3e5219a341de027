/*
 * Draws the dialog controls and turns mouse, keyboard and message input into state changes. Input
 * handlers and window messages end in the same few methods (Click for buttons, Select and
 * SetCurSel for the list), which change the fields and call Invalidate; OnPaint later draws from
 * those fields alone. User actions then reach the parent through NotifyParent, after the state has
 * changed, so the parent's handler can read the new value. Setting a value from code redraws
 * without notifying.
 */
#include "platform/window/DialogControls.h"

#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr float kFontSize = 12.0f;
// Height of a list row in pixels. Painting, hit testing and scrolling all count with it and must
// agree.
constexpr int kLineHeight = 18;

graphics::Font DialogFont()
{
    return graphics::Font("Arial", kFontSize, graphics::FontStyleRegular, graphics::UnitPixel);
}

float Width(const CWnd& window)
{
    return static_cast<float>(window.GetClientRect().Width());
}

float Height(const CWnd& window)
{
    return static_cast<float>(window.GetClientRect().Height());
}

} // namespace

void DrawControlLabel(graphics::Graphics& g, const std::string& text, const graphics::RectF& box,
                      graphics::ARGB colour, bool centred)
{
    const graphics::Font font = DialogFont();
    graphics::SolidBrush ink(colour);
    graphics::StringFormat format;
    format.SetLineAlignment(graphics::StringAlignmentCenter);
    if (centred)
        format.SetAlignment(graphics::StringAlignmentCenter);
    g.DrawString(text, &font, box, &format, &ink);
}

float MeasureControlLabel(const std::string& text, float width)
{
    // The bitmap is never drawn on; it merely provides a Graphics to measure with.
    graphics::Bitmap scratch(4, 4);
    graphics::Graphics g(scratch);
    const graphics::Font font = DialogFont();
    graphics::RectF box;
    // The height limit of 1e6 is in effect none, so all wrapped lines count. The width is at least
    // 1, so a zero or negative width still gives a usable box.
    g.MeasureString(text, &font, graphics::RectF{0, 0, std::max(width, 1.0f), 1e6f}, nullptr, &box);
    return box.Height;
}

void NotifyParent(CWnd& control, std::uint32_t code)
{
    // Sent, not posted: the parent's handler has run when this returns. Control 5 with
    // LBN_SELCHANGE (1) sends 0x00010005. Without a parent nothing is sent.
    if (CWnd* parent = control.GetParent())
        parent->SendMessage(WM_COMMAND, MAKELONG(static_cast<std::uint32_t>(control.GetDlgCtrlID()), code),
                            reinterpret_cast<LPARAM>(&control));
}

// ---- Static text ----

void CStatic::SetWindowText(const std::string& text)
{
    CWnd::SetWindowText(text);
    Invalidate();
}

void CStatic::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    graphics::SolidBrush face(kControlFace);
    graphics::SolidBrush ink(kControlInk);
    g.FillRectangle(&face, 0, 0, Width(*this), Height(*this));
    const graphics::Font font = DialogFont();
    // No format is passed, so the text starts at the top left and wraps, as MeasureControlLabel
    // assumes with its own null format.
    g.DrawString(GetWindowText(), &font, graphics::RectF{0, 0, Width(*this), Height(*this)}, nullptr, &ink);
}

// ---- Buttons ----

void CButton::SetCheck(int check)
{
    // Changes this button's mark alone: the rest of a radio group is cleared by Click, not here.
    m_check = check;
    Invalidate();
}

void CButton::SetWindowText(const std::string& text)
{
    CWnd::SetWindowText(text);
    Invalidate();
}

std::vector<CButton*> CButton::RadioGroup()
{
    // Siblings in the order they were made; a group runs from a WS_GROUP control to the next one.
    std::vector<CButton*> group;
    WindowSystem* system = GetWindowSystem();
    if (!system)
        return group;
    bool inGroup = false;
    for (CWnd* window : system->Windows()) {
        if (window->GetParent() != GetParent())
            continue;
        // A WS_GROUP control of any kind is a boundary. If the group just collected holds this
        // button it is complete; otherwise it is dropped and collecting restarts. With radios A
        // (group), B, C (group), D, button B gets {A, B}, while D drops those at C and gets {C,
        // D}.
        if (window->GetStyle() & WS_GROUP) {
            if (inGroup && std::find(group.begin(), group.end(), this) != group.end())
                break;
            group.clear();
        }
        inGroup = true;
        auto* button = dynamic_cast<CButton*>(window);
        if (button && button->GetButtonStyle() == BS_AUTORADIOBUTTON)
            group.push_back(button);
    }
    return group;
}

void CButton::Click()
{
    if (GetButtonStyle() == BS_AUTOCHECKBOX) {
        SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (GetButtonStyle() == BS_AUTORADIOBUTTON) {
        for (CButton* radio : RadioGroup())
            radio->SetCheck(radio == this ? BST_CHECKED : BST_UNCHECKED);
    }
    // Comes after the marks are set, so a handler that asks GetCheck sees the new state. Push
    // buttons do nothing but this.
    NotifyParent(*this, BN_CLICKED);
}

LRESULT CButton::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK: return m_check;
    case BM_SETCHECK: SetCheck(static_cast<int>(wParam)); return 0;
    // Takes the same path as a mouse click, notification included, whereas BM_SETCHECK tells the
    // parent nothing.
    case BM_CLICK: Click(); return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CButton::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    graphics::SolidBrush face(kControlFace);
    graphics::Pen edge(m_focused ? kControlHighlight : kControlEdge, 1);
    const float w = Width(*this);
    const float h = Height(*this);
    g.FillRectangle(&face, 0, 0, w, h);
    const std::uint32_t style = GetButtonStyle();
    if (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON) {
        graphics::SolidBrush pressed(0xFFD8D8D8);
        if (m_pressed)
            g.FillRectangle(&pressed, 1, 1, w - 2, h - 2);
        // A one pixel pen is centred on its line, so the half pixel offset makes the frame fill
        // whole pixels along the edge.
        g.DrawRectangle(&edge, 0.5f, 0.5f, w - 1, h - 1);
        if (style == BS_DEFPUSHBUTTON)
            g.DrawRectangle(&edge, 1.5f, 1.5f, w - 3, h - 3);
        DrawControlLabel(g, GetWindowText(), {0, 0, w, h}, kControlInk, true);
        return;
    }
    // A box (or a circle for a radio button) left of the text, with its mark.
    const float box = 12;
    // Centres the mark box vertically: a control 20 high puts it at y 4.
    const float top = (h - box) / 2;
    graphics::SolidBrush white(0xFFFFFFFF);
    graphics::Pen frame(kControlEdge, 1);
    graphics::SolidBrush mark(kControlInk);
    if (style == BS_AUTORADIOBUTTON) {
        g.FillEllipse(&white, 1, top, box, box);
        g.DrawEllipse(&frame, 1, top, box, box);
        if (m_check == BST_CHECKED)
            g.FillEllipse(&mark, 4, top + 3, box - 6, box - 6);
    } else {
        g.FillRectangle(&white, 1, top, box, box);
        g.DrawRectangle(&frame, 1.5f, top + 0.5f, box - 1, box - 1);
        if (m_check == BST_CHECKED) {
            graphics::Pen tick(kControlInk, 1.5f);
            const graphics::PointF points[] = {{3.5f, top + 6}, {6, top + 9}, {11, top + 3}};
            g.DrawLines(&tick, points);
        }
    }
    DrawControlLabel(g, GetWindowText(), {box + 6, 0, w - box - 6, h}, m_focused ? kControlHighlight : kControlInk);
}

void CButton::OnLButtonDown(std::uint32_t, POINT)
{
    m_pressed = true;
    SetFocus();
    // With the capture the release arrives here even when the mouse has left the button, so
    // m_pressed does not stay set.
    SetCapture();
    Invalidate();
}

void CButton::OnLButtonUp(std::uint32_t, POINT point)
{
    // A release whose press began elsewhere is not a click.
    if (!m_pressed)
        return;
    m_pressed = false;
    // The press and the capture end before Click, so the parent's handler does not run with the
    // mouse still held. The capture is released only if this button still has it.
    if (WindowSystem* system = GetWindowSystem(); system && system->GetCapture() == this)
        system->ReleaseCapture();
    Invalidate();
    // Dragging off the button before letting go cancels the click.
    if (GetClientRect().Contains(point))
        Click();
}

void CButton::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags)
{
    if (key == VK_SPACE)
        Click();
    else
        CWnd::OnKeyDown(key, repeat, flags);
}

void CButton::OnSetFocus(CWnd*)
{
    m_focused = true;
    Invalidate();
}

void CButton::OnKillFocus(CWnd*)
{
    m_focused = false;
    Invalidate();
}

// ---- List box ----

int CListBox::AddString(const std::string& text)
{
    m_items.push_back(text);
    Invalidate();
    // Lines are appended, not sorted, so the new one has the last index.
    return GetCount() - 1;
}

void CListBox::ResetContent()
{
    m_items.clear();
    // Selection and scroll position are indices into the old lines and must go with them.
    m_selected = -1;
    m_top = 0;
    Invalidate();
}

int CListBox::SetCurSel(int index)
{
    // A bad index changes nothing. Clearing with -1 also answers -1, the value of LB_ERR.
    if (index < -1 || index >= GetCount())
        return static_cast<int>(LB_ERR);
    m_selected = index;
    if (index >= 0) {
        if (index < m_top)
            m_top = index;
        else if (index >= m_top + VisibleLines())
            m_top = index - VisibleLines() + 1;
    }
    Invalidate();
    return index;
}

std::string CListBox::GetText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)] : std::string();
}

int CListBox::VisibleLines() const
{
    // Counts whole rows, and at least one, so a control lower than a row still shows and scrolls a
    // line.
    return std::max(1, GetClientRect().Height() / kLineHeight);
}

void CListBox::Select(int index, bool notify)
{
    // Guards the clamp below, whose upper bound would be -1 for an empty list.
    if (GetCount() == 0)
        return;
    index = std::clamp(index, 0, GetCount() - 1);
    if (index == m_selected)
        return;
    SetCurSel(index);
    if (notify)
        NotifyParent(*this, LBN_SELCHANGE);
}

LRESULT CListBox::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LB_ADDSTRING: return AddString(reinterpret_cast<const char*>(lParam));
    case LB_RESETCONTENT: ResetContent(); return 0;
    case LB_SETCURSEL: return SetCurSel(static_cast<int>(wParam));
    case LB_GETCURSEL: return m_selected < 0 ? LB_ERR : m_selected;
    case LB_GETCOUNT: return GetCount();
    case LB_GETTEXT: {
        // No line there (LB_ERR for no selection among them): nothing is written.
        const int index = static_cast<int>(wParam);
        // Checked here because GetText answers an empty string for a bad index, which looks the
        // same as an empty line.
        if (index < 0 || index >= GetCount())
            return LB_ERR;
        *reinterpret_cast<std::string*>(lParam) = GetText(index);
        return static_cast<LRESULT>(GetText(index).size());
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CListBox::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    graphics::SolidBrush white(0xFFFFFFFF);
    graphics::SolidBrush selected(kControlHighlight);
    graphics::Pen edge(kControlEdge, 1);
    const float w = Width(*this);
    g.FillRectangle(&white, 0, 0, w, Height(*this));
    for (int line = 0; line < VisibleLines() && m_top + line < GetCount(); ++line) {
        const int index = m_top + line;
        // Rows start one pixel down, below the frame: the third visible row is at y 37. The mouse
        // handlers subtract the same pixel.
        const graphics::RectF row{3, static_cast<float>(line * kLineHeight + 1), w - 6, kLineHeight};
        if (index == m_selected)
            g.FillRectangle(&selected, 1, row.Y, w - 2, kLineHeight);
        DrawControlLabel(g, m_items[static_cast<std::size_t>(index)], row, index == m_selected ? 0xFFFFFFFF : kControlInk);
    }
    g.DrawRectangle(&edge, 0.5f, 0.5f, w - 1, Height(*this) - 1);
}

void CListBox::OnLButtonDown(std::uint32_t, POINT point)
{
    SetFocus();
    // The division rounds towards zero, so the frame's pixel at y 0 still counts as the first row;
    // y 40 gives (40 - 1) / 18 = 2, the third.
    const int index = m_top + (point.y - 1) / kLineHeight;
    if (index < GetCount())
        Select(index, true);
}

void CListBox::OnLButtonDblClk(std::uint32_t flags, POINT point)
{
    // Selects the line first, so the parent hears any LBN_SELCHANGE before LBN_DBLCLK and finds
    // the clicked line selected.
    OnLButtonDown(flags, point);
    if (m_top + (point.y - 1) / kLineHeight < GetCount())
        NotifyParent(*this, LBN_DBLCLK);
}

bool CListBox::OnMouseWheel(std::uint32_t, int delta, POINT)
{
    // The furthest scroll that still fills the control: 10 lines with 5 visible stop at top 5, and
    // a list that fits does not scroll.
    const int maxTop = std::max(0, GetCount() - VisibleLines());
    // A positive delta moves towards the first line, one row per WHEEL_DELTA. The selection stays
    // put, even when scrolled out of sight.
    m_top = std::clamp(m_top - delta / WHEEL_DELTA, 0, maxTop);
    Invalidate();
    return true;
}

void CListBox::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags)
{
    switch (key) {
    case VK_UP: Select(m_selected - 1, true); break;
    case VK_DOWN: Select(m_selected + 1, true); break;
    case VK_HOME: Select(0, true); break;
    case VK_END: Select(GetCount() - 1, true); break;
    case VK_PRIOR: Select(m_selected - VisibleLines() + 1, true); break;
    case VK_NEXT: Select(m_selected + VisibleLines() - 1, true); break;
    default: CWnd::OnKeyDown(key, repeat, flags);
    }
}

void CListBox::OnSetFocus(CWnd*)
{
    m_focused = true;
    Invalidate();
}

void CListBox::OnKillFocus(CWnd*)
{
    m_focused = false;
    Invalidate();
}

// ---- Progress bar ----

void CProgressCtrl::SetRange32(int lower, int upper)
{
    // The position is kept as it is, even outside the new range; OnPaint limits what is drawn.
    m_lower = lower;
    m_upper = upper;
    Invalidate();
}

void CProgressCtrl::SetPos(int position)
{
    m_pos = position;
    Invalidate();
}

LRESULT CProgressCtrl::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PBM_SETRANGE32: SetRange32(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case PBM_GETRANGE: return wParam ? m_lower : m_upper;
    case PBM_SETPOS: {
        // Read before SetPos overwrites it, since the message answers with the old position.
        const int previous = m_pos;
        SetPos(static_cast<int>(wParam));
        return previous;
    }
    case PBM_GETPOS: return m_pos;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CProgressCtrl::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    graphics::SolidBrush back(0xFFE6E6E6);
    graphics::SolidBrush bar(0xFF06B025);
    graphics::Pen edge(kControlEdge, 1);
    const float w = Width(*this);
    const float h = Height(*this);
    g.FillRectangle(&back, 0, 0, w, h);
    // An empty or reversed range draws no bar, which also avoids dividing by zero.
    if (m_upper > m_lower) {
        // Limited to 0..1, so a position outside the range shows an empty or full bar. Range 0 to
        // 200 at 50 gives 0.25: 25 pixels in a control 102 wide.
        const float share = std::clamp(static_cast<float>(m_pos - m_lower) / static_cast<float>(m_upper - m_lower), 0.0f, 1.0f);
        g.FillRectangle(&bar, 1, 1, (w - 2) * share, h - 2);
    }
    g.DrawRectangle(&edge, 0.5f, 0.5f, w - 1, h - 1);
}

} // namespace korvane
