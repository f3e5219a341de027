#pragma once
// CCrystalTextBuffer: the text behind the code editors' views. An array of lines (breaks are not stored), an undo
// history grouped into user-level steps, the line-end style, a modified flag measured against the saved undo
// position, line bookmarks and the list of attached views, which hear of every change.
//
// Every change goes through two primitives (insert text at a position, delete a range); the recorded insert and
// delete wrap them with undo recording. A carriage return, with or without a following line feed, breaks a line;
// a lone line feed stays inside its line.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace korvane {

class CCrystalTextView;

// A text position: character x in line y.
struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

inline bool operator<(const CPoint& a, const CPoint& b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// What a change did, for the views to move their positions with it.
class CUpdateContext {
public:
    virtual ~CUpdateContext() = default;
    virtual void RecalcPoint(CPoint& point) const = 0;
};

// Update codes of the change notification.
constexpr std::uint32_t UPDATE_HORZRANGE = 0x0001;
constexpr std::uint32_t UPDATE_VERTRANGE = 0x0002;
constexpr std::uint32_t UPDATE_SINGLELINE = 0x0100;
constexpr std::uint32_t UPDATE_FLAGSONLY = 0x0200;
constexpr std::uint32_t UPDATE_RESET = 0x1000;

// Line-end styles.
constexpr int CRLF_STYLE_DOS = 0;
constexpr int CRLF_STYLE_UNIX = 1;
constexpr int CRLF_STYLE_MAC = 2;

// Line flags: the numbered bookmarks 0 to 9 in bits 0 to 9, and the plain bookmark.
constexpr std::uint32_t LF_BOOKMARK_FIRST = 0x00000001;
constexpr std::uint32_t LF_BOOKMARKS = 0x00080000;
constexpr std::uint32_t LF_BOOKMARK(int n)
{
    return LF_BOOKMARK_FIRST << n;
}

// Action codes of the undo records.
constexpr int CE_ACTION_PASTE = 1;
constexpr int CE_ACTION_DELSEL = 2;
constexpr int CE_ACTION_CUT = 3;
constexpr int CE_ACTION_TYPING = 4;
constexpr int CE_ACTION_BACKSPACE = 5;
constexpr int CE_ACTION_INDENT = 6;
constexpr int CE_ACTION_DRAGDROP = 7;
constexpr int CE_ACTION_DELETE = 9;
constexpr int CE_ACTION_AUTOINDENT = 10;

class CCrystalTextBuffer {
public:
    static constexpr int kUndoLimit = 1024;
    // Undo record flags.
    static constexpr std::uint32_t UNDO_INSERT = 0x0001;
    static constexpr std::uint32_t UNDO_BEGINGROUP = 0x0100;

    struct LineInfo {
        std::string text;
        std::uint32_t flags = 0;
    };

    struct UndoRecord {
        std::uint32_t flags = 0;
        CPoint start;
        CPoint end;
        int action = 0;
        std::string text;
    };

    CCrystalTextBuffer() = default;
    ~CCrystalTextBuffer();
    CCrystalTextBuffer(const CCrystalTextBuffer&) = delete;
    CCrystalTextBuffer& operator=(const CCrystalTextBuffer&) = delete;

    // One empty line, the style, nothing modified, an empty history; every view resets.
    bool InitNew(int crlfStyle = CRLF_STYLE_DOS);
    void FreeAll();
    bool IsInitialised() const { return m_initialised; }
    // Replaces the whole text (no undo record), with DOS line ends.
    void SetText(CCrystalTextView* source, const std::string& text);
    // Every line joined with "\r\n".
    std::string GetWholeText() const;
    // The characters between the positions, lines joined by the break (null: "\r\n").
    std::string GetText(int startLine, int startChar, int endLine, int endChar, const char* crlf = nullptr) const;

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    int GetLineLength(int line) const;
    const std::string& GetLineChars(int line) const;
    std::uint32_t GetLineFlags(int line) const;
    void AppendLine(const std::string& text, int at = -1);

    bool GetReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }
    // The current undo position becomes the unmodified one.
    void MarkSaved();
    int GetCRLFMode() const { return m_crlfMode; }
    void SetCRLFMode(int mode) { m_crlfMode = mode; }

    // Primitives: false (and nothing changes) while read-only.
    bool InternalInsertText(CCrystalTextView* source, int line, int pos, const std::string& text, int& endLine,
                            int& endChar);
    bool InternalDeleteText(CCrystalTextView* source, int startLine, int startChar, int endLine, int endChar);
    // Recorded changes.
    bool InsertText(CCrystalTextView* source, int line, int pos, const std::string& text, int& endLine, int& endChar,
                    int action);
    bool DeleteText(CCrystalTextView* source, int startLine, int startChar, int endLine, int endChar, int action);

    void BeginUndoGroup(bool merge = false);
    void FlushUndoGroup(CCrystalTextView* source);
    bool CanUndo() const { return m_undoPosition > 0; }
    bool CanRedo() const { return m_undoPosition < static_cast<int>(m_undo.size()); }
    // The cursor position after the step; raise CInvalidArgException when there is nothing to undo or redo.
    CPoint Undo();
    CPoint Redo();
    int GetUndoPosition() const { return m_undoPosition; }
    const std::vector<UndoRecord>& GetUndoRecords() const { return m_undo; }
    // Descriptions of actions come from resources the program does not carry: always empty.
    std::string GetActionDescription(int action) const;

    // Sets or clears a one-bit flag on a line (-1: the line that has it); with removeFromPrevious the flag first
    // leaves the line that had it. Answers the line, or -1.
    int SetLineFlag(int line, std::uint32_t flag, bool set, bool removeFromPrevious = true);
    int GetLineWithFlag(std::uint32_t flag) const;
    int FindNextBookmarkLine(int currentLine) const;
    int FindPrevBookmarkLine(int currentLine) const;

    void AddView(CCrystalTextView* view);
    void RemoveView(CCrystalTextView* view);
    void UpdateViews(CCrystalTextView* source, const CUpdateContext* context, std::uint32_t flags, int line = -1);

private:
    void CheckLine(int line) const;
    void AddUndoRecord(bool insert, CPoint start, CPoint end, const std::string& text, int action);

    bool m_initialised = false;
    bool m_readOnly = false;
    bool m_modified = false;
    int m_crlfMode = CRLF_STYLE_DOS;
    int m_undoLimit = kUndoLimit;
    std::vector<LineInfo> m_lines;
    std::vector<UndoRecord> m_undo;
    int m_undoPosition = 0;
    int m_syncPosition = 0;
    bool m_undoGroup = false;
    bool m_undoBeginGroup = false;
    std::list<CCrystalTextView*> m_views;
};

} // namespace korvane
