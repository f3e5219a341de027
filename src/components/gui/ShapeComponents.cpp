/*
 * Draws rectangles, ellipses, round rectangles, lines and arcs from pulled inputs. DrawShape in
 * the two shared bases does the pulling and the checks, then hands a ready pen or brush and the
 * pixel area to the Outline or Fill of the concrete shape, which makes one drawing call. The arc
 * stands apart: it needs two angles as well, so it overrides DrawShape itself. No shape keeps
 * state between drawings; the scale, wave and target travel in the DrawCall.
 */
#include "components/gui/ShapeComponents.h"

#include "drawing/RoundRect.h"
#include "model/connectors/InputConnector.h"
#include "platform/graphics/Graphics.h"

namespace korvane {

using graphics::RectF;

namespace {

const ComponentNames kRectangle{"Rectangle", "Draws a rectangle"};
const ComponentNames kFilledRectangle{"Filled Rectangle", "Draws a filled rectangle"};
const ComponentNames kEllipse{"Ellipse", "Draws an ellipse"};
const ComponentNames kFilledEllipse{"Filled Ellipse", "Draws a filled ellipse"};
const ComponentNames kRoundRectangle{"Round Rectangle", "Draws a rectangle with round edges"};
const ComponentNames kFilledRoundRectangle{"Filled Round Rectangle", "Draws a filled rectangle with round edges"};
const ComponentNames kLine{"Line", "Draws a straight line in a View. The line is defined by an area. To draw lines in "
                                   "some directions you may need to provide an area with a negative width or height"};
const ComponentNames kArc{"Arc", "Draws an arc onto a View"};

constexpr int kCornerInput = 3;
// In grid units, so it still has to be multiplied by the drawing's scale before use.
constexpr float kOneGridUnit = 1.0f;

} // namespace

void CPenShape::DrawShape(const DrawCall& call)
{
    RectF pixels;
    // The area comes first, so without one the pen is not pulled at all.
    if (!PullPixelArea(1, call, pixels))
        return;
    // Outline is reached only with a pen that is not null, so the overrides use it unchecked.
    if (const graphics::Pen* pen = m_inputs[2]->R2L_GetPen(call.wave, call.scale))
        Outline(call, pen, pixels);
}

void CColourShape::DrawShape(const DrawCall& call)
{
    RectF pixels;
    graphics::ARGB colour;
    // The order matters: colour has no initial value and may be read only after PullColour has
    // answered true.
    if (!PullPixelArea(1, call, pixels) || !PullColour(2, call.wave, colour))
        return;
    // The brush lives on the stack and ends with this call, so a Fill override must not keep the
    // pointer.
    const graphics::SolidBrush brush(colour);
    Fill(call, &brush, pixels);
}

CInstRectangle::CInstRectangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CPenShape(synth, parent, type, x, y, kRectangle)
{
}

void CInstRectangle::Outline(const DrawCall& call, const graphics::Pen* pen, const RectF& pixels)
{
    call.graphics->DrawRectangle(pen, pixels.X, pixels.Y, pixels.Width, pixels.Height);
}

CInstEllipse::CInstEllipse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CPenShape(synth, parent, type, x, y, kEllipse)
{
}

void CInstEllipse::Outline(const DrawCall& call, const graphics::Pen* pen, const RectF& pixels)
{
    // The four values are the bounding box; the ellipse touches its sides.
    call.graphics->DrawEllipse(pen, pixels.X, pixels.Y, pixels.Width, pixels.Height);
}

CInstLine::CInstLine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CPenShape(synth, parent, type, x, y, kLine)
{
}

void CInstLine::Outline(const DrawCall& call, const graphics::Pen* pen, const RectF& pixels)
{
    // DrawLine wants two points, so the size is added to the corner: an area at (10, 20) with
    // width 30 and height -5 gives a line from (10, 20) to (40, 15).
    call.graphics->DrawLine(pen, pixels.X, pixels.Y, pixels.X + pixels.Width, pixels.Y + pixels.Height);
}

CInstRoundRectangle::CInstRoundRectangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                         int y)
    : CPenShape(synth, parent, type, x, y, kRoundRectangle)
{
}

void CInstRoundRectangle::Outline(const DrawCall& call, const graphics::Pen* pen, const RectF& pixels)
{
    // Pulled under the wave of the drawing, unlike the inputs of the arc.
    const float corner = PullFloatOr(kCornerInput, call.wave, kOneGridUnit);
    // The area is already in pixels but the corner is not, so only the corner is scaled here: 1
    // grid unit at scale 8 becomes 8 pixels.
    DrawRoundRect(*call.graphics, pen, pixels.X, pixels.Y, pixels.Width, pixels.Height, corner * call.scale);
}

CInstFilledRectangle::CInstFilledRectangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CColourShape(synth, parent, type, x, y, kFilledRectangle)
{
}

void CInstFilledRectangle::Fill(const DrawCall& call, const graphics::Brush* brush, const RectF& pixels)
{
    call.graphics->FillRectangle(brush, pixels.X, pixels.Y, pixels.Width, pixels.Height);
}

CInstFilledEllipse::CInstFilledEllipse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CColourShape(synth, parent, type, x, y, kFilledEllipse)
{
}

void CInstFilledEllipse::Fill(const DrawCall& call, const graphics::Brush* brush, const RectF& pixels)
{
    call.graphics->FillEllipse(brush, pixels.X, pixels.Y, pixels.Width, pixels.Height);
}

CInstFilledRoundRectangle::CInstFilledRoundRectangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                     int x, int y)
    : CColourShape(synth, parent, type, x, y, kFilledRoundRectangle)
{
}

void CInstFilledRoundRectangle::Fill(const DrawCall& call, const graphics::Brush* brush, const RectF& pixels)
{
    // Same input, default and scaling as the outlined round rectangle; change both together, or an
    // outline laid over a fill of the same area no longer matches at the corners.
    const float corner = PullFloatOr(kCornerInput, call.wave, kOneGridUnit);
    FillRoundRect(*call.graphics, brush, pixels.X, pixels.Y, pixels.Width, pixels.Height, corner * call.scale);
}

CInstArc::CInstArc(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiDrawBase(synth, parent, type, x, y, kArc)
{
}

void CInstArc::DrawShape(const DrawCall& call)
{
    RectF pixels;
    if (!PullPixelArea(1, call, pixels))
        return;
    // Each pull gets its own new id rather than call.wave, so the three inputs do not share a wave
    // with one another or with the drawing. Both angles are pulled even when the pen then turns
    // out to be missing.
    const float start = m_inputs[3]->R2L_GetFloat(NewUniqueId());
    const float sweep = m_inputs[4]->R2L_GetFloat(NewUniqueId());
    if (const graphics::Pen* pen = m_inputs[2]->R2L_GetPen(NewUniqueId(), call.scale))
        call.graphics->DrawArc(pen, pixels.X, pixels.Y, pixels.Width, pixels.Height, start, sweep);
}

} // namespace korvane
