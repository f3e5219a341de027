/*
 * Relays View-chain calls between neighbouring components, keeping the wave id so that receivers
 * can tell which calls belong together. The connector argument is ignored because the path is
 * fixed: L2R calls leave by output 0 and R2L calls by input 0. Both connectors must therefore
 * exist before a call arrives.
 */
#include "components/gui/CGuiForwardBase.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

void CGuiForwardBase::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                               int, void* drawContext, graphics::RectF* area)
{
    m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
}

void CGuiForwardBase::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    m_outputs[0]->L2R_MouseMessage(wave, message);
}

// The answer comes from further down the chain; this component adds no hit area of its own.
bool CGuiForwardBase::L2R_HitTest(bool operate, int wave, float x, float y, int)
{
    return m_outputs[0]->L2R_HitTest(operate, wave, x, y);
}

int CGuiForwardBase::L2R_GetMouseCursor(int wave, int, float x, float y)
{
    return m_outputs[0]->L2R_GetMouseCursor(wave, x, y);
}

void CGuiForwardBase::L2R_GetGuiInsts(int wave, ComponentList* list, int)
{
    m_outputs[0]->L2R_GetGuiInsts(wave, list);
}

void CGuiForwardBase::L2R_GetWirelessOuts(int wave, ComponentList* list, int)
{
    m_outputs[0]->L2R_GetWirelessOuts(wave, list);
}

void CGuiForwardBase::L2R_ViewAreaChanged(int wave, int)
{
    m_outputs[0]->L2R_ViewAreaChanged(wave);
}

void CGuiForwardBase::R2L_Invalidate(int wave, int)
{
    m_inputs[0]->R2L_Invalidate(wave);
}

void CGuiForwardBase::R2L_InvalidateArea(int wave, graphics::Region* region, int)
{
    m_inputs[0]->R2L_InvalidateArea(wave, region);
}

// The link is not handed on, as the input connector's call takes only the wave.
void CGuiForwardBase::R2L_SetCapture(int wave, CLink*, int)
{
    m_inputs[0]->R2L_SetCapture(wave);
}

void CGuiForwardBase::R2L_ReleaseCapture(int wave, int)
{
    m_inputs[0]->R2L_ReleaseCapture(wave);
}

// The four values are references, so whoever answers further up rewrites the caller's numbers in
// place, as CInstCustomDialog does when it scales them to pixels.
bool CGuiForwardBase::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int)
{
    return m_inputs[0]->R2L_GetWndArea(wave, x, y, width, height);
}

// The pointer is returned just as it was received, so a null passes through too.
graphics::RectF* CGuiForwardBase::R2L_GetViewArea(int wave, int)
{
    return m_inputs[0]->R2L_GetViewArea(wave);
}

} // namespace korvane
