// The Module GUI's panel geometry: the panel rectangle kept inside the module's body, the edges that stick to it,
// and resizing.
#include "components/gui/CInstModuleGui.h"

#include "engine/CSynth.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"

#include <algorithm>
#include <cmath>

namespace korvane {

CInstModuleGui::Margins CInstModuleGui::MarginsOf(bool margin) const
{
    return margin ? Margins{3.0f, 1.0f, 1.0f} : Margins{1.0f, 0.0f, -1.0f};
}

void CInstModuleGui::ClampToModule(bool margin)
{
    const Margins m = MarginsOf(margin);
    const float W = static_cast<float>(m_view.m_moduleWidth);
    const float H = static_cast<float>(m_view.m_moduleHeight);
    float& x = m_view.m_panelX;
    float& y = m_view.m_panelY;
    float& w = m_view.m_panelWidth;
    float& h = m_view.m_panelHeight;

    const float left = std::max(m.left, x);
    const float top = std::max(m.bottom, y);
    w -= left - x;
    h -= top - y;
    x = std::min(W - w - m.right, left);
    y = std::min(H - h - m.bottom, top);
    w = std::min(W - x - m.right, w);
    h = std::min(H - y - m.bottom, h);
    if (w < 1.0f)
        w = 1.0f;
    if (h < 1.0f)
        h = 1.0f;
}

void CInstModuleGui::NotifyViewChanged()
{
    CSynth* synth = GetSynth();
    if (!synth || !synth->m_initialised)
        return;
    m_outputs[0]->L2R_ViewAreaChanged(NewUniqueId());
    m_outputs[1]->L2R_TriggerId(NewUniqueId());
    m_outputs[2]->L2R_TriggerId(NewUniqueId());
}

void CInstModuleGui::SetPanelRect(float x, float y, float width, float height, bool recomputeEdges)
{
    // std::round takes halves away from zero.
    m_view.m_panelX = std::round(x);
    m_view.m_panelY = std::round(y);
    m_view.m_panelWidth = std::round(width);
    m_view.m_panelHeight = std::round(height);
    const bool margin = HasFrameMargin();
    ClampToModule(margin);
    ClampToModule(margin);
    if (!recomputeEdges)
        return;

    const Margins m = MarginsOf(margin);
    const float W = static_cast<float>(m_view.m_moduleWidth);
    const float H = static_cast<float>(m_view.m_moduleHeight);
    const auto edge = [this](std::uint8_t bit, bool sticks) {
        m_view.m_edgeFlags = sticks ? (m_view.m_edgeFlags | bit) : (m_view.m_edgeFlags & ~bit);
    };
    edge(GuiObjectPayload::kLeft, m_view.m_panelX == (margin ? 1.0f : -1.0f));
    edge(GuiObjectPayload::kTop, m_view.m_panelY == m.bottom);
    edge(GuiObjectPayload::kRight, m_view.m_panelX + m_view.m_panelWidth == W - m.right);
    edge(GuiObjectPayload::kBottom, m_view.m_panelY + m_view.m_panelHeight == H - m.bottom);
    NotifyViewChanged();
}

void CInstModuleGui::UpdateLayout()
{
    const bool margin = HasFrameMargin();
    const Margins m = MarginsOf(margin);
    if (m_view.m_edgeFlags & GuiObjectPayload::kRight)
        m_view.m_panelWidth = static_cast<float>(m_view.m_moduleWidth) - m_view.m_panelX - m.right;
    if (m_view.m_edgeFlags & GuiObjectPayload::kBottom)
        m_view.m_panelHeight = static_cast<float>(m_view.m_moduleHeight) - m_view.m_panelY - m.bottom;
    ClampToModule(margin);
    NotifyViewChanged();
}

void CInstModuleGui::ResizePanel(float width, float height)
{
    m_view.m_moduleWidth += static_cast<int>(width - m_view.m_panelWidth);
    m_view.m_moduleHeight += static_cast<int>(height - m_view.m_panelHeight);
    m_view.m_panelWidth = width;
    m_view.m_panelHeight = height;
    if (m_pParent && m_pParent->GetShownPanel() == this)
        m_pParent->RedrawPanel();
    else
        UpdateLayout();
}

} // namespace korvane
