/*
 * Builds a dialog from its template, runs it modal or modeless, and handles the keys and commands
 * that end it. MakeWindow serves both DoModal and Create: it makes the window and its controls,
 * sends WM_INITDIALOG, then applies a scripted answer. OK and Cancel commands reach OnOK and
 * OnCancel, which call EndDialog. That records the end in m_ended and m_result, and m_modal
 * decides whether the window is destroyed there or after DoModal's loop. Control objects can
 * outlive their windows, so code that walks m_controls checks IsCreated first.
 */
#include "platform/window/CDialog.h"

#include "platform/graphics/Graphics.h"
#include "platform/window/DialogControls.h"
#include "platform/window/DialogService.h"
#include "platform/window/EditControl.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

namespace {

// A null window is simply not a push button, since dynamic_cast passes null through;
// PreTranslateMessage relies on this when nothing has the focus.
bool IsPushButton(const CWnd* window)
{
    const auto* button = dynamic_cast<const CButton*>(window);
    return button && (button->GetButtonStyle() == BS_PUSHBUTTON || button->GetButtonStyle() == BS_DEFPUSHBUTTON);
}

} // namespace

CDialog::CDialog(int templateId, CWnd* parent) : m_templateId(templateId), m_parentWindow(parent) {}

CDialog::~CDialog()
{
    // Runs before the members are destroyed, so the control objects still exist while the dialog's
    // window goes.
    DestroyWindow();
}

std::unique_ptr<CWnd> CDialog::MakeControl(const DialogTemplate::Control& control)
{
    using Kind = DialogTemplate::Kind;
    std::unique_ptr<CWnd> window;
    std::uint32_t classStyle = 0;
    switch (control.kind) {
    case Kind::Text: window = std::make_unique<CStatic>(); break;
    case Kind::Edit: window = std::make_unique<CEdit>(); break;
    case Kind::PushButton:
    case Kind::DefaultButton:
    case Kind::CheckBox:
    case Kind::RadioButton: window = std::make_unique<CButton>(); break;
    case Kind::ListBox:
        window = std::make_unique<CListBox>();
        classStyle = CS_DBLCLKS;
        break;
    case Kind::Progress: window = std::make_unique<CProgressCtrl>(); break;
    }
    if (!window->Create(this, control.rect, control.style, control.id, {}, classStyle))
        return nullptr;
    // Through the control's own SetWindowText, so that an edit takes the text as its content.
    if (!control.text.empty())
        window->SetWindowText(control.text);
    return window;
}

bool CDialog::MakeWindow(CWnd* parent, std::uint32_t style)
{
    if (IsCreated())
        return false;
    m_template = DialogTemplate::Load(m_templateId);
    if (!m_template)
        return false;
    // Centred over the parent, or on the screen.
    WindowSystem& system = WindowSystem::Get();
    const SIZE screen = system.GetScreenSize();
    // The parent only places the dialog; the window itself is created without one, as a top-level
    // window. Over a parent 800 wide that starts at 100, a dialog 300 wide gets x = 100 + 250 =
    // 350.
    const RECT area = parent && system.IsAlive(parent) ? parent->GetWindowRect() : RECT{0, 0, screen.cx, screen.cy};
    const SIZE size = m_template->size;
    const int x = std::max(0, area.left + (area.Width() - size.cx) / 2);
    const int y = std::max(0, area.top + (area.Height() - size.cy) / 2);
    // Reset for each making, as one object can be shown again. The -1 stays as the result when the
    // dialog goes without an EndDialog.
    m_ended = false;
    m_result = -1;
    if (!CWnd::Create(nullptr, {x, y, x + size.cx, y + size.cy}, style, 0, m_template->caption))
        return false;
    m_controls.clear();
    // m_controls keeps the template's order, which TabOrder follows. A control that cannot be
    // created is left out and the dialog still opens.
    for (const DialogTemplate::Control& control : m_template->controls)
        if (auto window = MakeControl(control))
            m_controls.push_back(std::move(window));
    if (SendMessage(WM_INITDIALOG)) {
        const std::vector<CWnd*> order = TabOrder();
        if (!order.empty())
            order.front()->SetFocus();
    }
    ApplyScriptedAnswer();
    // An OnInitDialog or a scripted press that ended the dialog has already destroyed the window.
    // That still counts as success, and DoModal then returns the result without running a loop.
    return IsCreated() || m_ended;
}

void CDialog::ApplyScriptedAnswer()
{
    std::optional<DialogAnswer> answer = GetDialogService().TakeDialogAnswer(m_templateId);
    if (!answer)
        return;
    for (const auto& [id, text] : answer->texts)
        SetDlgItemText(id, text);
    for (const auto& [id, check] : answer->checks)
        CheckDlgButton(id, check);
    // Presses go to the dialog as commands, not to the button, so an id needs no control behind
    // it. Each press may end the dialog: given IDOK and then another id, the second is not sent
    // once OnOK has ended it.
    for (int id : answer->buttons) {
        if (m_ended || !IsCreated())
            return;
        SendMessage(WM_COMMAND, MAKELONG(id, BN_CLICKED));
    }
}

CWnd* CDialog::ModalOwner() const
{
    WindowSystem& system = WindowSystem::Get();
    if (m_parentWindow && system.IsAlive(m_parentWindow))
        return m_parentWindow;
    if (CWnd* main = system.GetMainWindow())
        return main;
    CWnd* owner = system.GetFocus();
    while (owner && owner->GetParent())
        owner = owner->GetParent();
    return owner;
}

std::intptr_t CDialog::DoModal()
{
    // Asked before the dialog exists, since afterwards the focus could already be inside the
    // dialog.
    CWnd* const owner = ModalOwner();
    if (!MakeWindow(m_parentWindow, WS_VISIBLE))
        return -1;
    if (m_ended) {
        DestroyWindow();
        m_controls.clear();
        return m_result;
    }
    WindowSystem& system = *GetWindowSystem();
    // Our other windows are disabled meanwhile: they take no input, their painting and timers go on.
    std::vector<CWnd*> disabled;
    // Only windows found enabled are recorded, so one that an outer dialog has disabled stays
    // disabled when this one ends.
    for (CWnd* window : system.Windows())
        if (!window->GetParent() && window != this && window->IsWindowEnabled()) {
            window->EnableWindow(false);
            disabled.push_back(window);
        }
    m_modal = true;
    // Besides EndDialog, the loop stops when the dialog's window was destroyed directly or the
    // owner has gone; without an owner that last test is skipped.
    system.RunModalLoop([&] { return m_ended || !system.IsAlive(this) || (owner && !system.IsAlive(owner)); });
    m_modal = false;
    for (CWnd* window : disabled)
        if (system.IsAlive(window))
            window->EnableWindow(true);
    DestroyWindow();
    m_controls.clear();
    if (m_parentWindow && system.IsAlive(m_parentWindow))
        m_parentWindow->SetFocus();
    return m_result;
}

bool CDialog::Create(CWnd* parent)
{
    m_parentWindow = parent;
    return MakeWindow(parent, WS_VISIBLE);
}

// m_modal is set only around DoModal's loop, so an end that comes while MakeWindow is still
// running destroys the window at once.
void CDialog::EndDialog(std::intptr_t result)
{
    m_result = result;
    m_ended = true;
    // The control objects stay until the dialog is made again or goes: the end may come from one of their
    // handlers.
    if (!m_modal)
        DestroyWindow();
}

bool CDialog::Owns(const CWnd* window) const
{
    for (const CWnd* w = window; w; w = w->GetParent())
        if (w == this)
            return true;
    return false;
}

CWnd* CDialog::GetDlgItem(int id) const
{
    for (const auto& control : m_controls)
        if (control->IsCreated() && control->GetDlgCtrlID() == id)
            return control.get();
    return nullptr;
}

void CDialog::SetDlgItemText(int id, const std::string& text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

std::string CDialog::GetDlgItemText(int id) const
{
    const CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::string();
}

void CDialog::CheckDlgButton(int id, int check)
{
    if (CWnd* item = GetDlgItem(id))
        item->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

int CDialog::IsDlgButtonChecked(int id) const
{
    CWnd* item = GetDlgItem(id);
    return item ? static_cast<int>(item->SendMessage(BM_GETCHECK)) : BST_UNCHECKED;
}

// The range is inclusive, ids without a control are passed over, and an id outside the range
// leaves every button in it clear.
void CDialog::CheckRadioButton(int first, int last, int id)
{
    for (int each = first; each <= last; ++each)
        CheckDlgButton(each, each == id ? BST_CHECKED : BST_UNCHECKED);
}

int CDialog::GetCheckedRadioButton(int first, int last) const
{
    for (int each = first; each <= last; ++each)
        if (IsDlgButtonChecked(each) == BST_CHECKED)
            return each;
    return 0;
}

std::vector<CWnd*> CDialog::TabOrder() const
{
    std::vector<CWnd*> order;
    for (const auto& control : m_controls)
        if (control->IsCreated() && (control->GetStyle() & WS_TABSTOP) && control->IsWindowVisible())
            order.push_back(control.get());
    return order;
}

void CDialog::MoveFocus(bool backwards)
{
    const std::vector<CWnd*> order = TabOrder();
    if (order.empty())
        return;
    const auto count = static_cast<int>(order.size());
    const auto current = std::find(order.begin(), order.end(), GetWindowSystem()->GetFocus());
    // With three controls and the focus on the first, backwards gives (0 + 2) % 3 = 2, the last.
    // When the focus is on none of them, the start value makes forwards land on the first and
    // backwards on the last.
    int index = current == order.end() ? (backwards ? 0 : -1) : static_cast<int>(current - order.begin());
    index = (index + (backwards ? count - 1 : 1)) % count;
    order[static_cast<std::size_t>(index)]->SetFocus();
}

bool CDialog::PreTranslateMessage(MSG& message)
{
    if (message.message != WM_KEYDOWN || !Owns(message.hwnd))
        return false;
    WindowSystem& system = *GetWindowSystem();
    CWnd* focus = system.GetFocus();
    switch (message.wParam) {
    case VK_ESCAPE: SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED)); break;
    case VK_TAB: MoveFocus(system.Input().IsKeyDown(VK_SHIFT)); break;
    case VK_RETURN: {
        const auto* edit = dynamic_cast<const CEdit*>(focus);
        if (edit && edit->IsMultiLine())
            return false;
        // A focused push button takes Return ahead of the default one. In the search, style bits
        // alone do not prove a button, as other control classes can use the same bits, so the cast
        // confirms it.
        CWnd* button = IsPushButton(focus) ? focus : nullptr;
        for (const auto& control : m_controls)
            if (!button && control->IsCreated() && (control->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
                dynamic_cast<CButton*>(control.get()))
                button = control.get();
        if (button)
            button->SendMessage(BM_CLICK);
        else
            SendMessage(WM_COMMAND, MAKELONG(IDOK, BN_CLICKED));
        break;
    }
    default: return false;
    }
    // The key is the dialog's: the characters it typed go with it.
    system.DropCharacters(message.hwnd);
    return true;
}

bool CDialog::OnInitDialog()
{
    return true;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint()
{
    CPaintDC dc(*this);
    graphics::SolidBrush face(0xFFF0F0F0);
    const RECT client = GetClientRect();
    dc.GetGraphics().FillRectangle(&face, 0, 0, static_cast<float>(client.Width()),
                                   static_cast<float>(client.Height()));
}

bool CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    // A command from TranslateAccelerator carries 1 in the high word, so it is not taken for a
    // click and cannot end the dialog here.
    if (HIWORD(wParam) != BN_CLICKED)
        return false;
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return true;
    case IDCANCEL: OnCancel(); return true;
    default: return false;
    }
}

LRESULT CDialog::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog() ? 1 : 0;
    // Closing goes through OnCancel instead of the base handling, so an override that does not
    // call EndDialog keeps the dialog open.
    case WM_CLOSE: OnCancel(); return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace korvane
