#pragma once
// CInPlaceEdit: a single-line edit window laid over the thing being edited. It takes the focus and the mouse
// capture, and ends itself on Return, Tab (reported as tab pressed), Escape (which first puts back the text it had
// when it got the focus), loss of the focus or a left click outside it (reported as clicked outside). At its end it
// reads its text and tells its owner (OnEditEnded, in a derived class), then sends its parent one WM_NOTIFY (its
// window, its control id, code 1) and destroys its window; each of the two happens once per window, whatever
// combination of keys, focus loss and clicks ends it. Every change of the text before the end goes to the owner
// too (OnEditChanged). The wheel and the right button do nothing while it edits.
//
// Cut, copy and paste: the commands 0xE123, 0xE122 and 0xE125 arriving through the accelerator table 128 become
// cut, copy and paste. The program carries no such table, so those keys reach the edit control, which cuts, copies
// and pastes on Ctrl+X, Ctrl+C and Ctrl+V itself.
#include "platform/window/Accelerators.h"
#include "platform/window/EditControl.h"

#include <cstdint>
#include <string>

namespace korvane {

// The code of the end notification.
constexpr std::uint32_t IPE_ENDEDIT = 1;
// The accelerator table the edit loads, and the commands it takes from it.
constexpr int kInPlaceEditAccelerators = 128;
constexpr std::uint16_t ID_EDIT_COPY_COMMAND = 0xE122;
constexpr std::uint16_t ID_EDIT_CUT_COMMAND = 0xE123;
constexpr std::uint16_t ID_EDIT_PASTE_COMMAND = 0xE125;

class CInPlaceEdit : public CEdit {
public:
    CInPlaceEdit() = default;
    // Destroys an open window without telling anyone.
    ~CInPlaceEdit() override;

    const char* GetRuntimeClassName() const override { return "CInPlaceEdit"; }

    // Ends the editing: nothing without a window; the owner and the parent are told once per window; the window
    // goes away.
    virtual void EndEdit(bool tabPressed, bool clickedOutside);
    // The end has been handed to the owner (until the window is created again).
    bool HasEnded() const { return m_ended != 0; }

    // The font of the client height in the face; bold for style 1, italic for style 2, else normal.
    void SetFont(const std::string& face, int style);
    // COLORREF (0x00BBGGRR).
    void SetBackColour(std::uint32_t colour) { m_backColour = colour; }
    std::uint32_t GetBackColour() const { return m_backColour; }
    const std::string& GetTextBefore() const { return m_textBefore; }
    bool HasAccelerators() const { return m_accelerators != nullptr; }

    bool PreTranslateMessage(MSG& message) override;

    std::uint32_t m_textColour = 0x000000;

protected:
    int OnCreate() override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnRButtonDown(std::uint32_t, POINT) override {}
    bool OnMouseWheel(std::uint32_t, int, POINT) override { return true; }
    void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
    void OnChar(std::uint32_t codePoint, std::uint32_t repeat, std::uint32_t flags) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnCtlColor(EditColours& colours) override;
    // Destroys the window without telling anyone (the owner is going away).
    void CloseUnreported();
    // The owner's side: every change of the text while editing, and the end (text when the edit got the focus,
    // final text, the two flags).
    virtual void OnEditChanged(const std::string&) {}
    virtual void OnEditEnded(const std::string&, const std::string&, bool, bool) {}
    void OnTextChanged() override;

private:
    void Close();

    HACCEL m_accelerators;
    std::uint8_t m_notified = 0;
    std::uint8_t m_ended = 0;
    std::uint32_t m_backColour = 0xFFFFFF;
    std::string m_textBefore;
    // Set while the window is being destroyed: what that sets off ends nothing more.
    bool m_closing = false;
};

} // namespace korvane
