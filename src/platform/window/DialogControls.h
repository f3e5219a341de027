#pragma once
// The controls of our dialogs, drawn by us: static text, buttons (push, check box, radio), the list box and the
// progress bar. Each tells its parent what the user did with WM_COMMAND: the control id in the low word, the
// notification code in the high word, the control in lParam.
#include "platform/graphics/GraphicsTypes.h"
#include "platform/window/CWnd.h"

#include <string>
#include <vector>

namespace korvane {

namespace graphics {
class Graphics;
}

// Button styles (the low bits of the style) and check states.
constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr std::uint32_t BS_TYPEMASK = 0xF;
// The first control of a group (radio buttons check one of their group).
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

constexpr std::uint32_t BM_GETCHECK = 0x00F0;
constexpr std::uint32_t BM_SETCHECK = 0x00F1;
constexpr std::uint32_t BM_CLICK = 0x00F5;

// List box messages (LB_GETTEXT's lParam is a std::string* to fill) and notifications.
constexpr std::uint32_t LB_ADDSTRING = 0x0180; // lParam: const char*
constexpr std::uint32_t LB_RESETCONTENT = 0x0184;
constexpr std::uint32_t LB_SETCURSEL = 0x0186;
constexpr std::uint32_t LB_GETCURSEL = 0x0188;
constexpr std::uint32_t LB_GETTEXT = 0x0189;
constexpr std::uint32_t LB_GETCOUNT = 0x018B;
constexpr LRESULT LB_ERR = -1;
constexpr std::uint32_t LBN_SELCHANGE = 1;
constexpr std::uint32_t LBN_DBLCLK = 2;

constexpr std::uint32_t PBM_GETRANGE = 0x0407; // wParam: nonzero for the low end
constexpr std::uint32_t PBM_GETPOS = 0x0408;

// The colours of our controls: face, text, edges and the highlight of a focused or selected item.
constexpr graphics::ARGB kControlFace = 0xFFF0F0F0;
constexpr graphics::ARGB kControlInk = 0xFF202020;
constexpr graphics::ARGB kControlEdge = 0xFF808080;
constexpr graphics::ARGB kControlHighlight = 0xFF3A78C8;

// The text in the controls' font, vertically centred in the box, from its left or centred.
void DrawControlLabel(graphics::Graphics& g, const std::string& text, const graphics::RectF& box,
                      graphics::ARGB colour, bool centred = false);
// The height the text takes in the controls' font, wrapped at the width as DrawControlLabel and CStatic wrap it.
float MeasureControlLabel(const std::string& text, float width);

// Text, left aligned and wrapped in the control's rectangle.
class CStatic : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CStatic"; }
    void SetWindowText(const std::string& text) override;

protected:
    void OnPaint() override;
};

class CButton : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CButton"; }
    std::uint32_t GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
    int GetCheck() const { return m_check; }
    void SetCheck(int check);
    // What a click does: a check box toggles, a radio button checks itself and clears the rest of its group; then
    // the parent hears BN_CLICKED.
    void Click();
    void SetWindowText(const std::string& text) override;
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;

private:
    // The radio buttons of this one's group, this one included.
    std::vector<CButton*> RadioGroup();

    int m_check = BST_UNCHECKED;
    bool m_pressed = false;
    bool m_focused = false;
};

class CListBox : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CListBox"; }
    int AddString(const std::string& text);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // -1: none.
    int GetCurSel() const { return m_selected; }
    // Selects the line (-1: none) and scrolls it into view; answers LB_ERR for a line that does not exist.
    int SetCurSel(int index);
    std::string GetText(int index) const;
    int GetTopIndex() const { return m_top; }
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnLButtonDblClk(std::uint32_t flags, POINT point) override;
    bool OnMouseWheel(std::uint32_t flags, int delta, POINT screenPoint) override;
    void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;

private:
    int VisibleLines() const;
    void Select(int index, bool notify);

    std::vector<std::string> m_items;
    int m_selected = -1;
    int m_top = 0;
    bool m_focused = false;
};

class CProgressCtrl : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CProgressCtrl"; }
    void SetRange32(int lower, int upper);
    void SetPos(int position);
    int GetPos() const { return m_pos; }
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
};

// Tells the control's parent about the control: WM_COMMAND with the id and the code.
void NotifyParent(CWnd& control, std::uint32_t code);

} // namespace korvane
