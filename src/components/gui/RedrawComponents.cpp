#include "components/gui/RedrawComponents.h"

#include "drawing/AreaRules.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "platform/graphics/Region.h"
#include "platform/window/CWnd.h"
#include "runtime/PluginMode.h"

#include <atomic>

namespace korvane {

namespace {

std::atomic<std::int32_t> RedrawCounter{0};
std::atomic<std::int32_t> RedrawAreaCounter{0};

// In a plug-in with an engine: false when the engine's window is hidden.
bool WindowShows(CSynth* synth)
{
    if (!PluginMode || !synth)
        return true;
    CWnd* window = synth->GetEditorWindow();
    return !window || window->IsWindowVisible();
}

// While the host changes parameters in a plug-in, the counter moves on when the engine has no repaint queued;
// answers whether requests are being coalesced now.
bool AdvanceWhileHostChanges(CSynth* synth, std::atomic<std::int32_t>& counter)
{
    if (!PluginMode || !synth || !HostChangePending)
        return false;
    if (!synth->IsWholeViewInvalid() && synth->GetInvalidRects().empty())
        ++counter;
    return true;
}

} // namespace

// ---- Redraw ----

void CInstRedraw::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    CSynth* synth = GetSynth();
    if (!WindowShows(synth))
        return;
    if (AdvanceWhileHostChanges(synth, RedrawCounter)) {
        if (RedrawCounter == m_lastCount)
            return;
        m_lastCount = RedrawCounter;
    }
    m_inputs[0]->R2L_Invalidate(wave);
}

// ---- Redraw Area ----

CInstRedrawArea::CInstRedrawArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiForwardBase(synth, parent, type, x, y)
{
}

CInstRedrawArea::~CInstRedrawArea() = default;

void CInstRedrawArea::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    CSynth* synth = GetSynth();
    if (!WindowShows(synth))
        return;
    const bool coalescing = AdvanceWhileHostChanges(synth, RedrawAreaCounter);
    const graphics::RectF* area = m_inputs[1]->R2L_GetArea(wave);
    if (!area)
        return;
    if (coalescing) {
        if (RedrawAreaCounter != m_lastCount)
            m_lastCount = RedrawAreaCounter;
        else if (AreaEquals(*area, m_lastArea))
            return;
    }
    m_region = std::make_unique<graphics::Region>(*area);
    m_inputs[0]->R2L_InvalidateArea(wave, m_region.get());
    m_lastArea = *area;
}

} // namespace korvane
