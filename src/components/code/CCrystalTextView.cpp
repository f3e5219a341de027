/*
 * Shows the lines of a text buffer in a scrolling view, keeps a cursor and a selection, and turns
 * commands and mouse input into moves, bookmark changes, copies and text drags. Positions hold a
 * character index in x and a line in y, while scrolling and drawing count display columns;
 * CalculateActualOffset and ApproxActualOffset translate between the two by expanding tabs.
 * Keyboard moves and mouse selection meet in MoveCursor, which updates cursor, anchor and
 * selection together and scrolls the target into view. Edits arrive through UpdateView, which
 * drops outdated line lengths and shifts the stored positions. Font measures and line lengths are
 * cached with -1 for "not known yet", so whatever changes the font, text or tab size has to reset
 * them before the next read.
 */
#include "components/code/CCrystalTextView.h"

#include "platform/window/Clipboard.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

namespace korvane {

namespace {

bool IsWordChar(char c)
{
    // std::isalnum is undefined for negative values other than EOF, so a plain char above 127 has
    // to pass through unsigned char first.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The bookmark flag of a numbered bookmark command, counted from its first id.
std::uint32_t NumberedBookmark(int id, int first)
{
    // ExecuteCommand checks the id range before calling, which keeps the difference between 0 and
    // 9.
    return LF_BOOKMARK(id - first);
}

} // namespace

CCrystalTextView::CCrystalTextView()
{
    m_lfBaseFont.lfHeight = 18;
    m_lfBaseFont.lfWeight = 400;
    m_lfBaseFont.lfFaceName = "Courier New";
}

// Detaching here keeps the buffer from holding a pointer to a destroyed view. The buffer itself is
// not deleted, since the view only borrows it.
CCrystalTextView::~CCrystalTextView()
{
    DetachFromBuffer();
}

// ---- Buffer ----

void CCrystalTextView::AttachToBuffer(CCrystalTextBuffer* buffer)
{
    // The view leaves its old buffer before the pointer changes, otherwise that buffer would keep
    // this view in its list. ResetView must follow because the old cursor and selection may lie
    // beyond the end of the new text.
    if (m_pTextBuffer)
        m_pTextBuffer->RemoveView(this);
    m_pTextBuffer = buffer ? buffer : LocateTextBuffer();
    if (m_pTextBuffer)
        m_pTextBuffer->AddView(this);
    ResetView();
    RecalcScrollBars();
}

void CCrystalTextView::DetachFromBuffer()
{
    // Without a buffer nothing is touched, so a second detach, such as the one from the
    // destructor, does no harm.
    if (!m_pTextBuffer)
        return;
    m_pTextBuffer->RemoveView(this);
    m_pTextBuffer = nullptr;
    ResetView();
}

CCrystalTextBuffer* CCrystalTextView::LocateTextBuffer()
{
    // This implementation offers no fallback, so attaching null leaves the view without a buffer,
    // and the text accessors then answer as for one empty line.
    return nullptr;
}

// Returns the view to the start of the text and forgets all cached measures. The tab size goes
// back to 4 as well, so a different size has to be set again after attaching, detaching or an
// UPDATE_RESET.
void CCrystalTextView::ResetView()
{
    m_topLine = 0;
    m_offsetChar = 0;
    m_tabSize = 4;
    m_actualLengths.clear();
    m_cursorPos = m_anchor = m_selStart = m_selEnd = {};
    m_idealCharPos = 0;
    m_lineHeight = m_charWidth = -1;
    m_mouseSelecting = m_wordSelection = m_lineSelection = m_dragPending = false;
    m_bookmarkExist = false;
    UpdateCaret();
}

// ---- Text access ----

int CCrystalTextView::GetLineCount()
{
    // A missing buffer counts as one line, so expressions such as GetLineCount() - 1 still give 0
    // and the clamps built on them keep a valid range.
    return m_pTextBuffer ? m_pTextBuffer->GetLineCount() : 1;
}

int CCrystalTextView::GetLineLength(int line)
{
    return m_pTextBuffer ? m_pTextBuffer->GetLineLength(line) : 0;
}

std::string CCrystalTextView::GetLineChars(int line)
{
    return m_pTextBuffer ? m_pTextBuffer->GetLineChars(line) : std::string();
}

std::uint32_t CCrystalTextView::GetLineFlags(int line)
{
    return m_pTextBuffer ? m_pTextBuffer->GetLineFlags(line) : 0;
}

std::string CCrystalTextView::GetText(CPoint start, CPoint end)
{
    return m_pTextBuffer ? m_pTextBuffer->GetText(start.y, start.x, end.y, end.x) : std::string();
}

std::string CCrystalTextView::GetSelectedText()
{
    return IsSelection() ? GetText(m_selStart, m_selEnd) : std::string();
}

// Returns the width of a line in display columns, worked out on first use and then kept until
// UpdateView or ResetView discards it.
int CCrystalTextView::GetLineActualLength(int line)
{
    // The cache grows only when a line past its end is asked for, and new entries start at -1.
    // UpdateView relies on this after cutting the cache short.
    if (line >= static_cast<int>(m_actualLengths.size()))
        m_actualLengths.resize(static_cast<std::size_t>(GetLineCount()), -1);
    // at() throws for a line that is still outside the cache after the resize, so the line must be
    // below GetLineCount().
    int& cached = m_actualLengths.at(static_cast<std::size_t>(line));
    if (cached < 0)
        cached = CalculateActualOffset(line, GetLineLength(line));
    return cached;
}

// Turns a character index into a display column. A tab jumps to the next multiple of the tab size:
// with size 4, in "a\tb" the 'a' ends at column 1, the tab at 1 / 4 * 4 + 4 = 4 and the 'b' at 5.
// An index past the end of the line gives the full width.
int CCrystalTextView::CalculateActualOffset(int line, int charIndex)
{
    const std::string chars = GetLineChars(line);
    int offset = 0;
    for (int i = 0; i < charIndex && i < static_cast<int>(chars.size()); ++i)
        offset = chars[i] == '\t' ? offset / m_tabSize * m_tabSize + m_tabSize : offset + 1;
    return offset;
}

// The reverse of CalculateActualOffset: finds the character that covers a display column. In
// "a\tb" with tab size 4, columns 1 to 3 all give index 1, the tab, and column 4 gives index 2.
// Columns beyond the text give the line length.
int CCrystalTextView::ApproxActualOffset(int line, int offset)
{
    const std::string chars = GetLineChars(line);
    int current = 0;
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        const int next = chars[i] == '\t' ? current / m_tabSize * m_tabSize + m_tabSize : current + 1;
        if (next > offset)
            return i;
        current = next;
    }
    return static_cast<int>(chars.size());
}

// ---- Fonts and measures ----

void CCrystalTextView::SetFont(const LOGFONT& font)
{
    // The measures and the line bitmap depend on the font, so they are dropped before
    // RecalcScrollBars can ask for them. Without a window nothing else is needed, as the new font
    // is measured on first use.
    m_lfBaseFont = font;
    m_lineHeight = m_charWidth = -1;
    m_lineBitmap.reset();
    if (IsCreated()) {
        RecalcScrollBars();
        UpdateCaret();
        Invalidate();
    }
}

void CCrystalTextView::MeasureFont()
{
    // A one-pixel bitmap supplies a drawing context, so the font can be measured before a window
    // exists.
    graphics::Bitmap scratch(1, 1);
    graphics::Graphics measure(scratch);
    DeviceContext dc(measure);
    // The grid is measured with the upright, normal-weight face, so a bold or italic base font
    // does not change the cell size.
    LOGFONT normal = m_lfBaseFont;
    normal.lfWeight = 400;
    normal.lfItalic = false;
    dc.SelectFont(normal);
    const SIZE extent = dc.GetTextExtent("X");
    // Both measures are at least 1 because they are used as divisors, for instance in
    // GetScreenLines and ClientToText.
    m_lineHeight = std::max(1, extent.cy);
    m_charWidth = std::max(1, extent.cx);
}

int CCrystalTextView::GetLineHeight()
{
    if (m_lineHeight < 0)
        MeasureFont();
    return m_lineHeight;
}

int CCrystalTextView::GetCharWidth()
{
    if (m_charWidth < 0)
        MeasureFont();
    return m_charWidth;
}

RECT CCrystalTextView::GetPaintArea() const
{
    // Without a window there is no client area or visible scroll bar to subtract, so the stored
    // rectangle is used.
    if (!IsCreated())
        return m_paintRect;
    RECT area = GetClientRect();
    if (m_vertBar.GetStyle() & WS_VISIBLE)
        area.right -= CScrollBar::kThickness;
    if (m_horzBar.GetStyle() & WS_VISIBLE)
        area.bottom -= CScrollBar::kThickness;
    return area;
}

// Visits every line, so the first call after a reset expands the whole text; later calls mostly
// read the cached lengths.
int CCrystalTextView::GetMaxLineLength()
{
    int longest = 0;
    for (int line = 0, count = GetLineCount(); line < count; ++line)
        longest = std::max(longest, GetLineActualLength(line));
    return longest;
}

int CCrystalTextView::GetScreenLines()
{
    const RECT area = GetPaintArea();
    // Counts whole lines only: 50 pixels at a line height of 18 give 2. The result can be 0, which
    // is why callers that scroll or page raise it to at least 1.
    return std::max(0, area.Height()) / GetLineHeight();
}

int CCrystalTextView::GetScreenChars()
{
    const RECT area = GetPaintArea();
    return std::max(0, area.Width() - GetMarginWidth()) / GetCharWidth();
}

// ---- Drawing ----

COLORREF CCrystalTextView::GetColor(int colorIndex)
{
    switch (colorIndex) {
    case COLORINDEX_WHITESPACE:
    case COLORINDEX_BKGND:
        return graphics::RGB(255, 255, 255);
    case COLORINDEX_NORMALTEXT:
        return graphics::RGB(0, 0, 0);
    case COLORINDEX_SELMARGIN:
        return graphics::RGB(240, 240, 240);
    case COLORINDEX_SELBKGND:
        return graphics::RGB(50, 104, 195);
    case COLORINDEX_SELTEXT:
        return graphics::RGB(255, 255, 255);
    default:
        return graphics::RGB(0, 0, 0);
    }
}

// Draws each row into a bitmap one line high and then copies it to the target, so a row appears
// with margin, text and selection already complete. The top of the rectangle corresponds to
// m_topLine, whatever its y value.
void CCrystalTextView::PaintLines(DeviceContext& dc, const RECT& rect, bool releaseBitmap)
{
    const int lineHeight = GetLineHeight();
    const int width = rect.Width();
    if (width <= 0 || rect.Height() <= 0)
        return;
    // The bitmap is kept between paints and rebuilt only when the width or line height changes,
    // unless the caller asks for its release.
    if (!m_lineBitmap || m_lineBitmap->GetWidth() != width || m_lineBitmap->GetHeight() != lineHeight)
        m_lineBitmap = std::make_unique<graphics::Bitmap>(width, lineHeight, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics lineGraphics(*m_lineBitmap);
    DeviceContext lineDc(lineGraphics);
    lineDc.SelectFont(m_lfBaseFont);
    const int margin = GetMarginWidth();
    const int lineCount = GetLineCount();
    int line = m_topLine;
    for (int y = rect.top; y < rect.bottom; y += lineHeight, ++line) {
        lineDc.FillSolidRect({0, 0, margin, lineHeight}, GetColor(m_selMargin ? COLORINDEX_SELMARGIN : COLORINDEX_BKGND));
        const RECT textRect{margin, 0, width, lineHeight};
        if (line < lineCount) {
            // Scrolling sideways moves the text start to the left, possibly to a negative x.
            // Clipping to textRect keeps the hidden part from covering the margin.
            POINT origin{margin - m_offsetChar * GetCharWidth(), 0};
            lineDc.SetBkColor(GetColor(COLORINDEX_BKGND));
            DrawLineText(lineDc, origin, textRect, line);
            // DrawLineText has advanced origin.x to the end of the text, so only the part to the
            // right of it still needs filling.
            if (origin.x < width) {
                RECT rest{std::max(origin.x, margin), 0, width, lineHeight};
                lineDc.FillSolidRect(rest, GetColor(COLORINDEX_BKGND));
                // The line break inside the selection shows as one selected cell.
                if (m_focused && IsSelection() && m_selStart.y <= line && line < m_selEnd.y) {
                    rest.right = std::min(width, rest.left + GetCharWidth());
                    lineDc.FillSolidRect(rest, GetColor(COLORINDEX_SELBKGND));
                }
            }
        } else {
            lineDc.FillSolidRect(textRect, GetColor(COLORINDEX_BKGND));
        }
        // The last row may fit only in part. Source and target use the same reduced height, so it
        // is cut off rather than squeezed: with 50 pixels and a line height of 18, the third row
        // copies 14.
        const int height = std::min(lineHeight, rect.bottom - y);
        dc.GetGraphics().DrawImage(m_lineBitmap.get(),
                                   graphics::RectF{static_cast<float>(rect.left), static_cast<float>(y),
                                                   static_cast<float>(width), static_cast<float>(height)},
                                   graphics::RectF{0, 0, static_cast<float>(width), static_cast<float>(height)});
    }
    if (releaseBitmap)
        m_lineBitmap.reset();
}

void CCrystalTextView::DrawLineText(DeviceContext& dc, POINT& origin, const RECT& clip, int line)
{
    dc.SetBkColor(GetColor(COLORINDEX_BKGND));
    dc.SetTextColor(GetColor(COLORINDEX_NORMALTEXT));
    const std::string chars = GetLineChars(line);
    DrawLineHelper(dc, origin, clip, COLORINDEX_NORMALTEXT, chars, 0, static_cast<int>(chars.size()), {0, line});
}

// Draws count characters from index in up to three pieces: before, inside and after the selection.
// It moves origin.x past the drawn text, which PaintLines needs in order to fill the rest of the
// row.
void CCrystalTextView::DrawLineHelper(DeviceContext& dc, POINT& origin, const RECT& clip, int /*colorIndex*/,
                                      const std::string& chars, int index, int count, CPoint textPos)
{
    if (count <= 0)
        return;
    const int line = textPos.y;
    const int charWidth = GetCharWidth();
    // The selected characters of this line.
    int selFirst = INT_MAX, selLast = INT_MAX;
    if (m_focused && IsSelection() && m_selStart.y <= line && line <= m_selEnd.y) {
        // A selection that began on an earlier line covers this one from character 0, and one that
        // continues below runs to its end.
        selFirst = m_selStart.y < line ? 0 : m_selStart.x;
        selLast = m_selEnd.y > line ? INT_MAX : m_selEnd.x;
    }
    // The column is shared by all three pieces, so tabs keep their stops across a selection edge.
    // In "ab\tc" with tab size 4, a piece that starts at the tab begins at column 2 and expands it
    // to two spaces.
    int column = CalculateActualOffset(line, textPos.x);
    auto drawPiece = [&](int first, int last, bool selected) {
        if (first >= last)
            return;
        std::string expanded;
        for (int i = first; i < last; ++i) {
            if (chars[i] == '\t') {
                const int next = column / m_tabSize * m_tabSize + m_tabSize;
                expanded.append(static_cast<std::size_t>(next - column), ' ');
                column = next;
            } else {
                expanded += chars[i];
                ++column;
            }
        }
        const int width = static_cast<int>(expanded.size()) * charWidth;
        const RECT piece = RECT{origin.x, clip.top, origin.x + width, clip.bottom}.Intersected(clip);
        // A piece outside the clip is not drawn, but its width is still added to origin.x below so
        // that the next piece lands in the right place.
        if (!piece.IsEmpty()) {
            const COLORREF text = dc.GetTextColor(), back = dc.GetBkColor();
            if (selected) {
                dc.SetTextColor(GetColor(COLORINDEX_SELTEXT));
                dc.SetBkColor(GetColor(COLORINDEX_SELBKGND));
            }
            dc.ExtTextOutOpaque(origin.x, clip.top, piece, expanded);
            dc.SetTextColor(text);
            dc.SetBkColor(back);
        }
        origin.x += width;
    };
    const int end = index + count;
    // For 10 characters from index 0 and a selection from 3 to 6, the pieces are 0-3, 3-6 and
    // 6-10. The early return on an empty run guarantees index < end, which std::clamp needs.
    const int a = std::clamp(selFirst, index, end);
    const int b = std::clamp(selLast, index, end);
    drawPiece(index, a, false);
    drawPiece(a, b, true);
    drawPiece(b, end, false);
}

// ---- Cursor and selection ----

void CCrystalTextView::SetCursorPos(CPoint pos)
{
    // Places the cursor without moving the anchor or selection and without scrolling; MoveCursor
    // is the one that keeps them in step.
    m_cursorPos = pos;
    m_idealCharPos = CalculateActualOffset(pos.y, pos.x);
    UpdateCaret();
}

void CCrystalTextView::GetSelection(CPoint& start, CPoint& end) const
{
    start = m_selStart;
    end = m_selEnd;
}

void CCrystalTextView::SetSelection(CPoint start, CPoint end)
{
    // The stored selection is always ordered, start before end. Its direction survives only in the
    // anchor and cursor.
    if (end < start)
        std::swap(start, end);
    // This must run before the members change, since the range has to cover the old selection as
    // well as the new one.
    InvalidateLines(std::min(m_selStart.y, start.y), std::max(m_selEnd.y, end.y));
    m_selStart = start;
    m_selEnd = end;
}

void CCrystalTextView::ScrollToLine(int line)
{
    // The last line may become the top line, so the view can scroll until only that line shows
    // text.
    const int clamped = std::clamp(line, 0, std::max(0, GetLineCount() - 1));
    if (clamped != m_topLine) {
        m_topLine = clamped;
        if (IsCreated())
            Invalidate();
        UpdateCaret();
        RecalcScrollBars();
    }
}

void CCrystalTextView::ScrollToChar(int column)
{
    const int clamped = std::max(0, column);
    if (clamped != m_offsetChar) {
        m_offsetChar = clamped;
        if (IsCreated())
            Invalidate();
        UpdateCaret();
        RecalcScrollBars();
    }
}

void CCrystalTextView::EnsureVisible(CPoint pos)
{
    const int lines = std::max(1, GetScreenLines());
    if (pos.y < m_topLine)
        ScrollToLine(pos.y);
    else if (pos.y >= m_topLine + lines)
        ScrollToLine(pos.y - lines + 1);
    const int column = CalculateActualOffset(pos.y, pos.x);
    const int chars = std::max(1, GetScreenChars());
    if (column < m_offsetChar)
        ScrollToChar(column);
    else if (column >= m_offsetChar + chars)
        ScrollToChar(column - chars + 1);
}

// With select set, the anchor stays and the selection spans from it to the new position; otherwise
// the anchor follows and the selection collapses. keepIdeal preserves the wanted column, so
// stepping through a short line does not lose it.
void CCrystalTextView::MoveCursor(CPoint pos, bool select, bool keepIdeal)
{
    m_cursorPos = pos;
    if (!select)
        m_anchor = pos;
    if (!keepIdeal)
        m_idealCharPos = CalculateActualOffset(pos.y, pos.x);
    EnsureVisible(m_cursorPos);
    UpdateCaret();
    SetSelection(m_anchor, m_cursorPos);
}

void CCrystalTextView::UpdateCaret()
{
    // The caret of a real window belongs to the window layer; a window-less view has none.
}

// The line range is ignored and the whole window is redrawn, so callers may pass INT_MAX as the
// last line.
void CCrystalTextView::InvalidateLines(int, int)
{
    if (IsCreated())
        Invalidate();
}

// Skips blanks to the left, then one run of word characters or of punctuation. In "foo  bar",
// index 5 leads to 0. From the start of a line it goes to the end of the previous one, and at the
// start of the text it stays put.
CPoint CCrystalTextView::WordToLeft(CPoint pos)
{
    if (pos.x == 0)
        return pos.y > 0 ? CPoint{GetLineLength(pos.y - 1), pos.y - 1} : pos;
    const std::string chars = GetLineChars(pos.y);
    int x = pos.x;
    while (x > 0 && IsBlank(chars[x - 1]))
        --x;
    if (x > 0 && IsWordChar(chars[x - 1])) {
        while (x > 0 && IsWordChar(chars[x - 1]))
            --x;
    } else {
        while (x > 0 && !IsWordChar(chars[x - 1]) && !IsBlank(chars[x - 1]))
            --x;
    }
    return {x, pos.y};
}

// Skips blanks first and stops at the end of the following run, not at the start of the next word:
// in "foo  bar", index 0 leads to 3 and index 3 leads to 8. From the end of a line it goes to the
// start of the next.
CPoint CCrystalTextView::WordToRight(CPoint pos)
{
    const int length = GetLineLength(pos.y);
    if (pos.x >= length)
        return pos.y + 1 < GetLineCount() ? CPoint{0, pos.y + 1} : pos;
    const std::string chars = GetLineChars(pos.y);
    int x = pos.x;
    while (x < length && IsBlank(chars[x]))
        ++x;
    if (x < length && IsWordChar(chars[x])) {
        while (x < length && IsWordChar(chars[x]))
            ++x;
    } else {
        while (x < length && !IsWordChar(chars[x]) && !IsBlank(chars[x]))
            ++x;
    }
    return {x, pos.y};
}

void CCrystalTextView::SelectAll()
{
    const int last = GetLineCount() - 1;
    m_anchor = {0, 0};
    // The cursor ends up at the end of the text, so MoveCursor scrolls the view there.
    MoveCursor({GetLineLength(last), last}, true);
}

// ---- Commands ----

bool CCrystalTextView::ExecuteCommand(int id)
{
    // The movement ids come in pairs, the plain command at an even distance from ID_EDIT_CHAR_LEFT
    // and its selecting twin right after it. Subtracting 1 from the twin lets one switch serve
    // both, so the ids have to stay contiguous and in this order.
    if (id >= ID_EDIT_CHAR_LEFT && id <= ID_EDIT_EXT_TEXT_END) {
        const bool select = (id - ID_EDIT_CHAR_LEFT) % 2 == 1;
        const int move = id - (select ? 1 : 0);
        const int lastLine = GetLineCount() - 1;
        CPoint pos = m_cursorPos;
        switch (move) {
        case ID_EDIT_CHAR_LEFT:
            // With a selection, a plain left or right only collapses it to that side and does not
            // step a character further.
            if (!select && IsSelection())
                pos = m_selStart;
            else if (pos.x > 0)
                --pos.x;
            else if (pos.y > 0)
                pos = {GetLineLength(pos.y - 1), pos.y - 1};
            break;
        case ID_EDIT_CHAR_RIGHT:
            if (!select && IsSelection())
                pos = m_selEnd;
            else if (pos.x < GetLineLength(pos.y))
                ++pos.x;
            else if (pos.y < lastLine)
                pos = {0, pos.y + 1};
            break;
        case ID_EDIT_WORD_LEFT:
            pos = WordToLeft(pos);
            break;
        case ID_EDIT_WORD_RIGHT:
            pos = WordToRight(pos);
            break;
        case ID_EDIT_LINE_UP:
        case ID_EDIT_LINE_DOWN: {
            const bool up = move == ID_EDIT_LINE_UP;
            if (!select && IsSelection())
                pos = up ? m_selStart : m_selEnd;
            pos.y = std::clamp(pos.y + (up ? -1 : 1), 0, lastLine);
            // The wanted display column is turned back into a character index on the new line, so
            // the cursor keeps its visual column across tabs and stops at the end of shorter
            // lines.
            pos.x = std::min(ApproxActualOffset(pos.y, m_idealCharPos), GetLineLength(pos.y));
            MoveCursor(pos, select, true);
            return true;
        }
        case ID_EDIT_SCROLL_UP:
            ScrollToLine(m_topLine - 1);
            return true;
        case ID_EDIT_SCROLL_DOWN:
            ScrollToLine(m_topLine + 1);
            return true;
        case ID_EDIT_PAGE_UP:
        case ID_EDIT_PAGE_DOWN: {
            // A page is one line less than the screen, so one line stays visible as context: 20
            // visible lines give a step of 19. The view and the cursor move by the same step.
            const int step = std::max(1, GetScreenLines() - 1) * (move == ID_EDIT_PAGE_UP ? -1 : 1);
            ScrollToLine(m_topLine + step);
            pos.y = std::clamp(pos.y + step, 0, lastLine);
            pos.x = std::min(ApproxActualOffset(pos.y, m_idealCharPos), GetLineLength(pos.y));
            break;
        }
        case ID_EDIT_LINE_END:
            pos.x = GetLineLength(pos.y);
            break;
        case ID_EDIT_HOME: {
            const std::string chars = GetLineChars(pos.y);
            int first = 0;
            while (first < static_cast<int>(chars.size()) && IsBlank(chars[first]))
                ++first;
            // Switches between the first non-blank character and column 0. In "    x", the cursor
            // goes from 5 to 4, then to 0, then back to 4. A line of blanks only always leads to
            // 0.
            pos.x = pos.x == first || first == static_cast<int>(chars.size()) ? 0 : first;
            break;
        }
        case ID_EDIT_TEXT_BEGIN:
            pos = {0, 0};
            break;
        case ID_EDIT_TEXT_END:
            pos = {GetLineLength(lastLine), lastLine};
            break;
        default:
            return false;
        }
        MoveCursor(pos, select);
        return true;
    }
    if (id >= ID_EDIT_TOGGLE_BOOKMARK0 && id < ID_EDIT_TOGGLE_BOOKMARK0 + 10) {
        if (m_pTextBuffer) {
            const std::uint32_t flag = NumberedBookmark(id, ID_EDIT_TOGGLE_BOOKMARK0);
            const bool has = (GetLineFlags(m_cursorPos.y) & flag) != 0;
            m_pTextBuffer->SetLineFlag(m_cursorPos.y, flag, !has);
        }
        return true;
    }
    if (id >= ID_EDIT_GO_BOOKMARK0 && id < ID_EDIT_GO_BOOKMARK0 + 10) {
        if (m_pTextBuffer) {
            const int line = m_pTextBuffer->GetLineWithFlag(NumberedBookmark(id, ID_EDIT_GO_BOOKMARK0));
            // A negative line means that no line carries the flag, and the cursor then stays where
            // it is.
            if (line >= 0)
                MoveCursor({0, line}, false);
        }
        return true;
    }
    switch (id) {
    case ID_EDIT_CLEAR_BOOKMARKS:
        // Each number is looked up once and cleared on the line found, so this relies on a
        // numbered flag sitting on one line at a time.
        for (int n = 0; n < 10 && m_pTextBuffer; ++n) {
            const int line = m_pTextBuffer->GetLineWithFlag(LF_BOOKMARK(n));
            if (line >= 0)
                m_pTextBuffer->SetLineFlag(line, LF_BOOKMARK(n), false);
        }
        return true;
    case ID_EDIT_TOGGLE_BOOKMARK:
        if (m_pTextBuffer) {
            const bool has = (GetLineFlags(m_cursorPos.y) & LF_BOOKMARKS) != 0;
            m_pTextBuffer->SetLineFlag(m_cursorPos.y, LF_BOOKMARKS, !has, false);
            // Other lines may still hold bookmarks after one is removed, so the buffer is asked
            // again. IsCommandEnabled reads this value for the next, previous and clear-all
            // commands.
            m_bookmarkExist = m_pTextBuffer->GetLineWithFlag(LF_BOOKMARKS) >= 0;
        }
        return true;
    case ID_EDIT_GOTO_NEXT_BOOKMARK:
    case ID_EDIT_GOTO_PREV_BOOKMARK:
        if (m_pTextBuffer) {
            const int line = id == ID_EDIT_GOTO_NEXT_BOOKMARK ? m_pTextBuffer->FindNextBookmarkLine(m_cursorPos.y)
                                                              : m_pTextBuffer->FindPrevBookmarkLine(m_cursorPos.y);
            if (line >= 0)
                MoveCursor({0, line}, false);
        }
        return true;
    case ID_EDIT_CLEAR_ALL_BOOKMARKS:
        for (int line = 0; m_pTextBuffer && line < GetLineCount(); ++line)
            m_pTextBuffer->SetLineFlag(line, LF_BOOKMARKS, false, false);
        m_bookmarkExist = false;
        return true;
    case ID_EDIT_COPY:
        if (IsSelection())
            PutToClipboard(GetSelectedText());
        return true;
    case ID_EDIT_SELECT_ALL:
        SelectAll();
        return true;
    case ID_EDIT_FIND:
    case ID_EDIT_REPLACE:
        return true;
    default:
        return false;
    }
}

bool CCrystalTextView::IsCommandEnabled(int id)
{
    switch (id) {
    case ID_EDIT_COPY:
        return IsSelection();
    case ID_EDIT_GOTO_NEXT_BOOKMARK:
    case ID_EDIT_GOTO_PREV_BOOKMARK:
    case ID_EDIT_CLEAR_ALL_BOOKMARKS:
        return m_bookmarkExist;
    // Ids not listed here count as enabled, even those that ExecuteCommand does not handle.
    default:
        return true;
    }
}

std::string CCrystalTextView::GetStatusCrlf()
{
    if (!m_pTextBuffer)
        return {};
    switch (m_pTextBuffer->GetCRLFMode()) {
    case CRLF_STYLE_UNIX:
        return "UNIX";
    case CRLF_STYLE_MAC:
        return "MAC";
    default:
        return "DOS";
    }
}

std::string CCrystalTextView::GetStatusPosition()
{
    // The longest text needs 32 bytes: 9 fixed characters, two numbers of up to 11 characters and
    // the terminator. The column shown is a character index plus 1, so a tab counts as one.
    char text[48];
    std::snprintf(text, sizeof text, "Ln %d, Col %d", m_cursorPos.y + 1, m_cursorPos.x + 1);
    return text;
}

// ---- Clipboard ----

bool CCrystalTextView::TextInClipboard()
{
    return GetClipboardText().has_value();
}

bool CCrystalTextView::PutToClipboard(const std::string& text)
{
    return SetClipboardText(text);
}

bool CCrystalTextView::GetFromClipboard(std::string& text)
{
    const auto clipboard = GetClipboardText();
    // On failure the caller's string is left unchanged.
    if (!clipboard)
        return false;
    text = *clipboard;
    return true;
}

// ---- Mouse ----

CPoint CCrystalTextView::ClientToText(POINT point)
{
    const int lineCount = GetLineCount();
    // A point at least one line height above the view gives a line before m_topLine, so a
    // selection drag beyond the edge scrolls through MoveCursor.
    const int line = std::clamp(m_topLine + point.y / GetLineHeight(), 0, lineCount - 1);
    const int charWidth = GetCharWidth();
    // Half a character is added so that the nearest gap between characters wins: with a width of
    // 8, a point 11 pixels into the text gives column 1 and one at 13 gives column 2.
    const int column = std::max(0, (point.x - GetMarginWidth() + charWidth / 2) / charWidth + m_offsetChar);
    return {std::min(ApproxActualOffset(line, column), GetLineLength(line)), line};
}

void CCrystalTextView::OnLButtonDown(std::uint32_t flags, POINT point)
{
    const bool shift = flags & MK_SHIFT, control = flags & MK_CONTROL;
    const CPoint pos = ClientToText(point);
    m_wordSelection = m_lineSelection = m_dragPending = false;
    if (point.x < GetMarginWidth()) {
        if (control) {
            SelectAll();
        } else {
            // A click in the margin selects the whole line with its line break by placing the
            // cursor at the start of the next line; the last line has none, so its end is used.
            // With Shift the old anchor stays and the selection extends from it.
            m_lineSelection = true;
            if (!shift)
                m_anchor = {0, pos.y};
            const int last = GetLineCount() - 1;
            MoveCursor(pos.y < last ? CPoint{0, pos.y + 1} : CPoint{GetLineLength(last), last}, true);
        }
    } else if (!shift && !control && IsInsideSelection(pos)) {
        // A press inside the selection may begin a drag or be a plain click. The decision waits:
        // OnMouseMove starts the drag, while OnLButtonUp without a move places the cursor.
        m_dragPending = true;
        return;
    } else if (control) {
        m_wordSelection = true;
        // Looking left from one character further finds the word that starts right at the click.
        // In "foo bar", index 4 gives WordToLeft(5) = 4, while WordToLeft(4) would return 0, the
        // previous word.
        m_wordStart = WordToLeft({std::min(pos.x + 1, GetLineLength(pos.y)), pos.y});
        m_wordEnd = WordToRight(m_wordStart);
        m_anchor = m_wordStart;
        MoveCursor(m_wordEnd, true);
    } else {
        MoveCursor(pos, shift);
    }
    m_mouseSelecting = true;
    if (IsCreated()) {
        SetCapture();
        // OnLButtonUp stops the timer by the same id, so the two numbers must match.
        SetTimer(1001, 100);
    }
}

void CCrystalTextView::OnMouseMove(std::uint32_t, POINT point)
{
    if (m_dragPending) {
        // Cleared before the drag begins, so further moves do not start a second one.
        m_dragPending = false;
        StartTextDrag();
        return;
    }
    if (!m_mouseSelecting)
        return;
    CPoint pos = ClientToText(point);
    if (m_lineSelection) {
        const int last = GetLineCount() - 1;
        pos = pos.y < m_anchor.y ? CPoint{0, pos.y}
                                 : (pos.y < last ? CPoint{0, pos.y + 1} : CPoint{GetLineLength(last), last});
    } else if (m_wordSelection) {
        // The anchor switches to the far side of the first word, which therefore stays selected in
        // both directions. With that word at 4 to 7 in "foo bar baz", moving to index 2 selects 0
        // to 7, and moving to 9 selects 4 to 11.
        if (pos < m_wordStart) {
            m_anchor = m_wordEnd;
            pos = WordToLeft(pos);
        } else {
            m_anchor = m_wordStart;
            pos = WordToRight(pos);
        }
    }
    MoveCursor(pos, true);
}

void CCrystalTextView::OnLButtonUp(std::uint32_t, POINT point)
{
    if (m_dragPending) {
        m_dragPending = false;
        MoveCursor(ClientToText(point), false);
    }
    m_mouseSelecting = m_wordSelection = m_lineSelection = false;
    if (IsCreated()) {
        KillTimer(1001);
        if (GetWindowSystem()->GetCapture() == this)
            GetWindowSystem()->ReleaseCapture();
    }
}

void CCrystalTextView::OnLButtonDblClk(std::uint32_t, POINT point)
{
    const CPoint pos = ClientToText(point);
    m_wordStart = WordToLeft({std::min(pos.x + 1, GetLineLength(pos.y)), pos.y});
    m_wordEnd = WordToRight(m_wordStart);
    m_anchor = m_wordStart;
    MoveCursor(m_wordEnd, true);
    // Both flags stay set until the button is released, so moving on after a double click extends
    // the selection word by word.
    m_wordSelection = m_mouseSelecting = true;
}

void CCrystalTextView::OnRButtonDown(std::uint32_t, POINT point)
{
    const CPoint pos = ClientToText(point);
    // A right click inside the selection keeps it, so that a following command can still act on
    // it.
    if (IsInsideSelection(pos))
        return;
    MoveCursor(pos, false);
}

void CCrystalTextView::StartTextDrag()
{
    if (!IsCreated() || !IsSelection())
        return;
    m_draggingText = true;
    // The dragged range is stored apart from the selection because the selection may change during
    // the drag. UpdateView shifts this copy along with edits as long as m_draggingText is set.
    GetSelection(m_draggedTextBegin, m_draggedTextEnd);
    CCrystalTextBuffer* buffer = m_pTextBuffer;
    if (buffer)
        buffer->BeginUndoGroup();
    // The view may be destroyed while DoDragDrop runs. The weak pointer is a local, so it can
    // still be tested afterwards, and no member may be touched once it has expired.
    const std::weak_ptr<int> alive = m_lifeToken;
    const std::uint32_t effect = DoDragDrop(*this, GetSelectedText(), GetDragEffects());
    if (alive.expired())
        return;
    // Called while the undo group is open and m_draggingText is still set, so edits made here join
    // the group and keep the dragged range up to date.
    OnDragSourceEnded(effect);
    // The group closes even when the window (and with it the view's hold on the buffer) went meanwhile.
    if (buffer)
        buffer->FlushUndoGroup(m_pTextBuffer ? this : nullptr);
    m_draggingText = false;
}

// ---- Notifications ----

void CCrystalTextView::UpdateView(CCrystalTextView*, const CUpdateContext* context, std::uint32_t flags, int line)
{
    if (flags & UPDATE_RESET) {
        ResetView();
        return;
    }
    // Flag changes leave the text alone, so the cached lengths and stored positions remain valid.
    if (flags & UPDATE_FLAGSONLY) {
        InvalidateLines(line, line);
        return;
    }
    if (line >= 0 && line < static_cast<int>(m_actualLengths.size())) {
        if (flags & UPDATE_SINGLELINE)
            m_actualLengths[static_cast<std::size_t>(line)] = -1;
        else
            m_actualLengths.resize(static_cast<std::size_t>(line));
    } else if (line < 0) {
        m_actualLengths.clear();
    }
    // The context moves the stored positions to where the same text lies after the edit. Without
    // one they keep their old values.
    if (context) {
        context->RecalcPoint(m_cursorPos);
        context->RecalcPoint(m_anchor);
        context->RecalcPoint(m_selStart);
        context->RecalcPoint(m_selEnd);
        if (m_draggingText) {
            context->RecalcPoint(m_draggedTextBegin);
            context->RecalcPoint(m_draggedTextEnd);
        }
    }
    InvalidateLines(line, INT_MAX);
    // This comes after the cache has been trimmed, so that widths read from here on are not the
    // old ones.
    RecalcScrollBars();
}

void CCrystalTextView::OnTextEdited(int, const std::string&) {}

} // namespace korvane
