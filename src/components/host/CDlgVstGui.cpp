/*
 * Shows a plug-in's own editor inside a dialog window. The window is created at the first Show,
 * its initialisation opens the editor, and a timer then gives the plug-in idle time and picks up
 * display changes. Hiding keeps window, editor and timer alive; only destruction closes them. The
 * open flag pairs each open with a single close, whichever path gets there first.
 */
#include "components/host/CDlgVstGui.h"

#include "components/host/CInstVstPlugin.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

namespace {
constexpr std::uintptr_t kIdleTimer = 1;
} // namespace

CDlgVstGui::CDlgVstGui(CInstVstPlugin* owner) : CDialog(kTemplateId), m_owner(owner) {}

CDlgVstGui::~CDlgVstGui()
{
    if (IsCreated())
        DestroyWindow();
    // Does nothing if destroying the window has already closed the editor.
    CloseEditor();
}

bool CDlgVstGui::Show()
{
    if (!WindowSystem::Current())
        return false;
    if (!IsCreated() && !Create(nullptr))
        return false;
    ShowWindow(true);
    UpdateWindow();
    if (!m_snapshot)
        TakeSnapshot();
    return true;
}

void CDlgVstGui::Hide()
{
    if (IsCreated())
        ShowWindow(false);
}

void CDlgVstGui::Repaint()
{
    if (IsCreated()) {
        Invalidate();
        UpdateWindow();
    }
}

void CDlgVstGui::TakeSnapshot()
{
    if (!IsCreated())
        return;
    // Lets waiting paint messages run so that the picture shows the drawn editor. Other handlers
    // may run inside this call too.
    if (WindowSystem* system = WindowSystem::Current(); system && system->IsWindowThread())
        system->PumpMessages();
    m_snapshot = Snapshot();
}

bool CDlgVstGui::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetTimer(kIdleTimer, kIdleMs);
    CVstPluginHost* host = m_owner ? m_owner->GetHost() : nullptr;
    if (!host || !(host->GetEffect()->flags & vst::effFlagsHasEditor))
        return true;
    // Set before the open call, so that messages arriving during it already find the editor open.
    m_editorOpen = true;
    host->Dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(GetNativeWindow()));
    host->Dispatch(vst::effEditTop);
    vst::ERect* rect = nullptr;
    host->Dispatch(vst::effEditGetRect, 0, 0, &rect);
    // Without a usable rectangle the dialog keeps its template size.
    if (rect && rect->right > rect->left && rect->bottom > rect->top) {
        m_editorWidth = rect->right - rect->left;
        m_editorHeight = rect->bottom - rect->top;
        const SIZE screen = GetWindowSystem()->GetScreenSize();
        // A 600 wide editor on a 1920 wide screen starts at 660; one wider than the screen starts
        // at 0, keeping its left edge visible.
        const int left = std::max(0, (screen.cx - m_editorWidth) / 2);
        const int top = std::max(0, (screen.cy - m_editorHeight) / 2);
        MoveWindow(RECT{left, top, left + m_editorWidth, top + m_editorHeight});
    }
    return true;
}

void CDlgVstGui::CloseEditor()
{
    if (!m_editorOpen)
        return;
    // Cleared first, so that a call coming back in during the dispatch cannot close twice.
    m_editorOpen = false;
    if (CVstPluginHost* host = m_owner ? m_owner->GetHost() : nullptr)
        host->Dispatch(vst::effEditClose);
}

void CDlgVstGui::OnDestroy()
{
    KillTimer(kIdleTimer);
    CloseEditor();
    CDialog::OnDestroy();
}

bool CDlgVstGui::OnEraseBkgnd()
{
    // Claiming the background as erased leaves the painting to the editor and avoids flicker.
    return m_editorOpen ? true : CDialog::OnEraseBkgnd();
}

void CDlgVstGui::OnTimer(std::uintptr_t id)
{
    if (id != kIdleTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (CVstPluginHost* host = m_owner ? m_owner->GetHost() : nullptr; host && m_editorOpen)
        host->Dispatch(vst::effEditIdle);
    if (m_owner && m_owner->TakeDisplayChange())
        Repaint();
}

} // namespace korvane
