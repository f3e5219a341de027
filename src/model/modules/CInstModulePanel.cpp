// The module's shown panel as the editor and the panel components reach it: mouse messages, hit tests, cursors and
// the panel rectangle.
#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ModulePanelGui.h"

namespace korvane {

namespace {

// Inside the shown panel's rectangle, edges included.
bool InPanel(ModulePanelGui& panel, float x, float y)
{
    return panel.GetPanelLeft() <= x && x <= panel.GetPanelLeft() + panel.GetPanelWidth() &&
           panel.GetPanelTop() <= y && y <= panel.GetPanelTop() + panel.GetPanelHeight();
}

} // namespace

void CInstModule::OnMouse(MouseMessage& message)
{
    if (!m_pShownPanel)
        return;
    // Only presses and double clicks register this module with the engine, and only while the
    // panel handles the message. The pointer is reset after every message, so nothing may rely on
    // it later.
    const bool press = message.m_type == MouseMessage::kLeftDown || message.m_type == MouseMessage::kRightDown ||
                       message.m_type == MouseMessage::kLeftDoubleClick ||
                       message.m_type == MouseMessage::kRightDoubleClick;
    if (press && m_pSynth)
        m_pSynth->m_pMouseModule = this;
    m_pShownPanel->GetPanelComponent()->OnMouse(message);
    if (m_pSynth)
        m_pSynth->m_pMouseModule = nullptr;
}

bool CInstModule::HitTestControl(float x, float y)
{
    if (!m_pShownPanel || !InPanel(*m_pShownPanel, x, y))
        return false;
    // The point arrives relative to the module and is passed on relative to the panel: with the
    // panel's left at 2, x 5 becomes 3.
    return m_pShownPanel->HitTest(x - m_pShownPanel->GetPanelLeft(), y - m_pShownPanel->GetPanelTop());
}

bool CInstModule::QueryShownPanel()
{
    return m_pShownPanel && m_pShownPanel->HoldsMouseCapture();
}

bool CInstModule::HitTestPanel(float x, float y)
{
    // The coordinates go on unshifted and without the rectangle test that HitTestControl makes.
    return m_pShownPanel && m_pShownPanel->GetPanelComponent()->HitTestPanel(x, y);
}

int CInstModule::GetEditAreaAt(float px, float py)
{
    if (!m_pShownPanel)
        return 0;
    // Converts view coordinates to module units. At zoom 10 with the module at x 4, px 75 gives
    // (75 - 40) / 10 = 3.5. Without a parent the zoom counts as 1.
    const float z = m_pParent ? m_pParent->GetZoom() : 1.0f;
    const float x = (px - z * static_cast<float>(m_x)) / z;
    const float y = (py - z * static_cast<float>(m_y)) / z;
    if (!InPanel(*m_pShownPanel, x, y))
        return 0;
    const int cursor =
        m_pShownPanel->GetMouseCursor(x - m_pShownPanel->GetPanelLeft(), y - m_pShownPanel->GetPanelTop());
    // A result of 0 covers no panel, a point outside it and a panel that reports no cursor, so
    // callers cannot tell these apart.
    return cursor == -1 ? 0 : cursor;
}

float CInstModule::GetPanelLeft()
{
    return m_pShownPanel ? m_pShownPanel->GetPanelLeft() : 0.0f;
}

float CInstModule::GetPanelTop()
{
    return m_pShownPanel ? m_pShownPanel->GetPanelTop() : 0.0f;
}

float CInstModule::GetPanelWidth()
{
    return m_pShownPanel ? m_pShownPanel->GetPanelWidth() : 0.0f;
}

float CInstModule::GetPanelHeight()
{
    return m_pShownPanel ? m_pShownPanel->GetPanelHeight() : 0.0f;
}

void CInstModule::SetPanelRect(float x, float y, float width, float height)
{
    if (m_pShownPanel)
        m_pShownPanel->SetPanelRect(x, y, width, height, true);
}

bool CInstModule::GetPanelStateBit(int edge)
{
    // Each edge has one bit: flags of 4 answer true for edge 2 only. The range check keeps the
    // shift within 0 to 3.
    return m_pShownPanel && edge >= 0 && edge <= 3 && (m_pShownPanel->GetEdgeFlags() >> edge) & 1;
}

void CInstModule::RedrawPanel()
{
    if (m_pShownPanel)
        m_pShownPanel->UpdateLayout();
    // The connectors are laid out even when no panel is shown, so callers can use this after
    // closing one.
    LayoutConnectors();
}

bool CInstModule::IsPanelFree()
{
    // A module without a panel counts as free.
    return !m_pShownPanel || m_pShownPanel->HasFrameMargin();
}

} // namespace korvane
