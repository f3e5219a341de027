/*
 * Carries draws, mouse points and hit tests down a View chain and repaint regions up it, calling
 * the mappings each component supplies. A draw is changed through the world transform in pixels,
 * while points and regions are mapped in grid units, so each component states its geometry several
 * times. These versions must agree: if one changes alone, clicks or repaints no longer fall where
 * things are drawn.
 */
#include "components/gui/ViewTransforms.h"

#include "drawing/MouseMessage.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Region.h"

#include <cmath>
#include <numbers>

namespace korvane {

using graphics::Matrix;
using graphics::MatrixOrderAppend;
using graphics::PointF;
using graphics::RectF;

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

} // namespace

// ---- Shared plumbing ----

float CViewTransformBase::Parameter(int input)
{
    return m_inputs[input]->R2L_GetFloat(NewUniqueId());
}

void CViewTransformBase::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                                  int, void* drawContext, RectF* area)
{
    // The whole transform is kept and set back instead of being undone by an inverse, since a
    // scale of 0 has none. Whatever is drawn next on this Graphics starts from the same state.
    const Matrix saved = graphics->GetTransform();
    // Appending makes the new matrix act after the transform already in force, so offsets and
    // centres inside it must be given in transformed pixels, not in the units below.
    graphics->MultiplyTransform(DrawMatrix(*graphics, originX, originY, scale), MatrixOrderAppend);
    // Storage for a shifted area. It ends with this call, so the pointer handed below is good only
    // during the draw.
    RectF copy;
    m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, drawContext, AreaBelow(area, scale, copy));
    graphics->SetTransform(saved);
}

void CViewTransformBase::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    // The message is changed in place and its sender may hand it to others, so the exact old
    // values are kept; mapping back would add rounding.
    const float x = message->m_x, y = message->m_y;
    const PointF below = ToChild({x, y});
    message->m_x = below.X;
    message->m_y = below.Y;
    m_outputs[0]->L2R_MouseMessage(wave, message);
    message->m_x = x;
    message->m_y = y;
}

bool CViewTransformBase::L2R_HitTest(bool operate, int wave, float x, float y, int)
{
    const PointF below = ToChild({x, y});
    return m_outputs[0]->L2R_HitTest(operate, wave, below.X, below.Y);
}

void CViewTransformBase::R2L_InvalidateArea(int wave, graphics::Region* region, int)
{
    if (!region) {
        m_inputs[0]->R2L_InvalidateArea(wave, nullptr);
        return;
    }
    graphics::Region above = *region;
    // Under a Scale of 2, a region from 3 to 5 below becomes 6 to 10 above.
    above.Transform(RegionToParent());
    m_inputs[0]->R2L_InvalidateArea(wave, &above);
}

// ---- Scale ----

std::string CInstScale::GetDescription()
{
    return "Performs a scale transformation on any GUI components connected to it.\nYou can use this to position "
           "graphical elements on a View";
}

Matrix CInstScale::DrawMatrix(const graphics::Graphics&, float, float, float)
{
    Matrix matrix;
    matrix.Scale(Parameter(1), Parameter(2));
    return matrix;
}

// The inverse of RegionToParent: with factors 2 and 4, the point (10, 12) becomes (5, 3).
PointF CInstScale::ToChild(PointF point)
{
    return {point.X / Parameter(1), point.Y / Parameter(2)};
}

Matrix CInstScale::RegionToParent()
{
    Matrix matrix;
    matrix.Scale(Parameter(1), Parameter(2));
    return matrix;
}

// ---- Rotate ----

std::string CInstRotate::GetDescription()
{
    return "Performs a rotate transformation on any GUI components connected to it.\nYou can use this to position "
           "graphical elements on a View";
}

Matrix CInstRotate::DrawMatrix(const graphics::Graphics& graphics, float originX, float originY, float scale)
{
    const float ox = Parameter(1), oy = Parameter(2), angle = Parameter(3);
    // Finds where the rotation centre falls in pixels. With no transform above, scale 8, centre
    // (2, 3) and view origin (10, 0), this gives (16, 24) and then (6, 24).
    PointF centre = graphics.GetTransform().TransformPoint({scale * ox, scale * oy});
    centre.X -= originX;
    centre.Y -= originY;
    Matrix matrix;
    // Appended steps run in the order written: centre to zero, turn, centre back. Prepending would
    // reverse them.
    matrix.Translate(-centre.X, -centre.Y, MatrixOrderAppend);
    matrix.Rotate(angle, MatrixOrderAppend);
    matrix.Translate(centre.X, centre.Y, MatrixOrderAppend);
    return matrix;
}

PointF CInstRotate::ToChild(PointF point)
{
    const float ox = Parameter(1), oy = Parameter(2), angle = Parameter(3);
    const double dx = point.X - ox, dy = point.Y - oy;
    const double r = std::sqrt(dx * dx + dy * dy);
    // At the centre itself the direction is undefined, and the division below would be 0 / 0.
    if (r == 0.0)
        return point;
    // acos covers only 0 to 180 degrees, so the sign of dy picks the half. About (0, 0) with an
    // angle of 90, the point (0, 2) has direction 90, is turned back to 0 and becomes (2, 0).
    double direction = std::acos(dx / r);
    if (dy < 0)
        direction = -direction;
    const double turned = direction - angle * kRadiansPerDegree;
    return {static_cast<float>(ox + r * std::cos(turned)), static_cast<float>(oy + r * std::sin(turned))};
}

// Works in grid units, so the centre is used as it is, without the pixel conversion of DrawMatrix.
Matrix CInstRotate::RegionToParent()
{
    const float ox = Parameter(1), oy = Parameter(2), angle = Parameter(3);
    Matrix matrix;
    matrix.Translate(-ox, -oy, MatrixOrderAppend);
    matrix.Rotate(angle, MatrixOrderAppend);
    matrix.Translate(ox, oy, MatrixOrderAppend);
    return matrix;
}

// ---- Translate ----

std::string CInstTranslate::GetDescription()
{
    return "Performs a translation transformation on any GUI components connected to it";
}

Matrix CInstTranslate::DrawMatrix(const graphics::Graphics& graphics, float, float, float scale)
{
    PointF offset{scale * Parameter(1), scale * Parameter(2)};
    // The offset is a distance, not a place, so only scaling and rotation from above apply. An
    // offset of 3 at scale 8 under a Scale of 2 moves the drawing 48 pixels.
    graphics.GetTransform().TransformVectors({&offset, 1});
    Matrix matrix;
    matrix.Translate(offset.X, offset.Y);
    return matrix;
}

RectF* CInstTranslate::AreaBelow(RectF* area, float scale, RectF& copy)
{
    if (!area)
        return nullptr;
    // The opposite direction to the draw: at scale 8 and offset 3, an area at X 40 is at 16 for
    // the components below.
    copy = {area->X - scale * Parameter(1), area->Y - scale * Parameter(2), area->Width, area->Height};
    return &copy;
}

PointF CInstTranslate::ToChild(PointF point)
{
    return {point.X - Parameter(1), point.Y - Parameter(2)};
}

Matrix CInstTranslate::RegionToParent()
{
    Matrix matrix;
    matrix.Translate(Parameter(1), Parameter(2));
    return matrix;
}

bool CInstTranslate::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int)
{
    // The call above may rewrite the coordinates, so it gets copies, taken over only on success.
    // Width and height go up by reference and have no such protection.
    float movedX = x + Parameter(1), movedY = y + Parameter(2);
    if (!m_inputs[0]->R2L_GetWndArea(wave, movedX, movedY, width, height))
        return false;
    x = movedX;
    y = movedY;
    return true;
}

} // namespace korvane
