/*
 * A trigger at input 1 pulls the page text first, then creates, shows and fills the window in that
 * order. The result of Create is not looked at: when no window could be made, ShowWindow does
 * nothing and SetText reports it.
 */
#include "components/gui/CInstDHtmlDialog.h"

#include "model/connectors/InputConnector.h"
#include "platform/MessageBox.h"
#include "platform/window/DialogService.h"

namespace korvane {

namespace {

const ComponentNames kNames{"DHtml Dialog", "Displays a DHtml dialog using specified HTML"};

} // namespace

bool CKVDHtmlDialog::Create()
{
    if (!m_window)
        m_window = GetDialogService().OpenHtmlWindow();
    return m_window != nullptr;
}

void CKVDHtmlDialog::ShowWindow()
{
    if (m_window)
        m_window->Show();
}

void CKVDHtmlDialog::SetText(const std::string& text)
{
    // A missing window and a failed write take the same path below, so the message appears in both
    // cases and the pointer is null afterwards.
    if (m_window && m_window->SetText(text))
        return;
    // A window that went away (its helper ended) is made anew at the next showing.
    m_window.reset();
    ShowMessage("CKVDHtmlDialog::SetText> pDoc==NULL");
}

CInstDHtmlDialog::CInstDHtmlDialog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

void CInstDHtmlDialog::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 1 || GetInputCount() < 1)
        return;
    const std::string text = m_inputs[0]->R2L_GetString(NewUniqueId());
    m_dialog.Create();
    m_dialog.ShowWindow();
    m_dialog.SetText(text);
}

} // namespace korvane
