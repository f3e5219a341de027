#pragma once
// CCrystalTextView: shows the lines of a text buffer with a cursor, a selection, bookmarks and mouse selection.
// It is a plain child window that finds its buffer through an overridable lookup, and it can also paint without a
// window: its measurements then use a paint rectangle the caller sets, and PaintLines draws the visible lines into
// any device context (the code text drawn on the schematic). The drawing of a line's text is its own overridable
// operation (DrawLineText), through which the code views draw their colour runs.
//
// Keys and menus reach it as command ids (OnCommand); cursor movements come in pairs, the second extending the
// selection.
#include "components/code/CCrystalTextBuffer.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/window/Accelerators.h"
#include "platform/window/CWnd.h"
#include "platform/window/DragDrop.h"
#include "platform/window/ScrollBar.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

using graphics::COLORREF;
using graphics::DeviceContext;
using graphics::LOGFONT;

// Command ids of the text view.
constexpr int ID_EDIT_CHAR_LEFT = 37100;
constexpr int ID_EDIT_EXT_CHAR_LEFT = 37101;
constexpr int ID_EDIT_CHAR_RIGHT = 37102;
constexpr int ID_EDIT_EXT_CHAR_RIGHT = 37103;
constexpr int ID_EDIT_WORD_LEFT = 37104;
constexpr int ID_EDIT_EXT_WORD_LEFT = 37105;
constexpr int ID_EDIT_WORD_RIGHT = 37106;
constexpr int ID_EDIT_EXT_WORD_RIGHT = 37107;
constexpr int ID_EDIT_LINE_UP = 37108;
constexpr int ID_EDIT_EXT_LINE_UP = 37109;
constexpr int ID_EDIT_LINE_DOWN = 37110;
constexpr int ID_EDIT_EXT_LINE_DOWN = 37111;
constexpr int ID_EDIT_SCROLL_UP = 37112;
constexpr int ID_EDIT_SCROLL_DOWN = 37113;
constexpr int ID_EDIT_PAGE_UP = 37114;
constexpr int ID_EDIT_EXT_PAGE_UP = 37115;
constexpr int ID_EDIT_PAGE_DOWN = 37116;
constexpr int ID_EDIT_EXT_PAGE_DOWN = 37117;
constexpr int ID_EDIT_LINE_END = 37118;
constexpr int ID_EDIT_EXT_LINE_END = 37119;
constexpr int ID_EDIT_HOME = 37120;
constexpr int ID_EDIT_EXT_HOME = 37121;
constexpr int ID_EDIT_TEXT_BEGIN = 37122;
constexpr int ID_EDIT_EXT_TEXT_BEGIN = 37123;
constexpr int ID_EDIT_TEXT_END = 37124;
constexpr int ID_EDIT_EXT_TEXT_END = 37125;
constexpr int ID_EDIT_TOGGLE_BOOKMARK0 = 37200;
constexpr int ID_EDIT_GO_BOOKMARK0 = 37210;
constexpr int ID_EDIT_CLEAR_BOOKMARKS = 37220;
constexpr int ID_EDIT_TOGGLE_BOOKMARK = 37223;
constexpr int ID_EDIT_GOTO_NEXT_BOOKMARK = 37224;
constexpr int ID_EDIT_GOTO_PREV_BOOKMARK = 37225;
constexpr int ID_EDIT_CLEAR_ALL_BOOKMARKS = 37226;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_EDIT_REPLACE = 57641;
constexpr int ID_EDIT_SELECT_ALL = 57642;

// Colour classes of the view's colour table.
constexpr int COLORINDEX_WHITESPACE = 0;
constexpr int COLORINDEX_BKGND = 1;
constexpr int COLORINDEX_NORMALTEXT = 2;
constexpr int COLORINDEX_SELMARGIN = 3;
constexpr int COLORINDEX_SELBKGND = 4;
constexpr int COLORINDEX_SELTEXT = 5;

class CCrystalTextView : public CWnd {
public:
    CCrystalTextView();
    ~CCrystalTextView() override;

    const char* GetRuntimeClassName() const override { return "CCrystalTextView"; }

    // ---- Buffer ----
    // Leaves the previous buffer and joins the given one, or the lookup's.
    void AttachToBuffer(CCrystalTextBuffer* buffer = nullptr);
    void DetachFromBuffer();
    virtual CCrystalTextBuffer* LocateTextBuffer();
    CCrystalTextBuffer* GetBuffer() const { return m_pTextBuffer; }
    // Top line and scroll 0, tab size 4, caches cleared, cursor, anchor and selection at (0, 0).
    virtual void ResetView();

    // ---- Text access (through the buffer; an empty view without one) ----
    virtual int GetLineCount();
    virtual int GetLineLength(int line);
    virtual int GetLineActualLength(int line);
    virtual std::string GetLineChars(int line);
    virtual std::uint32_t GetLineFlags(int line);
    virtual std::string GetText(CPoint start, CPoint end);
    std::string GetSelectedText();

    // ---- Fonts and measures ----
    void SetFont(const LOGFONT& font);
    const LOGFONT& GetFont() const { return m_lfBaseFont; }
    int GetLineHeight();
    int GetCharWidth();
    int GetTabSize() const { return m_tabSize; }
    void SetTabSize(int size) { m_tabSize = size; }
    int GetMarginWidth() const { return m_selMargin ? 4 : 1; }
    void SetSelectionMargin(bool margin) { m_selMargin = margin; }
    // The lines and characters that fit the paint area: the client rectangle, or without a window the paint
    // rectangle.
    int GetScreenLines();
    int GetScreenChars();
    void SetPaintRect(const RECT& rect) { m_paintRect = rect; }
    // The client rectangle less the scroll bars shown, or without a window the paint rectangle.
    RECT GetPaintArea() const;
    // The longest line's displayed length.
    int GetMaxLineLength();
    // Each scroll bar shows while the lines or the columns do not fit, with the view's range, page and position.
    void RecalcScrollBars();
    CScrollBar& GetVertScrollBar() { return m_vertBar; }
    CScrollBar& GetHorzScrollBar() { return m_horzBar; }
    // The scroll bar shown at the client point, or null.
    CWnd* ScrollBarAt(POINT point);

    // ---- Drawing ----
    // Draws every visible line from the top line into the rectangle of the context, one line bitmap at a time.
    void PaintLines(DeviceContext& dc, const RECT& rect, bool releaseBitmap);
    virtual COLORREF GetColor(int colorIndex);
    virtual bool GetItalic(int colorIndex) { return colorIndex < 0; }
    virtual bool GetBold(int colorIndex) { return colorIndex < 0; }
    // The line's text from the origin, which it advances; default: the whole line in the normal-text colour.
    virtual void DrawLineText(DeviceContext& dc, POINT& origin, const RECT& clip, int line);

    // ---- Cursor and selection ----
    CPoint GetCursorPos() const { return m_cursorPos; }
    void SetCursorPos(CPoint pos);
    CPoint GetAnchor() const { return m_anchor; }
    void SetAnchor(CPoint pos) { m_anchor = pos; }
    void GetSelection(CPoint& start, CPoint& end) const;
    void SetSelection(CPoint start, CPoint end);
    bool IsSelection() const { return !(m_selStart == m_selEnd); }
    int GetTopLine() const { return m_topLine; }
    int GetOffsetChar() const { return m_offsetChar; }
    void ScrollToLine(int line);
    // The first visible display column (at least 0).
    void ScrollToChar(int column);
    void EnsureVisible(CPoint pos);
    bool IsFocused() const { return m_focused; }
    void SetFocused(bool focused) { m_focused = focused; }

    // ---- Commands ----
    // Runs a command id; false when the view does not handle it.
    virtual bool ExecuteCommand(int id);
    // Whether a command is enabled now (movement commands always are).
    virtual bool IsCommandEnabled(int id);
    // The status texts: "DOS", "UNIX" or "MAC" (empty without a buffer), and "Ln %d, Col %d".
    std::string GetStatusCrlf();
    std::string GetStatusPosition();

    // ---- Mouse (client pixels; flags MK_SHIFT, MK_CONTROL) ----
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnMouseMove(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnLButtonDblClk(std::uint32_t flags, POINT point) override;
    void OnRButtonDown(std::uint32_t flags, POINT point) override;
    // The text position nearest to a client point (a click lands on the nearest character boundary).
    CPoint ClientToText(POINT point);
    // While this view is the source of a drag: the dragged selection, kept up to date by the buffer's changes.
    bool IsDraggingText() const { return m_draggingText; }
    void GetDraggedText(CPoint& start, CPoint& end) const
    {
        start = m_draggedTextBegin;
        end = m_draggedTextEnd;
    }

    // ---- Notifications ----
    // From the buffer: every change, with what it did to positions.
    virtual void UpdateView(CCrystalTextView* source, const CUpdateContext* context, std::uint32_t flags, int line);
    // After every recorded edit group that this view started.
    virtual void OnTextEdited(int action, const std::string& text);

protected:
    // ---- Window (CCrystalTextViewWindow.cpp) ----
    int OnCreate() override;
    void OnDestroy() override;
    bool OnEraseBkgnd() override;
    void OnPaint() override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    bool PreTranslateMessage(MSG& message) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(std::uintptr_t id) override;
    // The margin cursor in the margin, the arrow over the selection, the I-beam elsewhere.
    bool OnSetCursor(CWnd* window, std::uint32_t hitTest, std::uint32_t message) override;
    void OnSize(std::uint32_t type, int cx, int cy) override;
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
    // The scroll bars' messages: a scroll code and, while the thumb moves, its position.
    void OnVScroll(int code, int position);
    void OnHScroll(int code, int position);

    // Clipboard text.
    virtual bool TextInClipboard();
    virtual bool PutToClipboard(const std::string& text);
    virtual bool GetFromClipboard(std::string& text);

    // Character and display-column conversions of a line.
    int CalculateActualOffset(int line, int charIndex);
    int ApproxActualOffset(int line, int offset);
    // Draws the characters [index, index + count) of the line from the origin, expanding tabs and drawing the
    // selected piece in the selection colours while focused; advances the origin.
    void DrawLineHelper(DeviceContext& dc, POINT& origin, const RECT& clip, int colorIndex, const std::string& chars,
                        int index, int count, CPoint textPos);
    void MoveCursor(CPoint pos, bool select, bool keepIdeal = false);
    void UpdateCaret();
    // Where the caret shows: the cursor while focused.
    virtual bool GetCaretTextPos(CPoint& pos);
    void InvalidateLines(int first, int last);
    CPoint WordToLeft(CPoint pos);
    CPoint WordToRight(CPoint pos);
    void SelectAll();
    bool IsInsideSelection(CPoint pos) const { return IsSelection() && !(pos < m_selStart) && pos < m_selEnd; }

    // ---- Dragging the selection ----
    // Drags the selected text to wherever it is dropped; the whole drag is one undo step.
    void StartTextDrag();
    // The effects this view's drags offer: a text view's text is copied.
    virtual std::uint32_t GetDragEffects() { return DROPEFFECT_COPY; }
    // After a drag from this view ended with the effect.
    virtual void OnDragSourceEnded(std::uint32_t /*effect*/) {}

    CCrystalTextBuffer* m_pTextBuffer = nullptr;
    int m_tabSize = 4;
    bool m_selMargin = true;
    LOGFONT m_lfBaseFont;
    int m_lineHeight = -1;
    int m_charWidth = -1;
    std::vector<int> m_actualLengths;
    CPoint m_cursorPos;
    CPoint m_anchor;
    CPoint m_selStart;
    CPoint m_selEnd;
    int m_idealCharPos = 0;
    int m_topLine = 0;
    int m_offsetChar = 0;
    bool m_focused = false;
    std::unique_ptr<graphics::Bitmap> m_lineBitmap;
    RECT m_paintRect;
    // Mouse selection.
    bool m_mouseSelecting = false;
    bool m_wordSelection = false;
    bool m_lineSelection = false;
    bool m_dragPending = false;
    bool m_draggingText = false;
    // Gone with the view: a drag that outlives its source (deleted while the drag ran) touches nothing of it.
    std::shared_ptr<int> m_lifeToken = std::make_shared<int>(0);
    CPoint m_draggedTextBegin;
    CPoint m_draggedTextEnd;
    CPoint m_wordStart;
    CPoint m_wordEnd;
    bool m_bookmarkExist = false;
    // The code editor's keys (resource 22901), loaded when the window is created.
    HACCEL m_accel;
    CScrollBar m_vertBar;
    CScrollBar m_horzBar;

private:
    void MeasureFont();
};

} // namespace korvane
