// The schematic window in front-panel mode: creation for a top module, and the mouse handling that hands presses,
// drags, releases and hovers to the modules' front panels.
#include "editor/CSchematicWnd.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

using graphics::Graphics;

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
    JoinEngine(synth);
    m_editingEnabled = 0;
    SizeBuffers(size.cx, size.cy);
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

// ---- Painting ----

void CSchematicWnd::RenderFrontPanel(CSynth& synth, Graphics& graphics, const graphics::RectF* area)
{
    synth.GetRootModule()->PaintSchematicAt(&graphics, {}, {}, true, area, false, GetEditorSettings().m_linksOnTop,
                                            false);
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
        m_controlTarget = ComponentHandle(module);
    m_controlDrag = 1;
    for (int type : types)
        Deliver(m_controlTarget.GetComponent(), type, point);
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
        Deliver(m_controlTarget.GetComponent(), MouseMessage::kMoveCaptured, point);
        return;
    }
    if (m_hoverValid && !m_hoverComponent.IsNull())
        Deliver(m_hoverComponent.GetComponent(), MouseMessage::kMove, point);
    CInstModule* module = ModuleAt(point);
    if (!module) {
        m_hoverValid = 0;
        m_hoverComponent = ComponentHandle();
        // A hovering panel component captured the mouse to see the pointer leave; it has left.
        ReleaseWindowCapture();
    } else if (module != m_hoverComponent.GetComponent()) {
        Deliver(module, MouseMessage::kMove, point);
        m_hoverComponent = ComponentHandle(module);
        m_hoverValid = 1;
    }
}

void CSchematicWnd::OnLButtonUp(std::uint32_t, POINT point)
{
    ReleaseWindowCapture();
    m_buttonDown = 0;
    m_lastPoint = point;
    if (!m_controlDrag)
        return;
    m_controlDrag = 0;
    Deliver(m_controlTarget.GetComponent(), MouseMessage::kLeftUpCaptured, point);
    Deliver(m_controlTarget.GetComponent(), MouseMessage::kLeftUp, point);
    EndControl();
}

void CSchematicWnd::OnRButtonUp(std::uint32_t, POINT point)
{
    m_lastPoint = point;
    if (!m_controlDrag)
        return;
    Deliver(m_controlTarget.GetComponent(), MouseMessage::kRightUp, point);
    CSynth* synth = m_modifier.GetSynth();
    if (!synth || !synth->m_pCaptureOwner)
        EndControl();
}

void CSchematicWnd::OnKillFocus(CWnd* newWindow)
{
    CWnd::OnKillFocus(newWindow);
    if (m_controlDrag) {
        Deliver(m_controlTarget.GetComponent(), MouseMessage::kLeftUpCaptured, m_lastPoint);
        m_controlDrag = 0;
    }
    m_buttonDown = 0;
    ReleaseWindowCapture();
    m_forcePaint = 1;
}

} // namespace korvane
