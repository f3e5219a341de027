#pragma once
// CEdit: the edit control, single-line or multi-line (ES_MULTILINE), drawn by us: caret, selection with the mouse
// and Shift, automatic scrolling that keeps the caret in view, a format rectangle, cut, copy and paste through the
// clipboard (Ctrl+X, C, V and the WM_CUT, WM_COPY, WM_PASTE messages). Before painting it asks its parent for
// colours (WM_CTLCOLOREDIT with an EditColours record; a parent that does not answer lets the edit answer itself
// through OnCtlColor). Every change of the text sends the parent WM_COMMAND with EN_CHANGE in the high word and
// the control id in the low word; losing the focus sends EN_KILLFOCUS the same way. A multi-line edit keeps line breaks as "\r\n", as its text is read back.
#include "platform/window/CWnd.h"

#include <string>

namespace korvane {

// The notification an edit sends its parent when it loses the focus (EN_CHANGE is with the window messages).
constexpr std::uint32_t EN_KILLFOCUS = 0x0200;

constexpr std::uint32_t ES_MULTILINE = 0x0004;
constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;

// Colours as COLORREF (0x00BBGGRR).
struct EditColours {
    std::uint32_t text = 0x000000;
    std::uint32_t back = 0xFFFFFF;
};

class CEdit : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CEdit"; }

    void SetWindowText(const std::string& text) override;
    // Byte offsets into the text; end -1 selects to the end. The caret goes to the end of the selection.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::string& text);
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    // Face, height in pixels, style 1 bold, 2 italic, otherwise regular.
    void SetFont(const std::string& face, int height, int style = 0);
    // The rectangle the text is laid out in (client pixels); the client rectangle until set.
    void SetRect(const RECT& rect);
    RECT GetRect() const;
    // How far the text is scrolled: pixels to the left, lines up.
    int GetScrollX() const { return m_scrollX; }
    int GetFirstVisibleLine() const { return m_firstLine; }
    bool IsMultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }

    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The colours when the parent did not give them (the reflected colour query). True when set.
    virtual bool OnCtlColor(EditColours& colours);
    // Every change of the text, before the parent hears of it (the reflected change notification).
    virtual void OnTextChanged() {}

    void OnPaint() override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnMouseMove(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
    void OnChar(std::uint32_t codePoint, std::uint32_t repeat, std::uint32_t flags) override;

private:
    struct Line {
        int start;
        int end; // without the line break
    };
    std::vector<Line> Lines() const;
    int LineOf(int position) const;
    float TextWidth(const std::string& text) const;
    float LineHeight() const;
    // Caret position in client pixels (top of the line).
    POINT PositionPoint(int position) const;
    int PositionAt(POINT point) const;
    int Previous(int position) const;
    int Next(int position) const;
    void MoveCaret(int position, bool extend);
    void ScrollToCaret();
    void Changed();

    std::string m_face = "Arial";
    int m_height = 13;
    int m_fontStyle = 0;
    RECT m_format;
    bool m_formatSet = false;
    int m_anchor = 0;
    int m_caret = 0;
    int m_scrollX = 0;
    int m_firstLine = 0;
    bool m_focused = false;
    bool m_selecting = false;
};

} // namespace korvane
