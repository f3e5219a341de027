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

namespace {

// Keeps one axis of the panel between low and high, at least one unit long. A position below low cuts the part
// hanging over; a size larger than the room is cut to it; the rest moves in from the high side. An edge that
// follows the high side spans from the position to it. One pass settles: a second changes nothing, whatever values
// a damaged stream held (each max and min puts its constant first, so that NaN falls back to it).
void ClampAxis(float& position, float& size, float low, float high, bool followsHigh)
{
    const float start = std::max(low, position);
    if (followsHigh) {
        position = std::max(low, std::min(high - 1.0f, start));
        size = std::max(1.0f, high - position);
        return;
    }
    size = std::max(1.0f, size - (start - position));
    size = std::max(1.0f, std::min(high - low, size));
    position = std::max(low, std::min(high - size, start));
}

} // namespace

void CInstModuleGui::ClampToModule(bool margin, bool followRight, bool followBottom)
{
    const Margins m = MarginsOf(margin);
    ClampAxis(m_view.m_panelX, m_view.m_panelWidth, m.left, static_cast<float>(m_view.m_moduleWidth) - m.right,
              followRight);
    ClampAxis(m_view.m_panelY, m_view.m_panelHeight, m.bottom, static_cast<float>(m_view.m_moduleHeight) - m.bottom,
              followBottom);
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
    ClampToModule(margin, false, false);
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
    ClampToModule(HasFrameMargin(), (m_view.m_edgeFlags & GuiObjectPayload::kRight) != 0,
                  (m_view.m_edgeFlags & GuiObjectPayload::kBottom) != 0);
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
