/*
 * Implements a text edit control on top of the window text that CWnd stores. Positions are byte
 * offsets into that UTF-8 text; the selection lies between m_anchor, which stays, and m_caret,
 * which moves. Keys, mouse and messages end either in MoveCaret or SetSel, which change the
 * selection, or in ReplaceSel, through which typing, deleting and pasting change the text. Lines
 * are found anew from the text whenever they are needed, and PositionPoint and PositionAt convert
 * between offsets and client pixels for painting, scrolling and clicks. Text changes finish with
 * Changed, which repaints and notifies, so text and caret must agree before it is called.
 */
#include "platform/window/EditControl.h"

#include "platform/Utf8Steps.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/Clipboard.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// A COLORREF has red in the low byte, ARGB has blue there, so the two swap and the alpha is made
// opaque: 0x00112233 becomes 0xFF332211.
graphics::ARGB FromColorRef(std::uint32_t colour)
{
    return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Each byte after the first carries six bits: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
std::string Utf8(std::uint32_t point)
{
    std::string out;
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
    return out;
}

bool ControlDown(const CWnd& window)
{
    WindowSystem* system = window.GetWindowSystem();
    return system && system->Input().GetKeyState(VK_CONTROL) < 0;
}

bool ShiftDown(const CWnd& window)
{
    WindowSystem* system = window.GetWindowSystem();
    return system && system->Input().GetKeyState(VK_SHIFT) < 0;
}

} // namespace

void CEdit::SetWindowText(const std::string& text)
{
    CWnd::SetWindowText(text);
    // Old offsets may lie beyond the new text, so they are reset before Changed lets handlers ask
    // for the selection.
    m_anchor = m_caret = 0;
    m_scrollX = m_firstLine = 0;
    Changed();
}

void CEdit::SetSel(int start, int end)
{
    const int size = static_cast<int>(GetWindowText().size());
    // A negative offset means the end of the text and a larger one is cut to it: in a text of 5
    // bytes, (0, -1) selects 0 to 5. The start may lie behind the end; GetSel puts them in order.
    m_anchor = start < 0 ? size : std::min(start, size);
    m_caret = end < 0 ? size : std::min(end, size);
    ScrollToCaret();
    Invalidate();
}

void CEdit::GetSel(int& start, int& end) const
{
    start = std::min(m_anchor, m_caret);
    end = std::max(m_anchor, m_caret);
}

void CEdit::ReplaceSel(const std::string& inserted)
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    std::string text = GetWindowText();
    std::string piece = inserted;
    // A single line control takes the text up to the first line break: "ab\r\ncd" inserts "ab".
    if (!IsMultiLine())
        piece = piece.substr(0, piece.find_first_of("\r\n"));
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), piece);
    // Calls the base class, because CEdit's own SetWindowText would put the caret and the
    // scrolling back to the start.
    CWnd::SetWindowText(text);
    // The caret moves by bytes, not characters, and must be set before ScrollToCaret, which
    // measures its place in the new text.
    m_anchor = m_caret = start + static_cast<int>(piece.size());
    ScrollToCaret();
    Changed();
}

void CEdit::Copy()
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (end > start)
        SetClipboardText(GetWindowText().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

void CEdit::Cut()
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (end > start) {
        // The copy has to come first, since ReplaceSel removes the text and collapses the
        // selection.
        Copy();
        ReplaceSel({});
    }
}

void CEdit::Paste()
{
    if (auto text = GetClipboardText())
        ReplaceSel(*text);
}

void CEdit::Clear()
{
    ReplaceSel({});
}

void CEdit::SetFont(const std::string& face, int height, int style)
{
    m_face = face;
    // Keeps the line height above zero, as ScrollToCaret and PositionAt divide by it.
    m_height = std::max(height, 1);
    m_fontStyle = style;
    Invalidate();
}

void CEdit::SetRect(const RECT& rect)
{
    m_format = rect;
    m_formatSet = true;
    ScrollToCaret();
    Invalidate();
}

RECT CEdit::GetRect() const
{
    return m_formatSet ? m_format : GetClientRect();
}

// The ranges leave out the line break: "ab\r\ncd" gives {0, 2} and {4, 6}. A break at the end
// opens an empty last line, and an empty text gives {0, 0}, so callers can count on at least one
// line.
std::vector<CEdit::Line> CEdit::Lines() const
{
    const std::string& text = GetWindowText();
    std::vector<Line> lines;
    int start = 0;
    for (;;) {
        const auto lf = IsMultiLine() ? text.find('\n', static_cast<std::size_t>(start)) : std::string::npos;
        int end = lf == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(lf);
        // Taken before the end moves back over '\r', or the next line would start at the '\n'.
        const int next = end + 1;
        if (end > start && text[static_cast<std::size_t>(end - 1)] == '\r')
            --end;
        lines.push_back({start, end});
        if (lf == std::string::npos)
            return lines;
        start = next;
    }
}

int CEdit::LineOf(int position) const
{
    const auto lines = Lines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (position < lines[i + 1].start)
            return static_cast<int>(i);
    return static_cast<int>(lines.size()) - 1;
}

float CEdit::TextWidth(const std::string& text) const
{
    if (text.empty())
        return 0;
    // Measuring needs a Graphics, and this is also called outside painting, so a tiny bitmap
    // provides one.
    graphics::Bitmap scratch(4, 4);
    graphics::Graphics g(scratch);
    graphics::Font font(m_face, static_cast<float>(m_height), m_fontStyle, graphics::UnitPixel);
    graphics::RectF with;
    graphics::RectF bar;
    // A bar after the text keeps its trailing blanks and cancels the margins.
    g.MeasureString(text + "|", &font, graphics::RectF{0, 0, 100000, 1000}, nullptr, &with);
    g.MeasureString("|", &font, graphics::RectF{0, 0, 100000, 1000}, nullptr, &bar);
    return with.Width - bar.Width;
}

float CEdit::LineHeight() const
{
    return std::ceil(static_cast<float>(m_height) * 1.2f);
}

POINT CEdit::PositionPoint(int position) const
{
    const auto lines = Lines();
    const int line = LineOf(position);
    const Line& l = lines[static_cast<std::size_t>(line)];
    // An offset inside the line break is cut to the end of the line, so it is placed behind the
    // last character.
    const std::string prefix = GetWindowText().substr(static_cast<std::size_t>(l.start),
                                                      static_cast<std::size_t>(std::min(position, l.end) - l.start));
    const RECT format = GetRect();
    return {format.left + static_cast<int>(std::lround(TextWidth(prefix))) - m_scrollX,
            format.top + static_cast<int>((line - m_firstLine) * LineHeight())};
}

int CEdit::PositionAt(POINT point) const
{
    const auto lines = Lines();
    const RECT format = GetRect();
    // floor sends a point above the rectangle to an earlier line, where a plain cast would give 0:
    // 5 pixels above with lines of 20 is -0.25 and becomes -1. The clamp then keeps the line
    // within the text.
    int line = m_firstLine + static_cast<int>(std::floor((point.y - format.top) / LineHeight()));
    line = std::clamp(line, 0, static_cast<int>(lines.size()) - 1);
    const Line& l = lines[static_cast<std::size_t>(line)];
    int best = l.start;
    int bestDistance = 1 << 30;
    // Tries the caret places of the line, its end included, and keeps the nearest, the earlier one
    // on a tie. At the end of the text Next answers the same offset, so the last step is made by
    // hand or the loop would not finish.
    for (int p = l.start; p <= l.end; p = p < l.end ? Next(p) : l.end + 1) {
        const int distance = std::abs(PositionPoint(p).x - point.x);
        if (distance < bestDistance) {
            best = p;
            bestDistance = distance;
        }
    }
    return best;
}

int CEdit::Previous(int position) const
{
    const std::string& text = GetWindowText();
    if (position <= 0)
        return 0;
    position = static_cast<int>(PreviousUtf8Character(text, static_cast<std::size_t>(position)));
    // A "\r\n" is one step, so the caret does not stop inside it: in "a\r\nb" 3 goes back to 1,
    // and Next goes from 1 to 3.
    if (position > 0 && text[static_cast<std::size_t>(position)] == '\n' &&
        text[static_cast<std::size_t>(position - 1)] == '\r')
        --position;
    return position;
}

int CEdit::Next(int position) const
{
    const std::string& text = GetWindowText();
    const int size = static_cast<int>(text.size());
    if (position >= size)
        return size;
    if (text[static_cast<std::size_t>(position)] == '\r' && position + 1 < size &&
        text[static_cast<std::size_t>(position + 1)] == '\n')
        return position + 2;
    return static_cast<int>(NextUtf8Character(text, static_cast<std::size_t>(position)));
}

void CEdit::MoveCaret(int position, bool extend)
{
    // The offset is not checked here, unlike in SetSel; callers pass places that come from
    // Previous, Next, PositionAt or Lines.
    m_caret = position;
    if (!extend)
        m_anchor = position;
    ScrollToCaret();
    Invalidate();
}

void CEdit::ScrollToCaret()
{
    const RECT format = GetRect();
    if (IsMultiLine()) {
        // Counts the lines that fit whole, but at least one, so a very low rectangle still scrolls
        // to the caret's line.
        const int visible = std::max(1, static_cast<int>(format.Height() / LineHeight()));
        const int line = LineOf(m_caret);
        if (line < m_firstLine)
            m_firstLine = line;
        else if (line >= m_firstLine + visible)
            m_firstLine = line - visible + 1;
    }
    // PositionPoint has already taken off the scrolling, so it is added back to get the distance
    // from the start of the line. In a width of 100, a caret at 150 gives a scroll of 52 and shows
    // at 98, which leaves room for its bar.
    const int x = PositionPoint(m_caret).x + m_scrollX - format.left;
    if (x - m_scrollX > format.Width() - 2)
        m_scrollX = x - format.Width() + 2;
    else if (x < m_scrollX)
        m_scrollX = x;
}

void CEdit::Changed()
{
    Invalidate();
    // The control's own hook runs before the parent hears EN_CHANGE. Both also run when the
    // program sets the text, not just when a person types.
    OnTextChanged();
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKELONG(static_cast<std::uint32_t>(GetDlgCtrlID()), EN_CHANGE),
                            reinterpret_cast<LPARAM>(this));
}

bool CEdit::OnCtlColor(EditColours&)
{
    return false;
}

LRESULT CEdit::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CUT: Cut(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR: Clear(); return 0;
    case EM_SETSEL: SetSel(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_GETSEL: {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        return static_cast<LRESULT>(MAKELONG(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)));
    }
    // The rectangle messages carry a pointer to a RECT in lParam, which is read or written without
    // a check for null.
    case EM_SETRECT: SetRect(*reinterpret_cast<const RECT*>(lParam)); return 0;
    case EM_GETRECT: *reinterpret_cast<RECT*>(lParam) = GetRect(); return 0;
    case EM_REPLACESEL: ReplaceSel(reinterpret_cast<const char*>(lParam)); return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CEdit::OnPaint()
{
    CPaintDC dc(*this);
    EditColours colours;
    CWnd* parent = GetParent();
    // The parent is asked first and may fill in the colours; a nonzero answer keeps the control's
    // own OnCtlColor from being called. The pointer is to a local, so it is good only during the
    // call.
    if (!(parent && parent->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&colours),
                                        reinterpret_cast<LPARAM>(this))))
        OnCtlColor(colours);
    graphics::Graphics& g = dc.GetGraphics();
    const RECT client = GetClientRect();
    graphics::SolidBrush back(FromColorRef(colours.back));
    graphics::SolidBrush ink(FromColorRef(colours.text));
    graphics::SolidBrush highlight(0xFF3399FF);
    graphics::SolidBrush highlightInk(0xFFFFFFFF);
    g.FillRectangle(&back, 0, 0, static_cast<float>(client.right), static_cast<float>(client.bottom));
    const RECT format = GetRect();
    // Set after the background is filled, so the fill covers the whole client area while text,
    // selection and caret stay inside the format rectangle.
    g.SetClip(graphics::RectF{static_cast<float>(format.left), static_cast<float>(format.top),
                              static_cast<float>(format.Width()), static_cast<float>(format.Height())},
              graphics::CombineModeIntersect);
    graphics::Font font(m_face, static_cast<float>(m_height), m_fontStyle, graphics::UnitPixel);
    graphics::StringFormat noWrap;
    noWrap.SetFormatFlags(graphics::StringFormatFlagsNoWrap);
    int selStart = 0;
    int selEnd = 0;
    GetSel(selStart, selEnd);
    const std::string& text = GetWindowText();
    const float lineHeight = LineHeight();
    for (const Line& line : Lines()) {
        const POINT at = PositionPoint(line.start);
        if (at.y + lineHeight < format.top || at.y > format.bottom)
            continue;
        // Cuts the selection to this line: 3 to 8 on a line from 5 to 10 gives 5 to 8. A line
        // outside the selection gets two equal ends and no highlight.
        const int from = std::clamp(selStart, line.start, line.end);
        const int to = std::clamp(selEnd, line.start, line.end);
        const float y = static_cast<float>(at.y);
        g.DrawString(text.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.end - line.start)),
                     &font, graphics::RectF{static_cast<float>(at.x), y, 100000, lineHeight}, &noWrap, &ink);
        if (to > from) {
            const float x1 = static_cast<float>(PositionPoint(from).x);
            const float x2 = static_cast<float>(PositionPoint(to).x);
            // Covers the ordinary text drawn above, after which the selected part is drawn again
            // in its own colour.
            g.FillRectangle(&highlight, x1, y, x2 - x1, lineHeight);
            g.DrawString(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)), &font,
                         graphics::RectF{x1, y, 100000, lineHeight}, &noWrap, &highlightInk);
        }
    }
    if (m_focused) {
        const POINT caret = PositionPoint(m_caret);
        g.FillRectangle(&ink, static_cast<float>(caret.x), static_cast<float>(caret.y), 1, lineHeight);
    }
}

void CEdit::OnSetFocus(CWnd*)
{
    m_focused = true;
    Invalidate();
}

void CEdit::OnKillFocus(CWnd*)
{
    m_focused = false;
    Invalidate();
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKELONG(static_cast<std::uint32_t>(GetDlgCtrlID()), EN_KILLFOCUS),
                            reinterpret_cast<LPARAM>(this));
}

void CEdit::OnLButtonDown(std::uint32_t flags, POINT point)
{
    SetFocus();
    MoveCaret(PositionAt(point), (flags & MK_SHIFT) != 0);
    m_selecting = true;
    // With the capture, moves outside the control still arrive and extend the selection.
    SetCapture();
}

void CEdit::OnMouseMove(std::uint32_t flags, POINT point)
{
    // The button is checked as well as the flag, so a release that did not arrive here does not
    // leave the selection following the pointer.
    if (m_selecting && (flags & MK_LBUTTON))
        MoveCaret(PositionAt(point), true);
}

void CEdit::OnLButtonUp(std::uint32_t, POINT)
{
    if (m_selecting && GetWindowSystem()->GetCapture() == this)
        GetWindowSystem()->ReleaseCapture();
    m_selecting = false;
}

void CEdit::OnKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t)
{
    const bool shift = ShiftDown(*this);
    // Must stay a named local, since line below refers into it.
    const auto lines = Lines();
    const Line& line = lines[static_cast<std::size_t>(LineOf(m_caret))];
    switch (key) {
    case VK_LEFT: MoveCaret(Previous(m_caret), shift); break;
    case VK_RIGHT: MoveCaret(Next(m_caret), shift); break;
    case VK_HOME: MoveCaret(line.start, shift); break;
    case VK_END: MoveCaret(line.end, shift); break;
    case VK_UP:
    case VK_DOWN:
        if (IsMultiLine()) {
            const POINT at = PositionPoint(m_caret);
            // PositionPoint gives the top of the caret's line, so half a line up or one and a half
            // down hits the middle of the neighbour: -10 or +30 with lines of 20. On the first or
            // last line PositionAt clamps back to the same line.
            const int dy = static_cast<int>(LineHeight() * (key == VK_UP ? -0.5f : 1.5f));
            MoveCaret(PositionAt({at.x, at.y + dy}), shift);
        }
        break;
    case VK_DELETE: {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        // With nothing selected, moving the caret alone selects the next character or line break,
        // which the code below then removes.
        if (start == end)
            m_caret = Next(m_caret);
        if (shift)
            Cut();
        else
            ReplaceSel({});
        break;
    }
    default:
        if (ControlDown(*this)) {
            if (key == 'A')
                SetSel(0, -1);
            else if (key == 'C' || key == VK_INSERT)
                Copy();
            else if (key == 'X')
                Cut();
            else if (key == 'V')
                Paste();
        } else if (key == VK_INSERT && shift) {
            Paste();
        }
        break;
    }
}

void CEdit::OnChar(std::uint32_t codePoint, std::uint32_t, std::uint32_t)
{
    // Ctrl with a letter can also arrive as a control character. OnKeyDown has dealt with the
    // shortcuts, and Ctrl+H (8) or Ctrl+M (13) would otherwise act as Backspace or Enter.
    if (ControlDown(*this) && codePoint < 0x20)
        return;
    if (codePoint == '\b') {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        // Moves the anchor back and leaves the caret, so the previous character becomes the
        // selection that ReplaceSel removes; "\r\n" goes as one.
        if (start == end)
            m_anchor = Previous(m_caret);
        ReplaceSel({});
    } else if (codePoint == '\r') {
        if (IsMultiLine())
            ReplaceSel("\r\n");
    } else if (codePoint >= 0x20 && codePoint != 0x7F) {
        // Other control characters and 0x7F insert nothing. Typing over a selection replaces it,
        // as ReplaceSel does for a paste.
        ReplaceSel(Utf8(codePoint));
    }
}

} // namespace korvane
