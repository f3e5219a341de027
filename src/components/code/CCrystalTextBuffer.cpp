/*
 * Stores the text as lines, changes it through two primitives and keeps the history that reverses
 * those changes. A recorded change first runs its primitive, which edits m_lines and notifies the
 * views, and then adds an undo record. Undo and Redo replay records through the same primitives,
 * so replaying adds nothing to the history. m_undoPosition divides m_undo: records before it can
 * be undone, those from it on redone. A new buffer has no lines, so InitNew or SetText must run
 * before text is inserted.
 */
#include "components/code/CCrystalTextBuffer.h"

#include "components/code/CCrystalTextView.h"
#include "platform/Array.h"

#include <algorithm>

namespace korvane {

namespace {

// An insertion from start to end: positions at or after the start move with the inserted text.
class CInsertContext : public CUpdateContext {
public:
    CInsertContext(CPoint start, CPoint end) : m_start(start), m_end(end) {}
    void RecalcPoint(CPoint& point) const override
    {
        // Points before the insertion stay. Inserting from (3,2) to (1,3), written as x,y, takes
        // (5,2) to (3,3), while a point on a later line only moves down by one.
        if (point < m_start)
            return;
        if (point.y == m_start.y) {
            point.x = m_end.x + point.x - m_start.x;
            point.y = m_end.y;
        } else {
            point.y += m_end.y - m_start.y;
        }
    }

private:
    CPoint m_start, m_end;
};

// A deletion of the range from start to end: positions inside it go to its start, later ones move back.
class CDeleteContext : public CUpdateContext {
public:
    CDeleteContext(CPoint start, CPoint end) : m_start(start), m_end(end) {}
    void RecalcPoint(CPoint& point) const override
    {
        // The start itself stays. Deleting (2,1) to (3,3), written as x,y, takes (5,3) to (4,1),
        // and the end point lands exactly on the start.
        if (!(m_start < point))
            return;
        if (point < m_end) {
            point = m_start;
        } else if (point.y == m_end.y) {
            point.x = m_start.x + point.x - m_end.x;
            point.y = m_start.y;
        } else {
            point.y -= m_end.y - m_start.y;
        }
    }

private:
    CPoint m_start, m_end;
};

// The text cut at carriage returns; a line feed right after one belongs to the break, a lone one to the text.
std::vector<std::string> SplitSegments(const std::string& text)
{
    // Starts with one segment, so even empty text gives one and callers may read segments[0].
    // "a\r\nb\rc\nd" gives "a", "b" and "c\nd".
    std::vector<std::string> segments(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            segments.emplace_back();
        } else {
            segments.back() += text[i];
        }
    }
    return segments;
}

} // namespace

CCrystalTextBuffer::~CCrystalTextBuffer()
{
    // Views outlive no buffer: they forget it here.
    const auto views = m_views;
    // Walks a copy of the list, so a view may call RemoveView while it detaches. The buffer does
    // not own its views and deletes none.
    for (CCrystalTextView* view : views)
        view->DetachFromBuffer();
}

bool CCrystalTextBuffer::InitNew(int crlfStyle)
{
    // There is always one line after this, so position 0,0 is valid even in an empty text.
    m_lines.assign(1, LineInfo{});
    m_crlfMode = crlfStyle;
    m_initialised = true;
    m_readOnly = false;
    m_modified = false;
    m_undo.clear();
    m_undoPosition = 0;
    m_syncPosition = 0;
    m_undoGroup = false;
    m_undoBeginGroup = false;
    m_undoLimit = kUndoLimit;
    // Sent last, so that the views read the finished new state.
    UpdateViews(nullptr, nullptr, UPDATE_RESET);
    return true;
}

void CCrystalTextBuffer::FreeAll()
{
    // Leaves no line at all, so the line accessors throw until InitNew has run.
    m_lines.clear();
    m_undo.clear();
    m_initialised = false;
}

void CCrystalTextBuffer::SetText(CCrystalTextView* source, const std::string& text)
{
    FreeAll();
    // Also lifts read-only, without which the insertion below would be refused. The insertion goes
    // round the history but sets the modified flag, which stays set until MarkSaved or SetModified
    // clears it.
    InitNew(CRLF_STYLE_DOS);
    int endLine = 0, endChar = 0;
    InternalInsertText(source, 0, 0, text, endLine, endChar);
}

std::string CCrystalTextBuffer::GetWholeText() const
{
    // Without lines the last index would be -1, which CheckLine rejects.
    if (m_lines.empty())
        return {};
    const int last = GetLineCount() - 1;
    return GetText(0, 0, last, GetLineLength(last));
}

std::string CCrystalTextBuffer::GetText(int startLine, int startChar, int endLine, int endChar,
                                        const char* crlf) const
{
    const std::string breakText = crlf ? crlf : "\r\n";
    CheckLine(startLine);
    CheckLine(endLine);
    // An end before the start on the same line gives empty text, and an end past the line is cut
    // to its length. A start past the line makes substr throw.
    if (startLine == endLine)
        return m_lines[startLine].text.substr(startChar, std::max(0, endChar - startChar));
    std::string text = m_lines[startLine].text.substr(startChar);
    for (int line = startLine + 1; line <= endLine; ++line) {
        text += breakText;
        text += line == endLine ? m_lines[line].text.substr(0, endChar) : m_lines[line].text;
    }
    return text;
}

void CCrystalTextBuffer::CheckLine(int line) const
{
    // Guards line numbers only; character positions are left to the callers.
    if (line < 0 || line >= GetLineCount())
        throw CInvalidArgException("text buffer line " + std::to_string(line) + " out of range");
}

int CCrystalTextBuffer::GetLineLength(int line) const
{
    CheckLine(line);
    return static_cast<int>(m_lines[line].text.size());
}

const std::string& CCrystalTextBuffer::GetLineChars(int line) const
{
    CheckLine(line);
    // A reference into the line array: an edit can change it or leave it dangling, so copy the
    // text to keep it.
    return m_lines[line].text;
}

std::uint32_t CCrystalTextBuffer::GetLineFlags(int line) const
{
    CheckLine(line);
    return m_lines[line].flags;
}

void CCrystalTextBuffer::AppendLine(const std::string& text, int at)
{
    // The default of -1, like any place out of range, appends at the end. Neither the views nor
    // the undo history hear of the new line.
    if (at < 0 || at > GetLineCount())
        at = GetLineCount();
    m_lines.insert(m_lines.begin() + at, LineInfo{text, 0});
}

void CCrystalTextBuffer::MarkSaved()
{
    // Undo and Redo compare against this position: saved at 3, undoing to 2 reads as modified and
    // redoing to 3 as unmodified again.
    m_syncPosition = m_undoPosition;
    m_modified = false;
}

// ---- Primitives ----

bool CCrystalTextBuffer::InternalInsertText(CCrystalTextView* source, int line, int pos, const std::string& text,
                                            int& endLine, int& endChar)
{
    if (m_readOnly)
        return false;
    CheckLine(line);
    // This reference is only valid until lines are inserted below, so the first line is finished
    // before that.
    std::string& first = m_lines[line].text;
    pos = std::clamp(pos, 0, static_cast<int>(first.size()));
    const std::string rest = first.substr(pos);
    first.erase(pos);
    const std::vector<std::string> segments = SplitSegments(text);
    first += segments[0];
    for (std::size_t i = 1; i < segments.size(); ++i)
        m_lines.insert(m_lines.begin() + line + static_cast<int>(i), LineInfo{segments[i], 0});
    endLine = line + static_cast<int>(segments.size()) - 1;
    // Measured before the rest of the old line is put back, so it marks the end of the inserted
    // text. Inserting "x\r\ny" at 2 in "abcd" gives "abx" and "ycd" with endChar 1.
    endChar = static_cast<int>(m_lines[endLine].text.size());
    m_lines[endLine].text += rest;

    const CInsertContext context({pos, line}, {endChar, endLine});
    // The lines are already changed when the views hear of it. The context lives on the stack and
    // is valid only during the call.
    UpdateViews(source, &context, endLine == line ? UPDATE_SINGLELINE | UPDATE_HORZRANGE
                                                  : UPDATE_HORZRANGE | UPDATE_VERTRANGE,
                line);
    if (!m_modified)
        m_modified = true;
    return true;
}

bool CCrystalTextBuffer::InternalDeleteText(CCrystalTextView* source, int startLine, int startChar, int endLine,
                                            int endChar)
{
    if (m_readOnly)
        return false;
    CheckLine(startLine);
    CheckLine(endLine);
    const CDeleteContext context({startChar, startLine}, {endChar, endLine});
    if (startLine == endLine) {
        m_lines[startLine].text.erase(startChar, std::max(0, endChar - startChar));
        UpdateViews(source, &context, UPDATE_SINGLELINE | UPDATE_HORZRANGE, startLine);
    } else {
        const std::string rest = m_lines[endLine].text.substr(std::min<std::size_t>(endChar, m_lines[endLine].text.size()));
        m_lines.erase(m_lines.begin() + startLine + 1, m_lines.begin() + endLine + 1);
        m_lines[startLine].text.erase(startChar);
        m_lines[startLine].text += rest;
        UpdateViews(source, &context, UPDATE_HORZRANGE | UPDATE_VERTRANGE, startLine);
    }
    if (!m_modified)
        m_modified = true;
    return true;
}

// ---- Recorded changes ----

bool CCrystalTextBuffer::InsertText(CCrystalTextView* source, int line, int pos, const std::string& text,
                                    int& endLine, int& endChar, int action)
{
    // The change comes first, so a refusal while read-only leaves the history untouched.
    if (!InternalInsertText(source, line, pos, text, endLine, endChar))
        return false;
    // A call outside a group makes a step of its own; inside one, the caller flushes after its
    // last change.
    const bool openedGroup = !m_undoGroup;
    if (openedGroup)
        BeginUndoGroup();
    AddUndoRecord(true, {pos, line}, {endChar, endLine}, text, action);
    if (openedGroup)
        FlushUndoGroup(source);
    return true;
}

bool CCrystalTextBuffer::DeleteText(CCrystalTextView* source, int startLine, int startChar, int endLine, int endChar,
                                    int action)
{
    // Read before the deletion, as the record needs the text to restore it.
    const std::string text = GetText(startLine, startChar, endLine, endChar);
    if (!InternalDeleteText(source, startLine, startChar, endLine, endChar))
        return false;
    const bool openedGroup = !m_undoGroup;
    if (openedGroup)
        BeginUndoGroup();
    AddUndoRecord(false, {startChar, startLine}, {endChar, endLine}, text, action);
    if (openedGroup)
        FlushUndoGroup(source);
    return true;
}

// ---- Undo history ----

void CCrystalTextBuffer::BeginUndoGroup(bool merge)
{
    m_undoGroup = true;
    // With merge the next record joins the step before it, unless there is none. Typing "ab cd"
    // into an empty history gives the steps "ab" and " cd", because the space is typed without
    // merging.
    m_undoBeginGroup = m_undoPosition == 0 || !merge;
}

void CCrystalTextBuffer::FlushUndoGroup(CCrystalTextView* source)
{
    if (source && m_undoPosition > 0) {
        // Whatever OnTextEdited inserts starts a new step. m_undoGroup stays set during the call,
        // so an insertion made there does not flush again and recurse.
        m_undoBeginGroup = true;
        const UndoRecord& last = m_undo[m_undoPosition - 1];
        source->OnTextEdited(last.action, last.text);
    }
    m_undoGroup = false;
}

void CCrystalTextBuffer::AddUndoRecord(bool insert, CPoint start, CPoint end, const std::string& text, int action)
{
    // A new change after an undo discards the records that could still be redone.
    m_undo.erase(m_undo.begin() + m_undoPosition, m_undo.end());
    if (static_cast<int>(m_undo.size()) >= m_undoLimit) {
        // The oldest group: the first record and every one up to the next group start.
        std::size_t count = 1;
        while (count < m_undo.size() && !(m_undo[count].flags & UNDO_BEGINGROUP))
            ++count;
        m_undo.erase(m_undo.begin(), m_undo.begin() + static_cast<std::ptrdiff_t>(count));
        // Positions count from the front of the history, so the saved one shifts with the removed
        // records. Once below zero it matches no undo position, as the saved state can no longer
        // be reached.
        m_syncPosition -= static_cast<int>(count);
    }
    UndoRecord record;
    record.flags = insert ? UNDO_INSERT : 0;
    // Only the first record after the mark carries the flag, and it bounds the step for Undo, Redo
    // and the trimming above.
    if (m_undoBeginGroup) {
        record.flags |= UNDO_BEGINGROUP;
        m_undoBeginGroup = false;
    }
    record.start = start;
    record.end = end;
    record.action = action;
    record.text = text;
    m_undo.push_back(std::move(record));
    m_undoPosition = static_cast<int>(m_undo.size());
}

CPoint CCrystalTextBuffer::Undo()
{
    if (!CanUndo())
        throw CInvalidArgException("text buffer: nothing to undo");
    CPoint cursor;
    for (;;) {
        // Goes backwards, so each record meets the text as it was right after that change. For a
        // selection replaced by typing, the typed text goes first and then the old text returns.
        const UndoRecord& record = m_undo[--m_undoPosition];
        if (record.flags & UNDO_INSERT) {
            InternalDeleteText(nullptr, record.start.y, record.start.x, record.end.y, record.end.x);
            cursor = record.start;
        } else {
            int endLine = 0, endChar = 0;
            InternalInsertText(nullptr, record.start.y, record.start.x, record.text, endLine, endChar);
            cursor = {endChar, endLine};
        }
        // The record that opens the step is undone too before the loop ends. The cursor comes from
        // this last one handled.
        if ((record.flags & UNDO_BEGINGROUP) || m_undoPosition == 0)
            break;
    }
    // Set after the loop, because the primitives set the flag on every change they make.
    m_modified = m_undoPosition != m_syncPosition;
    return cursor;
}

CPoint CCrystalTextBuffer::Redo()
{
    if (!CanRedo())
        throw CInvalidArgException("text buffer: nothing to redo");
    CPoint cursor;
    do {
        const UndoRecord& record = m_undo[m_undoPosition++];
        if (record.flags & UNDO_INSERT) {
            int endLine = 0, endChar = 0;
            InternalInsertText(nullptr, record.start.y, record.start.x, record.text, endLine, endChar);
            cursor = {endChar, endLine};
        } else {
            InternalDeleteText(nullptr, record.start.y, record.start.x, record.end.y, record.end.x);
            // Redo runs forwards and stops before the next record that opens a step, so the cursor
            // comes from the newest record of this step.
            cursor = record.start;
        }
    } while (m_undoPosition < static_cast<int>(m_undo.size()) &&
             !(m_undo[m_undoPosition].flags & UNDO_BEGINGROUP));
    m_modified = m_undoPosition != m_syncPosition;
    return cursor;
}

std::string CCrystalTextBuffer::GetActionDescription(int) const
{
    return {};
}

// ---- Line flags ----

int CCrystalTextBuffer::SetLineFlag(int line, std::uint32_t flag, bool set, bool removeFromPrevious)
{
    // Only single-bit flags.
    if (flag == 0 || (flag & (flag - 1)) != 0)
        return -1;
    // Finds the line by its flag, so a caller can clear a bookmark without knowing where it is.
    if (line == -1) {
        line = GetLineWithFlag(flag);
        if (line == -1)
            return -1;
    }
    CheckLine(line);
    const std::uint32_t newFlags = set ? m_lines[line].flags | flag : m_lines[line].flags & ~flag;
    if (newFlags != m_lines[line].flags) {
        // Keeps a flag on one line at a time, as a numbered bookmark needs. Pass false for a flag
        // that several lines may carry.
        if (removeFromPrevious && set) {
            const int previous = GetLineWithFlag(flag);
            if (previous >= 0) {
                m_lines[previous].flags &= ~flag;
                UpdateViews(nullptr, nullptr, UPDATE_SINGLELINE | UPDATE_FLAGSONLY, previous);
            }
        }
        m_lines[line].flags = newFlags;
        UpdateViews(nullptr, nullptr, UPDATE_SINGLELINE | UPDATE_FLAGSONLY, line);
    }
    return line;
}

int CCrystalTextBuffer::GetLineWithFlag(std::uint32_t flag) const
{
    for (int line = 0; line < GetLineCount(); ++line) {
        if (m_lines[line].flags & flag)
            return line;
    }
    return -1;
}

int CCrystalTextBuffer::FindNextBookmarkLine(int currentLine) const
{
    const int count = GetLineCount();
    for (int step = 1; step <= count; ++step) {
        const int line = (currentLine + step) % count;
        if (m_lines[line].flags & LF_BOOKMARKS)
            return line;
    }
    return -1;
}

int CCrystalTextBuffer::FindPrevBookmarkLine(int currentLine) const
{
    const int count = GetLineCount();
    for (int step = 1; step <= count; ++step) {
        const int line = ((currentLine - step) % count + count) % count;
        if (m_lines[line].flags & LF_BOOKMARKS)
            return line;
    }
    return -1;
}

// ---- Views ----

void CCrystalTextBuffer::AddView(CCrystalTextView* view)
{
    m_views.push_back(view);
}

void CCrystalTextBuffer::RemoveView(CCrystalTextView* view)
{
    // Takes out every entry of the view, should it have been added more than once.
    m_views.remove(view);
}

void CCrystalTextBuffer::UpdateViews(CCrystalTextView* source, const CUpdateContext* context, std::uint32_t flags,
                                     int line)
{
    // The source view is notified like the others. This walks the live list, so a view must not
    // remove itself from within UpdateView.
    for (CCrystalTextView* view : m_views)
        view->UpdateView(source, context, flags, line);
}

} // namespace korvane
