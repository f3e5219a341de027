/*
 * Paints a pulled picture onto the graphics of a draw call, in three variants that differ in their
 * source rectangle and colour matrix. Each DrawShape pulls its areas under the wave of the call
 * and the picture under new ids, works out a destination in pixels and passes both rectangles to
 * DrawThrough. The unscaled copy in the first variant is the one path that goes round DrawThrough.
 * A missing picture ends the shape without drawing.
 */
#include "components/gui/BitmapDrawing.h"

#include "drawing/AreaRules.h"
#include "model/connectors/InputConnector.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/ColorMatrix.h"
#include "platform/graphics/Graphics.h"

#include <cmath>
#include <optional>

namespace korvane {

using graphics::ColorMatrix;
using graphics::RectF;

namespace {

const ComponentNames kBitmapDraw{"Bitmap Draw",
                                 "Draws a bitmap onto a View. The bitmap is drawn inside the destination Area "
                                 "provided. If this is a different size to the bitmap it will be resized to fit"};
const ComponentNames kBitmapArea{"Bitmap Area",
                                 "Draws a portion of a bitmap onto a View. The bitmap is drawn inside the "
                                 "destination Area provided. If this is a different size to the source area, the "
                                 "bitmap will be resized to fit"};

// 1 / 255 as the alpha factor is computed, in single precision.
constexpr float kAlphaStep = 0.003921569f;
// The largest difference in pixels at which a destination side still counts as the picture's own.
// Above 16 pixels, neighbouring floats lie further apart than this, so there it amounts to exact
// equality.
constexpr float kSizeTolerance = 1e-6f;

// The pixel rectangle the picture is drawn into: the area in pixels, or without one the picture's size scaled
// from the default zoom, at the graphics' own (0, 0) whatever the view origin.
RectF DestinationRect(const RectF* area, const DrawCall& call, const PulledPicture& pulled, float defaultZoom)
{
    if (area)
        return AreaToPixels(*area, call.originX, call.originY, call.scale);
    // With a default zoom of 8 and a scale of 16, a 100 by 50 picture gives 16 × (100 / 8) = 200
    // by 16 × (50 / 8) = 100 pixels.
    return RectF{0.0f, 0.0f, call.scale * (static_cast<float>(pulled.width) / defaultZoom),
                 call.scale * (static_cast<float>(pulled.height) / defaultZoom)};
}

RectF WholePicture(const PulledPicture& pulled)
{
    return RectF{0.0f, 0.0f, static_cast<float>(pulled.width), static_cast<float>(pulled.height)};
}

// The colour matrix of the input, pulled under a new id; nothing when the input gives none.
std::optional<ColorMatrix> PullColourMatrix(CInstCustom& component, int input)
{
    const float* cells = component.m_inputs[input]->R2L_GetColourMatrix(component.NewUniqueId());
    if (!cells)
        return std::nullopt;
    // The cells are copied into a matrix at once, so no pointer into the sender's data is held
    // during the draw.
    return ColorMatrix::FromArray(cells);
}

// The source rectangle of the picture into the destination, through image attributes carrying the matrix when
// there is one; the attributes live for this draw only.
void DrawThrough(const DrawCall& call, const PulledPicture& pulled, const RectF& destination, const RectF& source,
                 const std::optional<ColorMatrix>& matrix)
{
    if (!matrix) {
        // UnitPixel measures the source rectangle in picture pixels; a source of another size than
        // the destination is stretched or shrunk to fit.
        call.graphics->DrawImage(pulled.picture, destination, source, graphics::UnitPixel);
        return;
    }
    graphics::ImageAttributes attributes;
    attributes.SetColorMatrix(*matrix);
    call.graphics->DrawImage(pulled.picture, destination, source, graphics::UnitPixel, &attributes);
}

} // namespace

CInstBitmapDraw::CInstBitmapDraw(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiDrawBase(synth, parent, type, x, y, kBitmapDraw)
{
}

void CInstBitmapDraw::DrawShape(const DrawCall& call)
{
    const RectF* area = m_inputs[1]->R2L_GetArea(call.wave);
    const PulledPicture pulled = PullPicture(*this, 2);
    if (!pulled.picture)
        return;
    const float defaultZoom = GetEditorSettings().m_defaultZoom;
    const RectF destination = DestinationRect(area, call, pulled, defaultZoom);
    const int alpha = m_inputs[3]->GetLinkCount() > 0 ? m_inputs[3]->R2L_GetInt(NewUniqueId()) : 255;
    // Full alpha needs no matrix, since 255 × kAlphaStep is 1 to within rounding. Leaving it out
    // opens the way to the unscaled copy below.
    if (alpha != 255) {
        ColorMatrix matrix = ColorMatrix::Identity();
        // This cell scales alpha by itself, and the rest of the identity leaves the colours alone.
        // An input of 128 gives 128 × 0.003921569, about 0.502, so an opaque pixel is drawn at
        // roughly half strength.
        matrix.m[3][3] = static_cast<float>(alpha) * kAlphaStep;
        DrawThrough(call, pulled, destination, WholePicture(pulled), matrix);
        return;
    }
    // This call passes only a corner and no size, so the destination must first be shown to match
    // the picture. An area that happens to have the picture's size at this scale qualifies too,
    // and is then drawn at its own corner.
    if (call.scale == defaultZoom && std::fabs(destination.Width - static_cast<float>(pulled.width)) < kSizeTolerance &&
        std::fabs(destination.Height - static_cast<float>(pulled.height)) < kSizeTolerance) {
        call.graphics->DrawImage(pulled.picture, destination.X, destination.Y);
        return;
    }
    DrawThrough(call, pulled, destination, WholePicture(pulled), std::nullopt);
}

CInstBitmapDrawMatrix::CInstBitmapDrawMatrix(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CGuiDrawBase(synth, parent, type, x, y, kBitmapDraw)
{
}

void CInstBitmapDrawMatrix::DrawShape(const DrawCall& call)
{
    const RectF* area = m_inputs[1]->R2L_GetArea(call.wave);
    const PulledPicture pulled = PullPicture(*this, 2);
    if (!pulled.picture)
        return;
    const RectF destination = DestinationRect(area, call, pulled, GetEditorSettings().m_defaultZoom);
    // The matrix is pulled only once there is a picture to draw. This variant has no unscaled
    // shortcut, even when the sizes match.
    DrawThrough(call, pulled, destination, WholePicture(pulled), PullColourMatrix(*this, 3));
}

CInstBitmapArea::CInstBitmapArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiDrawBase(synth, parent, type, x, y, kBitmapArea)
{
}

void CInstBitmapArea::DrawShape(const DrawCall& call)
{
    const RectF* source = m_inputs[2]->R2L_GetArea(call.wave);
    const RectF* area = m_inputs[3]->R2L_GetArea(call.wave);
    // Both areas are checked before the picture is pulled, so a missing one ends the draw without
    // asking for picture or matrix.
    if (!source || !area)
        return;
    const PulledPicture pulled = PullPicture(*this, 1);
    if (!pulled.picture)
        return;
    const RectF destination = AreaToPixels(*area, call.originX, call.originY, call.scale);
    // Scale and origin apply to the destination alone. A source of X 10, Y 0, width 20 and height
    // 20 picks the same 20 by 20 picture pixels at every zoom.
    DrawThrough(call, pulled, destination, *source, PullColourMatrix(*this, 4));
}

} // namespace korvane
