// The schematic window in front-panel mode: creation for a top module, painting from the frame buffer, and the
// mouse and key handling that hands presses, drags, releases and hovers to the modules' front panels.
#include "editor/CSchematicWnd.h"

#include "drawing/MouseMessage.h"
#include "editor/ToolboxWindow.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"
#include "runtime/EngineLock.h"

namespace korvane {

using graphics::Graphics;

CSchematicWnd::~CSchematicWnd()
{
    {
        // The actions delete the components and links they hold out of the design.
        CEngineLock lock;
        m_undoHistory.Clear();
    }
    if (m_toolbox)
        m_toolbox->SetSchematicWindow(nullptr);
    LeaveEngine();
}

void CSchematicWnd::LeaveEngine()
{
    if (CSynth* synth = m_modifier.GetSynth(); synth && synth->m_pEditorWnd == this) {
        synth->m_pEditorWnd = nullptr;
        synth->m_mouseCaptureHook = nullptr;
    }
}

SIZE CSchematicWnd::FrontPanelSize(CSynth& synth, CInstModule& top)
{
    const float zoom = synth.GetRootModule()->GetZoom();
    return {static_cast<int>(top.GetPanelWidth() * zoom), static_cast<int>(top.GetPanelHeight() * zoom)};
}

bool CSchematicWnd::CreateFrontPanel(CSynth& synth, CInstModule& top, std::uintptr_t nativeParent)
{
    const SIZE size = FrontPanelSize(synth, top);
    const RECT rect{0, 0, size.cx, size.cy};
    const bool created = nativeParent ? CreateInNativeParent(nativeParent, rect, WS_CHILD | WS_VISIBLE, 0, CS_DBLCLKS)
                                      : Create(nullptr, rect, WS_VISIBLE, 0, top.GetCaption(), CS_DBLCLKS);
    if (!created)
        return false;
    m_modifier.SetSynth(&synth);
    synth.m_pEditorWnd = this;
    synth.m_mouseCaptureHook = [this](bool capture) {
        if (capture)
            SetCapture();
        else
            ReleaseWindowCapture();
    };
    m_editingEnabled = 0;
    PlaceFrontPanel(synth, top);
    return true;
}

void CSchematicWnd::PlaceFrontPanel(CSynth& synth, CInstModule& top)
{
    CInstModule& root = *synth.GetRootModule();
    const float zoom = root.GetZoom();
    root.SetViewOrigin((top.GetPanelLeft() + static_cast<float>(top.m_x)) * zoom,
                       (top.GetPanelTop() + static_cast<float>(top.m_y)) * zoom);
}

void CSchematicWnd::OnDestroy()
{
    LeaveEngine();
    CWnd::OnDestroy();
}

// ---- Painting ----

void CSchematicWnd::RenderFrontPanel(CSynth& synth, Graphics& graphics, const graphics::RectF* area)
{
    synth.GetRootModule()->PaintSchematicAt(&graphics, {}, {}, true, area, false, GetEditorSettings().m_linksOnTop,
                                            false);
}

void CSchematicWnd::RenderView(Graphics& graphics, const RECT* rect)
{
    graphics.Clear(0xFFD8D8D8);
    CSynth* synth = m_modifier.GetSynth();
    if (!synth)
        return;
    if (!rect) {
        RenderFrontPanel(*synth, graphics);
        return;
    }
    float originX = 0.0f, originY = 0.0f;
    synth->GetRootModule()->GetViewOrigin(originX, originY);
    const graphics::RectF area{static_cast<float>(rect->left) + originX, static_cast<float>(rect->top) + originY,
                               static_cast<float>(rect->Width()), static_cast<float>(rect->Height())};
    RenderFrontPanel(*synth, graphics, &area);
}

void CSchematicWnd::PaintFrame(Graphics& target)
{
    const RECT client = GetClientRect();
    if (!m_frameBuffer || m_frameBuffer->GetWidth() != client.Width() || m_frameBuffer->GetHeight() != client.Height())
        m_frameBuffer = std::make_unique<graphics::Bitmap>(client.Width(), client.Height(),
                                                           graphics::PixelFormat::Format32bppPARGB);
    if (!m_frameBuffer->IsValid())
        return;
    {
        Graphics frame(*m_frameBuffer);
        RenderView(frame);
    }
    target.DrawImage(m_frameBuffer.get(), 0.0f, 0.0f);
}

void CSchematicWnd::OnPaint()
{
    CPaintDC dc(*this);
    // A control gesture paints its own changes at once; the picture stays as it is until the gesture ends.
    if (m_controlDrag && !m_forcePaint)
        return;
    m_forcePaint = 0;
    PaintFrame(dc.GetGraphics());
}

// ---- Mouse ----

float CSchematicWnd::ViewZoom(float& originX, float& originY) const
{
    originX = originY = 0.0f;
    CSynth* synth = m_modifier.GetSynth();
    if (!synth || !synth->m_pCurrentModule)
        return 1.0f;
    synth->m_pCurrentModule->GetViewOrigin(originX, originY);
    return synth->m_pCurrentModule->GetZoom();
}

CInstModule* CSchematicWnd::ModuleAt(POINT point)
{
    CSynth* synth = m_modifier.GetSynth();
    if (!synth || !synth->m_pCurrentModule)
        return nullptr;
    float originX = 0.0f, originY = 0.0f;
    const float zoom = ViewZoom(originX, originY);
    const int px = static_cast<int>(static_cast<float>(point.x) + originX);
    const int py = static_cast<int>(static_cast<float>(point.y) + originY);
    SchematicContainer& container = *synth->m_pCurrentModule->GetContainer();
    for (int i = container.GetComponentCount() - 1; i >= 0; --i) {
        CInstCustom* component = container.GetComponent(i);
        if (component->IsModule() && component->HitTest(px, py, zoom))
            return static_cast<CInstModule*>(component);
    }
    return nullptr;
}

CInstModule* CSchematicWnd::ControlAt(POINT point)
{
    CInstModule* module = ModuleAt(point);
    if (!module)
        return nullptr;
    float originX = 0.0f, originY = 0.0f;
    const float zoom = ViewZoom(originX, originY);
    const float px = static_cast<float>(point.x) + originX;
    const float py = static_cast<float>(point.y) + originY;
    const bool control = module->HitTestControl((px - zoom * static_cast<float>(module->m_x)) / zoom,
                                                (py - zoom * static_cast<float>(module->m_y)) / zoom);
    return control ? module : nullptr;
}

bool CSchematicWnd::Deliver(CInstCustom* target, int type, POINT point)
{
    if (!target)
        return false;
    float originX = 0.0f, originY = 0.0f;
    const float zoom = ViewZoom(originX, originY);
    const std::int32_t pixel[2] = {static_cast<std::int32_t>(static_cast<float>(point.x) + originX),
                                   static_cast<std::int32_t>(static_cast<float>(point.y) + originY)};
    // A graphics on the client area, for components that draw at once; what they draw shows when it ends.
    CClientDC dc(*this);
    MouseMessage message;
    message.m_pGraphics = &dc.GetGraphics();
    message.m_x = message.m_untransformedX = static_cast<float>(pixel[0]) / zoom;
    message.m_y = message.m_untransformedY = static_cast<float>(pixel[1]) / zoom;
    message.m_scale = zoom;
    message.m_pPixelPoint = pixel;
    message.m_type = type;
    target->OnMouse(message);
    return message.m_handled != 0;
}

void CSchematicWnd::StartControl(CInstModule* module, std::initializer_list<int> types, POINT point)
{
    if (!m_controlDrag)
        m_controlTarget = module;
    m_controlDrag = 1;
    for (int type : types)
        Deliver(m_controlTarget, type, point);
}

void CSchematicWnd::EndControl()
{
    m_controlDrag = 0;
    if (CSynth* synth = m_modifier.GetSynth())
        synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
}

void CSchematicWnd::OnLButtonDown(std::uint32_t, POINT point)
{
    m_buttonDown = 1;
    m_downPoint = m_lastPoint = point;
    if (CInstModule* module = ControlAt(point))
        StartControl(module, {MouseMessage::kLeftDown}, point);
}

void CSchematicWnd::OnLButtonDblClk(std::uint32_t, POINT point)
{
    m_lastPoint = point;
    if (CInstModule* module = ControlAt(point))
        StartControl(module, {MouseMessage::kLeftDown, MouseMessage::kLeftDoubleClick}, point);
}

void CSchematicWnd::OnRButtonDown(std::uint32_t, POINT point)
{
    m_lastPoint = point;
    if (CInstModule* module = ControlAt(point))
        StartControl(module, {MouseMessage::kRightDown}, point);
}

void CSchematicWnd::OnRButtonDblClk(std::uint32_t, POINT point)
{
    m_lastPoint = point;
    if (CInstModule* module = ControlAt(point))
        StartControl(module, {MouseMessage::kRightDown, MouseMessage::kRightDoubleClick}, point);
}

void CSchematicWnd::OnMouseMove(std::uint32_t, POINT point)
{
    m_lastPoint = point;
    if (m_controlDrag) {
        Deliver(m_controlTarget, MouseMessage::kMoveCaptured, point);
        return;
    }
    if (m_hoverValid && m_hoverComponent)
        Deliver(m_hoverComponent, MouseMessage::kMove, point);
    CInstModule* module = ModuleAt(point);
    if (!module) {
        m_hoverValid = 0;
        m_hoverComponent = nullptr;
        // A hovering panel component captured the mouse to see the pointer leave; it has left.
        ReleaseWindowCapture();
    } else if (module != m_hoverComponent) {
        Deliver(module, MouseMessage::kMove, point);
        m_hoverComponent = module;
        m_hoverValid = 1;
    }
}

void CSchematicWnd::ReleaseWindowCapture()
{
    if (WindowSystem* system = GetWindowSystem(); system && system->GetCapture() == this)
        system->ReleaseCapture();
}

void CSchematicWnd::OnLButtonUp(std::uint32_t, POINT point)
{
    ReleaseWindowCapture();
    m_buttonDown = 0;
    m_lastPoint = point;
    if (!m_controlDrag)
        return;
    m_controlDrag = 0;
    Deliver(m_controlTarget, MouseMessage::kLeftUpCaptured, point);
    Deliver(m_controlTarget, MouseMessage::kLeftUp, point);
    EndControl();
}

void CSchematicWnd::OnRButtonUp(std::uint32_t, POINT point)
{
    m_lastPoint = point;
    if (!m_controlDrag)
        return;
    Deliver(m_controlTarget, MouseMessage::kRightUp, point);
    CSynth* synth = m_modifier.GetSynth();
    if (!synth || !synth->m_pCaptureOwner)
        EndControl();
}

void CSchematicWnd::OnKillFocus(CWnd* newWindow)
{
    CWnd::OnKillFocus(newWindow);
    if (m_controlDrag) {
        Deliver(m_controlTarget, MouseMessage::kLeftUpCaptured, m_lastPoint);
        m_controlDrag = 0;
    }
    m_buttonDown = 0;
    ReleaseWindowCapture();
    m_forcePaint = 1;
}

// ---- Keys ----

void CSchematicWnd::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags)
{
    if (CSynth* synth = m_modifier.GetSynth())
        synth->OnKeyDown(static_cast<int>(key), static_cast<int>(repeat), static_cast<int>(flags));
}

void CSchematicWnd::OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags)
{
    if (CSynth* synth = m_modifier.GetSynth())
        synth->OnKeyUp(static_cast<int>(key), static_cast<int>(repeat), static_cast<int>(flags));
}

} // namespace korvane
