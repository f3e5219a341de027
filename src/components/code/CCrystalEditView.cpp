/*
 * Turns keystrokes, edit commands and dropped text into recorded changes of the attached text
 * buffer, then places the cursor where each change ended. Entry points check QueryEditable before
 * they edit, which also covers a missing buffer, so the helpers below them use m_pTextBuffer
 * directly. An edit of several parts is wrapped in BeginUndoGroup and FlushUndoGroup to become one
 * undo step, and the flush calls back into OnTextEdited, where automatic indentation is added.
 * Buffer methods take line before character, while CPoint holds the character in x and the line in
 * y, so arguments swap order between the two.
 */
#include "components/code/CCrystalEditView.h"

#include <algorithm>

namespace korvane {

namespace {
// A code point as the bytes the buffer holds: itself below 128, else its UTF-8 form.
std::string CharacterText(std::uint32_t c)
{
    std::string text;
    // Each branch puts the high bits in the lead byte and six bits in each byte after it. For
    // 0x20AC the third branch gives E2, 82, AC.
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | c >> 18);
        text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}
} // namespace

bool CCrystalEditView::QueryEditable()
{
    // The null test comes first, so callers may use m_pTextBuffer without a check of their own
    // once this answers true.
    return m_pTextBuffer && !m_pTextBuffer->GetReadOnly();
}

bool CCrystalEditView::DeleteCurrentSelection(int action)
{
    // False tells the caller that there was nothing selected and that it still has to act on the
    // cursor position, as delete and overwrite typing do.
    if (!IsSelection())
        return false;
    // Copied before the deletion, because the buffer notifies its views during the call and
    // positions can move; the cursor must go to the old start.
    const CPoint start = m_selStart, end = m_selEnd;
    m_pTextBuffer->DeleteText(this, start.y, start.x, end.y, end.x, action);
    MoveCursor(start, false);
    return true;
}

void CCrystalEditView::InsertAtCursor(const std::string& text, int action)
{
    // The buffer reports where the inserted text ends, which can be several lines down. If it
    // refuses the insertion, the cursor stays where it is.
    int endLine = 0, endChar = 0;
    if (m_pTextBuffer->InsertText(this, m_cursorPos.y, m_cursorPos.x, text, endLine, endChar, action))
        MoveCursor({endChar, endLine}, false);
}

void CCrystalEditView::OnChar(std::uint32_t codePoint, std::uint32_t, std::uint32_t)
{
    if (m_mouseSelecting || !QueryEditable())
        return;
    if (codePoint == '\r') {
        // Enter in overwrite mode changes no text: it goes to the start of the next line. On the
        // last line there is none, so a break is inserted as usual.
        if (m_overwrite && m_cursorPos.y < GetLineCount() - 1) {
            MoveCursor({0, m_cursorPos.y + 1}, false);
            return;
        }
        // Replacing a selection by a break is a delete and an insert, undone together. The group
        // is flushed only after InsertAtCursor has placed the cursor, since OnTextEdited looks at
        // the line above it.
        m_pTextBuffer->BeginUndoGroup();
        DeleteCurrentSelection(CE_ACTION_TYPING);
        // OnTextEdited compares the text with exactly this pair, so another form of break here
        // would switch off automatic indentation.
        InsertAtCursor("\r\n", CE_ACTION_TYPING);
        m_pTextBuffer->FlushUndoGroup(this);
        return;
    }
    // Other control characters are dropped; deleting backwards and tabs are handled by
    // ExecuteCommand.
    if (codePoint < 32)
        return;
    // A space opens a new undo step and other characters join the step before them.
    m_pTextBuffer->BeginUndoGroup(codePoint != ' ');
    // A selection is replaced as a whole, so overwriting applies only without one. At the end of a
    // line there is nothing to overwrite and the line grows.
    if (!DeleteCurrentSelection(CE_ACTION_TYPING) && m_overwrite && m_cursorPos.x < GetLineLength(m_cursorPos.y))
        m_pTextBuffer->DeleteText(this, m_cursorPos.y, m_cursorPos.x, m_cursorPos.y, m_cursorPos.x + 1,
                                  CE_ACTION_TYPING);
    InsertAtCursor(CharacterText(codePoint), CE_ACTION_TYPING);
    m_pTextBuffer->FlushUndoGroup(this);
}

void CCrystalEditView::OnTextEdited(int action, const std::string& text)
{
    // Called from FlushUndoGroup with the last record. Testing for a typed break keeps pasted text
    // from being indented, and the indentation inserted below has its own action code, so it
    // cannot set this off again.
    if (!m_autoIndent || action != CE_ACTION_TYPING || text != "\r\n" || m_overwrite || m_cursorPos.y == 0)
        return;
    // The cursor already stands on the new line, so the line above supplies the indentation: after
    // a break in a line starting with two tabs, two tabs are inserted.
    const std::string previous = GetLineChars(m_cursorPos.y - 1);
    std::size_t blanks = 0;
    while (blanks < previous.size() && (previous[blanks] == ' ' || previous[blanks] == '\t'))
        ++blanks;
    // The buffer's group is still open here, so InsertText does not flush a second time. The flush
    // has marked a new group start, so the first undo takes away the indentation and the next one
    // the break.
    if (blanks > 0)
        InsertAtCursor(previous.substr(0, blanks), CE_ACTION_AUTOINDENT);
}

void CCrystalEditView::Tab()
{
    const bool multiLine = IsSelection() && m_selStart.y != m_selEnd.y;
    if (multiLine) {
        const int first = m_selStart.y;
        const int last = m_selEnd.x == 0 ? m_selEnd.y - 1 : m_selEnd.y;
        m_pTextBuffer->BeginUndoGroup();
        for (int line = first; line <= last; ++line) {
            int endLine = 0, endChar = 0;
            m_pTextBuffer->InsertText(this, line, 0, "\t", endLine, endChar, CE_ACTION_INDENT);
        }
        m_pTextBuffer->FlushUndoGroup(this);
        // Selects the whole indented lines, up to the start of the line after them if there is
        // one, so that a repeated Tab acts on the same lines.
        const CPoint end = last + 1 < GetLineCount() ? CPoint{0, last + 1} : CPoint{GetLineLength(last), last};
        m_anchor = {0, first};
        MoveCursor(end, true);
        return;
    }
    if (m_overwrite && !IsSelection() && m_cursorPos.x < GetLineLength(m_cursorPos.y)) {
        const int column = CalculateActualOffset(m_cursorPos.y, m_cursorPos.x);
        // The next tab stop after the column: with a tab size of 4, column 5 goes to 8 and column
        // 8 to 12. The cursor moves without changing text and stops at the line's end.
        const int next = column / m_tabSize * m_tabSize + m_tabSize;
        MoveCursor({std::min(ApproxActualOffset(m_cursorPos.y, next), GetLineLength(m_cursorPos.y)), m_cursorPos.y},
                   false);
        return;
    }
    m_pTextBuffer->BeginUndoGroup();
    DeleteCurrentSelection(CE_ACTION_TYPING);
    InsertAtCursor("\t", CE_ACTION_TYPING);
    m_pTextBuffer->FlushUndoGroup(this);
}

void CCrystalEditView::Untab()
{
    if (IsSelection() && m_selStart.y != m_selEnd.y) {
        const int first = m_selStart.y;
        const int last = m_selEnd.x == 0 ? m_selEnd.y - 1 : m_selEnd.y;
        m_pTextBuffer->BeginUndoGroup();
        for (int line = first; line <= last; ++line) {
            const std::string chars = GetLineChars(line);
            int count = 0;
            // Removes at most one indentation level: up to m_tabSize spaces, or fewer spaces and
            // the tab after them. With a size of 4, two spaces and a tab lose all three
            // characters, while six spaces lose four.
            while (count < m_tabSize && count < static_cast<int>(chars.size()) && chars[count] == ' ')
                ++count;
            if (count < m_tabSize && count < static_cast<int>(chars.size()) && chars[count] == '\t')
                ++count;
            // Lines without leading blanks are skipped, so they leave no empty records in the undo
            // history.
            if (count > 0)
                m_pTextBuffer->DeleteText(this, line, 0, line, count, CE_ACTION_INDENT);
        }
        m_pTextBuffer->FlushUndoGroup(this);
        const CPoint end = last + 1 < GetLineCount() ? CPoint{0, last + 1} : CPoint{GetLineLength(last), last};
        m_anchor = {0, first};
        MoveCursor(end, true);
        return;
    }
    const int column = CalculateActualOffset(m_cursorPos.y, m_cursorPos.x);
    // Without a selection over several lines only the cursor moves, back to the previous tab stop.
    // With a size of 4, column 9 goes to 8 and column 8 to 4; column 0 stays.
    const int previous = column > 0 ? (column - 1) / m_tabSize * m_tabSize : 0;
    MoveCursor({ApproxActualOffset(m_cursorPos.y, previous), m_cursorPos.y}, false);
}

void CCrystalEditView::Undo()
{
    // Tested first because the buffer throws when there is nothing to undo.
    if (!m_pTextBuffer || !m_pTextBuffer->CanUndo())
        return;
    MoveCursor(m_pTextBuffer->Undo(), false);
}

void CCrystalEditView::Redo()
{
    if (!m_pTextBuffer || !m_pTextBuffer->CanRedo())
        return;
    MoveCursor(m_pTextBuffer->Redo(), false);
}

bool CCrystalEditView::ExecuteCommand(int id)
{
    // True means the command was handled here, even when it could change nothing; only unknown
    // commands go on to the base class.
    switch (id) {
    case ID_EDIT_DELETE:
    case ID_EDIT_DELETE_BACK: {
        if (!QueryEditable())
            return true;
        const int action = id == ID_EDIT_DELETE ? CE_ACTION_DELETE : CE_ACTION_BACKSPACE;
        if (DeleteCurrentSelection(action))
            return true;
        CPoint start = m_cursorPos, end = m_cursorPos;
        if (id == ID_EDIT_DELETE) {
            // At the end of a line the range runs to the start of the next one, so deleting it
            // joins the two lines.
            if (end.x < GetLineLength(end.y))
                ++end.x;
            else if (end.y < GetLineCount() - 1)
                end = {0, end.y + 1};
        } else {
            if (start.x > 0)
                --start.x;
            else if (start.y > 0 && !m_disableBSAtSOL)
                start = {GetLineLength(start.y - 1), start.y - 1};
        }
        // Still equal at the very end or start of the text, or when backspace may not join lines.
        // Stopping here avoids recording an empty deletion.
        if (start == end)
            return true;
        m_pTextBuffer->DeleteText(this, start.y, start.x, end.y, end.x, action);
        MoveCursor(start, false);
        return true;
    }
    case ID_EDIT_TAB:
        if (QueryEditable())
            Tab();
        return true;
    case ID_EDIT_UNTAB:
        if (QueryEditable())
            Untab();
        return true;
    case ID_EDIT_SWITCH_OVRMODE:
        m_overwrite = !m_overwrite;
        return true;
    case ID_EDIT_CUT:
        if (QueryEditable() && IsSelection()) {
            // The text has to be read before the deletion removes it.
            PutToClipboard(GetSelectedText());
            DeleteCurrentSelection(CE_ACTION_CUT);
        }
        return true;
    case ID_EDIT_PASTE: {
        std::string text;
        // The clipboard is read before the selection is deleted, so a failed read leaves the
        // selection in place.
        if (QueryEditable() && GetFromClipboard(text)) {
            m_pTextBuffer->BeginUndoGroup();
            DeleteCurrentSelection(CE_ACTION_PASTE);
            InsertAtCursor(text, CE_ACTION_PASTE);
            m_pTextBuffer->FlushUndoGroup(this);
        }
        return true;
    }
    case ID_EDIT_UNDO:
        Undo();
        return true;
    case ID_EDIT_REDO:
        Redo();
        return true;
    default:
        return CCrystalTextView::ExecuteCommand(id);
    }
}

bool CCrystalEditView::IsCommandEnabled(int id)
{
    // The conditions match those ExecuteCommand tests for the same commands.
    switch (id) {
    case ID_EDIT_CUT:
        return QueryEditable() && IsSelection();
    case ID_EDIT_PASTE:
        return QueryEditable() && TextInClipboard();
    case ID_EDIT_UNDO:
        return m_pTextBuffer && m_pTextBuffer->CanUndo();
    case ID_EDIT_REDO:
        return m_pTextBuffer && m_pTextBuffer->CanRedo();
    default:
        return CCrystalTextView::IsCommandEnabled(id);
    }
}

// ---- Drag and drop ----

namespace {
// Within this many pixels of an edge a drag scrolls the view.
constexpr int kDragScrollMargin = 5;
} // namespace

CCrystalEditView::~CCrystalEditView()
{
    // Runs also for a view whose window was never created or is already destroyed, so no
    // registration keeps pointing to a dead object.
    RevokeDragDrop(*this);
}

int CCrystalEditView::OnCreate()
{
    if (CCrystalTextView::OnCreate() == -1)
        return -1;
    // Only after the base class has succeeded, so a failed creation registers nothing.
    RegisterDragDrop(*this, *this);
    return 0;
}

void CCrystalEditView::OnDestroy()
{
    RevokeDragDrop(*this);
    CCrystalTextView::OnDestroy();
}

std::uint32_t CCrystalEditView::OnDragEnter(CWnd& window, const std::string&, std::uint32_t keyState, POINT point)
{
    return OnDragOver(window, keyState, point);
}

std::uint32_t CCrystalEditView::OnDragOver(CWnd&, std::uint32_t keyState, POINT point)
{
    if (!QueryEditable()) {
        m_dropPosShown = false;
        return DROPEFFECT_NONE;
    }
    const RECT area = GetPaintArea();
    // Each call scrolls by at most one line and one character, so scrolling goes on only while
    // drag messages keep arriving.
    if (point.y < area.top + kDragScrollMargin)
        ScrollToLine(m_topLine - 1);
    else if (point.y >= area.bottom - kDragScrollMargin)
        ScrollToLine(m_topLine + 1);
    if (point.x < area.left + GetMarginWidth() + kDragScrollMargin)
        ScrollToChar(m_offsetChar - 1);
    else if (point.x >= area.right - kDragScrollMargin)
        ScrollToChar(m_offsetChar + 1);
    // Worked out after the scrolling, so that it matches the text now under the pointer.
    m_dropPos = ClientToText(point);
    m_dropPosShown = true;
    Invalidate();
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CCrystalEditView::OnDragLeave(CWnd&)
{
    m_dropPosShown = false;
    Invalidate();
}

bool CCrystalEditView::OnDrop(CWnd&, const std::string& text, std::uint32_t, POINT point)
{
    m_dropPosShown = false;
    Invalidate();
    if (!QueryEditable())
        return false;
    const CPoint pos = ClientToText(point);
    // Onto the selection it came from: nothing moves.
    if (m_draggingText && !(pos < m_draggedTextBegin) && !(m_draggedTextEnd < pos))
        return false;
    int endLine = 0, endChar = 0;
    // Called outside a group, so the insertion is an undo step of its own; for a move within this
    // view, the deletion in OnDragSourceEnded is another.
    if (!m_pTextBuffer->InsertText(this, pos.y, pos.x, text, endLine, endChar, CE_ACTION_DRAGDROP))
        return false;
    // The anchor before the text and the cursor behind it leave the dropped text selected.
    m_anchor = pos;
    MoveCursor({endChar, endLine}, true);
    return true;
}

void CCrystalEditView::OnDragSourceEnded(std::uint32_t effect)
{
    // A copy keeps the source text, and a source that became read-only is left alone.
    if (effect != DROPEFFECT_MOVE || !QueryEditable())
        return;
    const CPoint start = m_draggedTextBegin, end = m_draggedTextEnd;
    m_pTextBuffer->DeleteText(this, start.y, start.x, end.y, end.x, CE_ACTION_DRAGDROP);
}

bool CCrystalEditView::GetCaretTextPos(CPoint& pos)
{
    if (!m_dropPosShown)
        return CCrystalTextView::GetCaretTextPos(pos);
    pos = m_dropPos;
    return true;
}

} // namespace korvane
