/*
 * Computes areas, or their parts, when a reader pulls, and passes triggers on so that readers pull
 * again. Most pulls fetch the inputs afresh; the sample and hold answers from what its last
 * trigger stored. Areas travel as pointers, often into the component's own m_area, so a later pull
 * or trigger can change what an earlier pointer shows.
 */
#include "components/gui/AreaComponents.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

#include <algorithm>

namespace korvane {

using graphics::RectF;

namespace {

const ComponentNames kFloatToArea{"Float to Area", "Creates an Area from an x, y, width and height"};
const ComponentNames kAreaToFloat{"Area To Float", "Splits an Area into x, y, width and height"};
const ComponentNames kSampleHold{"Area Sample and Hold",
                                 "When a trigger is receievd, this component takes a sample from the first input and "
                                 "holds it until the next trigger is received"};
const ComponentNames kUnion{"Area Union",
                            "Calculates the smallest rectangular area that encloses the two input rectangular areas"};
const ComponentNames kDrawCustom{"Draw Custom", "Custom drawing specified by a string"};

} // namespace

CInstFloatToArea::CInstFloatToArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFloatToArea)
{
}

RectF* CInstFloatToArea::R2L_GetArea(int wave, int)
{
    const float x = m_inputs[0]->R2L_GetFloat(wave);
    const float y = m_inputs[1]->R2L_GetFloat(wave);
    const float width = m_inputs[2]->R2L_GetFloat(wave);
    const float height = m_inputs[3]->R2L_GetFloat(wave);
    m_area = {x, y, width, height};
    return &m_area;
}

void CInstFloatToArea::L2R_TriggerId(int wave, int)
{
    m_outputs[0]->L2R_TriggerId(wave);
}

CInstAreaToFloat::CInstAreaToFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kAreaToFloat)
{
}

// A null area leaves m_area as it was, so the four outputs keep reporting the last area that
// arrived.
void CInstAreaToFloat::Take(int wave)
{
    if (const RectF* area = m_inputs[0]->R2L_GetArea(wave))
        m_area = *area;
}

float CInstAreaToFloat::R2L_GetFloat(int wave, int connector)
{
    Take(wave);
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_area.X;
    case 1:
        return m_area.Y;
    case 2:
        return m_area.Width;
    case 3:
        return m_area.Height;
    default:
        return 0.0f;
    }
}

void CInstAreaToFloat::L2R_TriggerId(int wave, int)
{
    // Takes the area even if no reader pulls during this trigger, so it is kept should the input
    // deliver none later.
    Take(wave);
    for (int output = 0; output < 4; ++output)
        m_outputs[output]->L2R_TriggerId(wave);
}

CInstAreaSampleHold::CInstAreaSampleHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                         int y)
    : CInstNamed(synth, parent, type, x, y, kSampleHold)
{
}

RectF* CInstAreaSampleHold::R2L_GetArea(int, int)
{
    return &m_area;
}

void CInstAreaSampleHold::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    // Copied by value, because the source may rewrite its own area, as Float to Area does at every
    // pull.
    if (const RectF* area = m_inputs[0]->R2L_GetArea(wave))
        m_area = *area;
    m_outputs[0]->L2R_TriggerId(wave);
}

CInstAreaUnion::CInstAreaUnion(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kUnion)
{
}

// With one area missing the result is the other input's own pointer, not m_area; with both missing
// it is null.
RectF* CInstAreaUnion::R2L_GetArea(int wave, int)
{
    RectF* a = m_inputs[0]->R2L_GetArea(wave);
    RectF* b = m_inputs[1]->R2L_GetArea(wave);
    if (!a)
        return b;
    if (!b)
        return a;
    const float x = std::min(a->X, b->X);
    const float y = std::min(a->Y, b->Y);
    // Width and height are measured from the new corner: {0, 0, 10, 10} and {20, 5, 10, 10} give
    // {0, 0, 30, 15}.
    m_area = {x, y, std::max(a->GetRight(), b->GetRight()) - x, std::max(a->GetBottom(), b->GetBottom()) - y};
    return &m_area;
}

void CInstAreaUnion::L2R_TriggerId(int wave, int)
{
    // One wave can arrive through both inputs; only its first arrival is passed on. The id is
    // noted before firing, so a wave that loops back here stops too.
    if (wave == m_lastId)
        return;
    m_lastId = wave;
    m_outputs[0]->L2R_TriggerId(wave);
}

CInstDrawCustom::CInstDrawCustom(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kDrawCustom)
{
}

} // namespace korvane
