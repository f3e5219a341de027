// The schematic window's life: construction and destruction, creation in editor mode, the engine link, and the
// handlers of creation, destruction, size, focus, timers and commands; the CPU-meter timer and the toolbox.
#include "editor/CSchematicWnd.h"

#include "editor/DragImage.h"
#include "editor/ToolboxWindow.h"
#include "engine/AsioHost.h"
#include "engine/CDXLMain.h"
#include "engine/CSynth.h"
#include "engine/EditorEnvironment.h"
#include "engine/MidiDeviceTable.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "runtime/EngineLock.h"
#include "runtime/PluginMode.h"
#include "platform/window/WindowSystem.h"

#include <utility>

namespace korvane {

CSchematicWnd* g_currentSchematicWnd = nullptr;
CWnd* g_previousFocusWnd = nullptr;

namespace {

constexpr int kToolTipDisplayMs = 10000;

} // namespace

CSchematicWnd::CSchematicWnd()
    : m_modifier(this), m_connectorHoverBox(this), m_dropTargetBox(this), m_toolTip(this)
{
    m_toolTip.m_displayTime = kToolTipDisplayMs;
}

CSchematicWnd::~CSchematicWnd()
{
    LetGoOfEngine();
    SetToolbox(nullptr);
    if (g_currentSchematicWnd == this)
        g_currentSchematicWnd = nullptr;
    if (g_previousFocusWnd == this)
        g_previousFocusWnd = nullptr;
}

void CSchematicWnd::LetGoOfEngine()
{
    CSynth* synth = m_modifier.GetSynth();
    {
        CEngineLock lock;
        if (synth)
            CDXLMain::ClearActiveSynth(synth);
        // The actions delete the components and links they hold out of the design.
        m_undoHistory.Clear();
    }
    LeaveEngine();
    if (synth)
        m_modifier.SetSynth(nullptr);
}

bool CSchematicWnd::CreateEditor(CSynth& synth, CWnd& parent, const RECT& rect, int id)
{
    if (!Create(&parent, rect, WS_CHILD | WS_VISIBLE, id, "Window name", CS_DBLCLKS))
        return false;
    m_modifier.SetSynth(&synth);
    JoinEngine(synth);
    m_editingEnabled = 1;
    if (CInstModule* shown = synth.m_pCurrentModule) {
        float originX = 0.0f, originY = 0.0f;
        shown->GetViewOrigin(originX, originY);
        shown->GetContainer()->AttachToWindow(this, shown->GetZoom(), originX, originY);
    }
    SizeBuffers(rect.Width(), rect.Height());
    Repaint();
    return true;
}

void CSchematicWnd::JoinEngine(CSynth& synth)
{
    CEngineLock lock;
    synth.SetEditorWindow(this);
    synth.m_mouseCaptureHook = [this](bool capture) {
        if (capture)
            SetCapture();
        else
            ReleaseWindowCapture();
    };
}

void CSchematicWnd::LeaveEngine()
{
    // Under the lock: a tick under it on another thread has ended, or starts without the window.
    CEngineLock lock;
    if (CSynth* synth = m_modifier.GetSynth(); synth && synth->m_pEditorWnd == this) {
        synth->SetEditorWindow(nullptr);
        synth->m_mouseCaptureHook = nullptr;
    }
}

void CSchematicWnd::ReleaseWindowCapture()
{
    if (WindowSystem* system = GetWindowSystem(); system && system->GetCapture() == this)
        system->ReleaseCapture();
}

// ---- The CPU-meter timer: on one window at most, following the focus, never inside a plug-in host ----

void CSchematicWnd::StartCpuTimer()
{
    if (PluginMode || m_cpuTimerId)
        return;
    m_cpuTimerId = SetTimer(kCpuTimer, kCpuTimerMs);
}

void CSchematicWnd::StopCpuTimer()
{
    if (m_cpuTimerId)
        KillTimer(kCpuTimer);
    m_cpuTimerId = 0;
}

int CSchematicWnd::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    m_toolTip.CreateFor();
    // The first window takes the meter; later ones get it with the focus.
    if (!g_currentSchematicWnd) {
        StartCpuTimer();
        g_currentSchematicWnd = this;
    }
    return 0;
}

void CSchematicWnd::OnDestroy()
{
    m_toolTip.DestroyTip();
    StopCpuTimer();
    // The window may be a host's child that goes with the host's window while this object stays.
    if (g_currentSchematicWnd == this)
        g_currentSchematicWnd = nullptr;
    if (g_previousFocusWnd == this)
        g_previousFocusWnd = nullptr;
    LeaveEngine();
    CWnd::OnDestroy();
}

void CSchematicWnd::OnSize(std::uint32_t type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    SizeBuffers(cx, cy);
    m_modifier.Redraw(false);
}

void CSchematicWnd::SizeBuffers(int cx, int cy)
{
    m_frameBuffer.Resize(cx, cy);
    if (IsFrontPanelMode())
        m_layerBuffer.Resize(0, 0);
    else
        m_layerBuffer.Resize(cx, cy);
}

void CSchematicWnd::OnSetFocus(CWnd* oldWindow)
{
    if (g_currentSchematicWnd != this) {
        if (!g_currentSchematicWnd) {
            StartCpuTimer();
        } else if (!PluginMode) {
            g_currentSchematicWnd->StopCpuTimer();
            StartCpuTimer();
        }
        g_currentSchematicWnd = this;
    }
    if (oldWindow != g_previousFocusWnd) {
        g_previousFocusWnd = oldWindow;
        CWnd::OnSetFocus(oldWindow);
        if (CSynth* synth = m_modifier.GetSynth()) {
            CDXLMain::SetActiveSynth(synth);
            SetActiveAsioSynth(synth);
            ReopenMidiDevices(synth);
        }
    }
    RedrawToolbox();
}

void CSchematicWnd::OnTimer(std::uintptr_t id)
{
    if (id == kCpuTimer) {
        KillTimer(kCpuTimer);
        if (CSynth* synth = m_modifier.GetSynth()) {
            ShowCpuLoad(synth->m_cpuLoad.load());
            // The meter's beat is the editor's look at a stream that stops by itself (its server went away).
            EditorEnvironment* environment = synth->GetEnvironment();
            if (environment && CDXLMain::GetActiveSynth() == synth && !CDXLMain::GetErrorMessage().empty())
                environment->SoundStopped();
        }
        SetTimer(kCpuTimer, kCpuTimerMs);
    } else {
        KillAutoLinkTimer();
        AutoLinkTimerStep(id);
    }
    CWnd::OnTimer(id);
}

bool CSchematicWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(LOWORD(wParam));
    if (HIWORD(wParam) == EN_CHANGE && id >= kFirstEditId && id <= kLastEditId) {
        m_modifier.OnChangeEdit(id);
        return true;
    }
    if (HIWORD(wParam) == 0 && (OnLinkCommand(id) || RunStackingCommand(id)))
        return true;
    return CWnd::OnCommand(wParam, lParam);
}

// ---- The toolbox ----

void CSchematicWnd::SetToolbox(ToolboxWindow* toolbox)
{
    if (m_toolbox == toolbox)
        return;
    ToolboxWindow* previous = std::exchange(m_toolbox, toolbox);
    if (previous && previous->GetSchematicWindow() == this)
        previous->SetSchematicWindow(nullptr);
    if (toolbox && toolbox->GetSchematicWindow() != this)
        toolbox->SetSchematicWindow(this);
}

void CSchematicWnd::RedrawToolbox()
{
    if (m_toolbox && m_toolbox->IsCreated())
        m_toolbox->Invalidate();
}

} // namespace korvane
