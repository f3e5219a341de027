/*
 * Fills an area with a radial or linear colour gradient. Both draw methods pull the area first and
 * stop without one, then read the shape text, colours and geometry, and build a brush that lives
 * only for the call. The brush spans the area grown by one pixel, while the fill itself covers the
 * area as pulled. Nothing is kept between draws.
 */
#include "components/gui/GradientComponents.h"

#include "model/connectors/InputConnector.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cctype>

namespace korvane {

using graphics::RectF;

namespace {

const ComponentNames kRadial{"Radial Gradient",
                             "Fills an area using a radial gradient transition between centre and outer colours"};
const ComponentNames kLinear{"Linear Gradient",
                             "Fills an area using a linear gradient transition between two colours"};

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Contains(const std::string& text, const char* word)
{
    // The search is case-sensitive and matches anywhere in the text, so callers lower the text
    // first; "Rectangle" then matches "rect".
    return text.find(word) != std::string::npos;
}

// The area grown by one pixel on every side: the gradient's own extent.
RectF Grown(const RectF& pixels)
{
    // An area at 10, 20 of 100 by 50 becomes 9, 19 of 102 by 52, which keeps the edges of the fill
    // inside the gradient.
    return {pixels.X - 1, pixels.Y - 1, pixels.Width + 2, pixels.Height + 2};
}

void FillShape(graphics::Graphics& graphics, const graphics::Brush& brush, const RectF& pixels, bool ellipse)
{
    if (ellipse)
        graphics.FillEllipse(&brush, pixels.X, pixels.Y, pixels.Width, pixels.Height);
    else
        graphics.FillRectangle(&brush, pixels.X, pixels.Y, pixels.Width, pixels.Height);
}

} // namespace

CInstRadialGradient::CInstRadialGradient(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                         int y)
    : CGuiDrawBase(synth, parent, type, x, y, kRadial)
{
}

void CInstRadialGradient::DrawShape(const DrawCall& call)
{
    RectF pixels;
    if (!PullPixelArea(1, call, pixels))
        return;
    const bool rectangle = Contains(Lower(m_inputs[2]->R2L_GetString(call.wave)), "rect");
    graphics::ARGB centre, boundary;
    const bool hasCentre = PullColour(3, call.wave, centre);
    const bool hasBoundary = PullColour(4, call.wave, boundary);
    // Grid units become pixels relative to the draw origin: 5 units at scale 10 with origin 20
    // give 30.
    const float centreX = m_inputs[5]->R2L_GetFloat(call.wave) * call.scale - call.originX;
    const float centreY = m_inputs[6]->R2L_GetFloat(call.wave) * call.scale - call.originY;
    const float focusX = m_inputs[7]->R2L_GetFloat(call.wave);
    const float focusY = m_inputs[8]->R2L_GetFloat(call.wave);
    // Tested only after the remaining inputs were read, so a missing colour does not cut their
    // pulls short.
    if (!hasCentre || !hasBoundary)
        return;
    graphics::GraphicsPath path;
    const RectF bounds = Grown(pixels);
    // The path must have the same shape as the fill below, because a path gradient paints nothing
    // outside its path.
    if (rectangle)
        path.AddRectangle(bounds);
    else
        path.AddEllipse(bounds.X, bounds.Y, bounds.Width, bounds.Height);
    path.CloseFigure();
    graphics::PathGradientBrush brush(path);
    // A single surround colour applies to the whole boundary.
    brush.SetSurroundColors({boundary});
    brush.SetCenterColor(centre);
    // Scales of 0 keep the centre colour to one point; 0.5 spreads it over an inner copy of the
    // shape at half size.
    brush.SetFocusScales(focusX, focusY);
    // One link is enough to use both coordinates. With neither linked the brush keeps its default
    // centre, so the pulled values must not be set.
    if (m_inputs[5]->GetLinkCount() > 0 || m_inputs[6]->GetLinkCount() > 0)
        brush.SetCenterPoint({centreX, centreY});
    FillShape(*call.graphics, brush, pixels, !rectangle);
}

CInstLinearGradient::CInstLinearGradient(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                         int y)
    : CGuiDrawBase(synth, parent, type, x, y, kLinear)
{
}

void CInstLinearGradient::DrawShape(const DrawCall& call)
{
    RectF pixels;
    if (!PullPixelArea(1, call, pixels))
        return;
    const bool ellipse = Contains(Lower(m_inputs[2]->R2L_GetString(call.wave)), "ell");
    graphics::ARGB first, second;
    const bool hasFirst = PullColour(3, call.wave, first);
    const bool hasSecond = PullColour(4, call.wave, second);
    const float angle = m_inputs[5]->R2L_GetFloat(call.wave);
    if (!hasFirst || !hasSecond)
        return;
    graphics::LinearGradientBrush brush(Grown(pixels), first, second, angle, false);
    // Tiling repeats the gradient outside the brush rectangle; the grown extent keeps that seam
    // off the edges of the fill.
    brush.SetWrapMode(graphics::WrapModeTile);
    FillShape(*call.graphics, brush, pixels, ellipse);
}

} // namespace korvane
