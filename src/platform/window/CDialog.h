#pragma once
// CDialog: a dialog window of our own, made from a dialog template (DialogTemplate.h): a caption, static texts,
// edits, buttons, check boxes, radio buttons, a list box and a progress bar with their control ids. Modal
// (DoModal runs a nested loop until EndDialog, or until the window the dialog belongs to goes; input to our other
// windows is dropped meanwhile, while they keep painting and their timers run) or modeless (Create). Return presses
// the default button (OK), Escape cancels, Tab and Shift+Tab move the focus between the controls that take it. When
// the dialog service holds a scripted answer for the template, it is applied as soon as the dialog is made.
#include "platform/window/CWnd.h"
#include "platform/window/DialogTemplate.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr std::uint32_t WM_INITDIALOG = 0x0110;

class CDialog : public CWnd {
public:
    explicit CDialog(int templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    const char* GetRuntimeClassName() const override { return "CDialog"; }

    // Runs the dialog modally: answers what EndDialog was given, or -1 when the template is missing, the window
    // cannot be made or the dialog ended because its owner went (ModalOwner).
    std::intptr_t DoModal();
    // Makes the dialog as a modeless window; false when the template is missing.
    using CWnd::Create;
    bool Create(CWnd* parent = nullptr);
    // Ends a modal dialog with the result; destroys a modeless one.
    void EndDialog(std::intptr_t result);

    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    // Checks the radio button id of the ids first to last and clears the others.
    void CheckRadioButton(int first, int last, int id);
    // The checked radio button of the ids first to last, or 0.
    int GetCheckedRadioButton(int first, int last) const;
    int GetTemplateId() const { return m_templateId; }

    bool PreTranslateMessage(MSG& message) override;

protected:
    // After the controls are made: true gives the focus to the first control that takes it.
    virtual bool OnInitDialog();
    // OK (IDOK, Return): ends with IDOK. Cancel (IDCANCEL, Escape, closing the window): ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    void OnPaint() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    bool MakeWindow(CWnd* parent, std::uint32_t style);
    std::unique_ptr<CWnd> MakeControl(const DialogTemplate::Control& control);
    // The controls that take the focus, in template order.
    std::vector<CWnd*> TabOrder() const;
    void MoveFocus(bool backwards);
    // The dialog service's scripted answer, if one waits: texts, checks, then the button presses.
    void ApplyScriptedAnswer();
    // The window belongs to this dialog (the dialog or one of its controls).
    bool Owns(const CWnd* window) const;
    // The window a modal dialog belongs to, which it does not outlive: the parent, else the application's main
    // window, else the top-level window that has the focus as the dialog opens; null when there is none.
    CWnd* ModalOwner() const;

    int m_templateId;
    CWnd* m_parentWindow;
    std::optional<DialogTemplate> m_template;
    std::vector<std::unique_ptr<CWnd>> m_controls;
    bool m_modal = false;
    bool m_ended = false;
    std::intptr_t m_result = -1;
};

} // namespace korvane
