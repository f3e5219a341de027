/*
 * Funnels keys, focus loss and clicks outside the window into EndEdit, which reports the result
 * and then calls Close. Taking the focus records the text that Escape restores and takes the mouse
 * capture, without which outside clicks would not arrive here. m_ended and m_notified keep each
 * report to one per window, and m_closing turns away the calls that destroying the window sets
 * off.
 */
#include "platform/window/CInPlaceEdit.h"

#include "platform/window/WindowSystem.h"

namespace korvane {

// Closing here, while this class's overrides still exist, lets CloseUnreported silence the
// reports; ~CWnd would come too late for that.
CInPlaceEdit::~CInPlaceEdit()
{
    CloseUnreported();
}

int CInPlaceEdit::OnCreate()
{
    if (CEdit::OnCreate() == -1)
        return -1;
    // Cleared at each creation, because one object can open a new window after its last one
    // closed.
    m_notified = 0;
    m_ended = 0;
    const RECT client = GetClientRect();
    CEdit::SetFont("Arial", client.Height(), 0);
    SetRect(client);
    m_accelerators = LoadAccelerators(kInPlaceEditAccelerators);
    return 0;
}

void CInPlaceEdit::SetFont(const std::string& face, int style)
{
    CEdit::SetFont(face, GetClientRect().Height(), style == 1 || style == 2 ? style : 0);
}

bool CInPlaceEdit::OnCtlColor(EditColours& colours)
{
    colours.back = m_backColour;
    colours.text = m_textColour;
    return true;
}

bool CInPlaceEdit::PreTranslateMessage(MSG& message)
{
    if (m_accelerators && (message.message == WM_KEYDOWN || message.message == WM_CHAR))
        return TranslateAccelerator(this, m_accelerators, message);
    return CEdit::PreTranslateMessage(message);
}

bool CInPlaceEdit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word alone names the command: 0x0001E123 and 0xE123 both cut.
    switch (LOWORD(wParam)) {
    case ID_EDIT_CUT_COMMAND: SendMessage(WM_CUT); return true;
    case ID_EDIT_COPY_COMMAND: SendMessage(WM_COPY); return true;
    case ID_EDIT_PASTE_COMMAND: SendMessage(WM_PASTE); return true;
    default: return CEdit::OnCommand(wParam, lParam);
    }
}

void CInPlaceEdit::OnSetFocus(CWnd* oldWindow)
{
    CEdit::OnSetFocus(oldWindow);
    m_textBefore = GetWindowText();
    SetCapture();
}

void CInPlaceEdit::OnKillFocus(CWnd* newWindow)
{
    CEdit::OnKillFocus(newWindow);
    EndEdit(false, false);
}

void CInPlaceEdit::OnLButtonDown(std::uint32_t flags, POINT point)
{
    if (!GetClientRect().Contains(point)) {
        EndEdit(false, true);
        return;
    }
    CEdit::OnLButtonDown(flags, point);
}

void CInPlaceEdit::OnLButtonUp(std::uint32_t flags, POINT point)
{
    CEdit::OnLButtonUp(flags, point);
    // The edit keeps the capture, so that a later click outside reaches it.
    if (IsCreated())
        SetCapture();
}

void CInPlaceEdit::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags)
{
    switch (key) {
    case VK_RETURN:
    case VK_TAB: EndEdit(key == VK_TAB, false); return;
    case VK_ESCAPE:
        // Put back before EndEdit reads the final text, so the owner is handed the old text and no
        // separate sign of a cancel.
        SetWindowText(m_textBefore);
        EndEdit(false, false);
        return;
    default: CEdit::OnKeyDown(key, repeat, flags); return;
    }
}

void CInPlaceEdit::OnChar(std::uint32_t codePoint, std::uint32_t repeat, std::uint32_t flags)
{
    if (codePoint == '\r' || codePoint == '\t' || codePoint == 0x1B) {
        if (WindowSystem* system = GetWindowSystem(); system && system->GetCapture() == this)
            system->ReleaseCapture();
        return;
    }
    CEdit::OnChar(codePoint, repeat, flags);
}

void CInPlaceEdit::OnTextChanged()
{
    if (!m_ended)
        OnEditChanged(GetWindowText());
}

void CInPlaceEdit::EndEdit(bool tabPressed, bool clickedOutside)
{
    if (!IsCreated() || m_closing)
        return;
    if (m_ended == 0) {
        // Set before the owner is called: if OnEditEnded takes the focus away, the nested EndEdit
        // skips this block, notifies the parent and closes, and the outer call then stops at the
        // check below.
        m_ended = 1;
        const std::string text = GetWindowText();
        OnEditEnded(m_textBefore, text, tabPressed, clickedOutside);
        // What the owner did may have ended the window already.
        if (!IsCreated() || m_closing)
            return;
    }
    if (m_notified == 0) {
        m_notified = 1;
        // Lives on the stack, so the parent may use it only while SendMessage runs.
        NMHDR header;
        header.hwndFrom = this;
        header.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID());
        header.code = IPE_ENDEDIT;
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    Close();
}

void CInPlaceEdit::CloseUnreported()
{
    if (!IsCreated() || m_closing)
        return;
    m_notified = m_ended = 1;
    Close();
}

void CInPlaceEdit::Close()
{
    m_closing = true;
    WindowSystem* system = GetWindowSystem();
    CWnd* parent = GetParent();
    // Read before DestroyWindow, which clears m_system and may move the focus.
    const bool hadFocus = system->GetFocus() == this;
    if (system->GetCapture() == this)
        system->ReleaseCapture();
    DestroyWindow();
    // The window under the edit takes the keys again.
    if (hadFocus && parent && system->IsAlive(parent) && !system->GetFocus())
        parent->SetFocus();
    m_closing = false;
}

} // namespace korvane
