/*
 * Shows an export's progress in a window whose bar is driven by the engine's counter; cancelling
 * and closing both detach the bar before the window goes.
 */
#include "vst/CProgressDlg.h"

#include "engine/CSynth.h"
#include "model/persistence/ProgressCounter.h"

namespace korvane {

CProgressDlg::CProgressDlg(CSynth* synth) : CDialog(kTemplate), m_pSynth(synth)
{
}

bool CProgressDlg::Show(const std::string& text)
{
    // Stored before Create, because OnInitDialog runs during the creation and reads it.
    m_text = text;
    return Create(nullptr);
}

bool CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kText, m_text);
    if (m_pSynth && m_pSynth->m_pProgress)
        m_pSynth->m_pProgress->AttachBar(GetDlgItem(kBar));
    return true;
}

void CProgressDlg::OnCancel()
{
    if (m_pSynth && m_pSynth->m_pProgress) {
        m_pSynth->m_pProgress->Cancel();
        m_pSynth->m_pProgress->AttachBar(nullptr);
    }
    CDialog::OnCancel();
}

void CProgressDlg::Close()
{
    if (m_pSynth && m_pSynth->m_pProgress)
        m_pSynth->m_pProgress->AttachBar(nullptr);
    if (IsCreated())
        DestroyWindow();
}

} // namespace korvane
