/*
 * Answers pulls for a view's size or area and for numbers converted between pixels and grid
 * squares. Every answer is worked out at the moment of the pull from input 0, so the change
 * notices sent downstream carry only an id and the receiver has to pull again. The view components
 * give each notice a new id, while the converters pass the incoming id on and use it to drop
 * repeats. The four concrete converters differ only in their names and the direction flag handed
 * to the shared base.
 */
#include "components/gui/ViewQueries.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/EditorSettings.h"

namespace korvane {

using graphics::RectF;

namespace {

const ComponentNames kViewSize{"View Size", "Returns the width and height of the input View"};
const ComponentNames kViewArea{"View Area", "Returns the area of the input View"};
// The float and the area version share a display name, so only the description tells them apart.
const ComponentNames kPixelToGridFloat{"Pixel to Grid", "Converts from a Float in pixels to a Float in grid squares"};
const ComponentNames kPixelToGridArea{"Pixel to Grid",
                                      "Converts from an Area in pixels to an Area in grid squares"};
const ComponentNames kGridToPixelFloat{"Grid to Pixel", "Converts from a Float in grid squares to a Float in pixels"};
const ComponentNames kGridToPixelArea{"Grid to Pixel",
                                      "Converts from an Area in grid squares to an Area in pixels"};
const ComponentNames kDeveloper{"Developer", "Place inside a module to make it only show in developer mode"};

} // namespace

// ---- View Size and View Area ----

CInstViewSize::CInstViewSize(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kViewSize)
{
}

float CInstViewSize::R2L_GetFloat(int wave, int connector)
{
    const RectF* view = m_inputs[0]->R2L_GetViewArea(wave);
    if (!view)
        return 0.0f;
    return ConnectorIndex(connector) == 0 ? view->Width : view->Height;
}

// The incoming id is not passed on. Each output gets its own new one, because a converter linked
// to both would drop the second trigger if the ids were equal.
void CInstViewSize::L2R_ViewAreaChanged(int, int)
{
    m_outputs[0]->L2R_TriggerId(NewUniqueId());
    m_outputs[1]->L2R_TriggerId(NewUniqueId());
}

CInstViewArea::CInstViewArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kViewArea)
{
}

// Hands on the pointer from the input as it came, null included, so a caller must check it. The
// area converters, by contrast, answer zeros.
RectF* CInstViewArea::R2L_GetArea(int wave, int)
{
    return m_inputs[0]->R2L_GetViewArea(wave);
}

void CInstViewArea::L2R_ViewAreaChanged(int, int)
{
    m_outputs[0]->L2R_TriggerId(NewUniqueId());
}

// ---- Converters ----

CUnitConverterBase::CUnitConverterBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                       const ComponentNames& names, bool toGrid)
    : CInstNamed(synth, parent, type, x, y, names), m_toGrid(toGrid)
{
}

// With a default zoom of 8, 24 pixels become 3 squares and 3 squares become 24 pixels. The zoom is
// read at each call, so a new setting counts from the next pull, but nothing here triggers the
// output when it changes.
float CUnitConverterBase::Convert(float value) const
{
    const float zoom = GetEditorSettings().m_defaultZoom;
    return m_toGrid ? value / zoom : value * zoom;
}

void CUnitConverterBase::L2R_TriggerId(int wave, int)
{
    // Only the latest id is remembered: the ids 5, 5, 7, 5 fire for 5, 7 and 5.
    if (wave == m_lastId)
        return;
    // Stored before the trigger goes out, so that a link loop bringing the same id back stops here
    // instead of recursing.
    m_lastId = wave;
    m_outputs[0]->L2R_TriggerId(wave);
}

float CFloatUnitConverter::R2L_GetFloat(int wave, int)
{
    return Convert(m_inputs[0]->R2L_GetFloat(wave));
}

RectF* CAreaUnitConverter::R2L_GetArea(int wave, int)
{
    const RectF* area = m_inputs[0]->R2L_GetArea(wave);
    // The result lives in the component because a pointer to it is returned; the next pull
    // overwrites it. With a zoom of 8, pixels to grid turns {16, 8, 80, 40} into {2, 1, 10, 5}.
    m_result = area ? RectF{Convert(area->X), Convert(area->Y), Convert(area->Width), Convert(area->Height)} : RectF{};
    return &m_result;
}

// The last argument is the direction: true divides by the zoom, false multiplies.
CInstPixelToGridFloat::CInstPixelToGridFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CFloatUnitConverter(synth, parent, type, x, y, kPixelToGridFloat, true)
{
}
CInstPixelToGridArea::CInstPixelToGridArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CAreaUnitConverter(synth, parent, type, x, y, kPixelToGridArea, true)
{
}
CInstGridToPixelFloat::CInstGridToPixelFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CFloatUnitConverter(synth, parent, type, x, y, kGridToPixelFloat, false)
{
}
CInstGridToPixelArea::CInstGridToPixelArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CAreaUnitConverter(synth, parent, type, x, y, kGridToPixelArea, false)
{
}

// ---- Developer ----

CInstDeveloper::CInstDeveloper(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kDeveloper)
{
}

} // namespace korvane
