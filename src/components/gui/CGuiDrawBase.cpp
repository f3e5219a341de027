/*
 * Splits a draw call into the component's own painting and the pass down the chain. L2R_Draw packs
 * its arguments into a DrawCall for the derived DrawShape and then hands the originals to the
 * forwarding base. The Pull helpers read inputs for DrawShape and index m_inputs directly, so the
 * input must exist.
 */
#include "components/gui/CGuiDrawBase.h"

#include "drawing/AreaRules.h"
#include "model/connectors/InputConnector.h"

namespace korvane {

// The names are kept by reference, so the object passed in must outlive the component.
CGuiDrawBase::CGuiDrawBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                           const ComponentNames& names)
    : CGuiForwardBase(synth, parent, type, x, y), m_names(names)
{
}

void CGuiDrawBase::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                            int connector, void* drawContext, graphics::RectF* area)
{
    // Without a graphics object the shape is skipped, yet the call still travels on.
    if (graphics)
        DrawShape({wave, graphics, originX, originY, scale, drawContext, area});
    CGuiForwardBase::L2R_Draw(wave, graphics, originX, originY, scale, connector, drawContext, area);
}

bool CGuiDrawBase::PullPixelArea(int input, const DrawCall& call, graphics::RectF& pixels)
{
    const graphics::RectF* area = m_inputs[input]->R2L_GetArea(call.wave);
    // On false the caller's rectangle is left as it was, so it must not be used.
    if (!area)
        return false;
    pixels = AreaToPixels(*area, call.originX, call.originY, call.scale);
    return true;
}

bool CGuiDrawBase::PullColour(int input, int wave, graphics::ARGB& colour)
{
    if (m_inputs[input]->GetLinkCount() == 0)
        return false;
    colour = m_inputs[input]->R2L_GetColor(wave);
    return true;
}

float CGuiDrawBase::PullFloatOr(int input, int wave, float fallback)
{
    return m_inputs[input]->GetLinkCount() > 0 ? m_inputs[input]->R2L_GetFloat(wave) : fallback;
}

} // namespace korvane
