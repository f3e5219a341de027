/*
 * Builds closed figures by walking clockwise round a box, then outlines or fills them. Drawing and
 * filling share one path builder, so the same numbers give the same figure.
 */
#include "drawing/RoundRect.h"

#include "platform/graphics/Brush.h"
#include "platform/graphics/GraphicsPath.h"

namespace korvane {

using graphics::GraphicsPath;

// Angles are degrees clockwise from the right. For a 20 x 10 box at (0, 0) with d = 4, the first
// arc runs from (0, 2) to (2, 0) and the top line from (4, 0) to (16, 0); the path itself joins
// the pieces.
GraphicsPath RoundRectPath(float x, float y, float w, float h, float d)
{
    GraphicsPath path;
    path.AddArc(x, y, d, d, 180, 90);
    path.AddLine(x + d, y, x + w - d, y);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddLine(x + w, y + d, x + w, y + h - d);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddLine(x + w - d, y + h, x + d, y + h);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.AddLine(x, y + h - d, x, y + d);
    path.CloseFigure();
    return path;
}

GraphicsPath LabelTabPath(float x, float y, float w, float h)
{
    GraphicsPath path;
    path.AddLine(x + h, y, x + w - h, y);
    // Two quarter arcs make the half circle: in a 40 x 10 box they run from (35, 0) through (40,
    // 5) to (35, 10).
    path.AddArc(x + w - h, y, h, h, 270, 90);
    path.AddArc(x + w - h, y, h, h, 0, 90);
    path.AddLine(x + w - h, y + h, x, y + h);
    path.AddLine(x, y + h, x, y);
    path.CloseFigure();
    return path;
}

void DrawRoundRect(graphics::Graphics& graphics, const graphics::Pen* pen, float x, float y, float width,
                   float height, float diameter)
{
    const GraphicsPath path = RoundRectPath(x, y, width, height, diameter);
    graphics.DrawPath(pen, &path);
}

void FillRoundRect(graphics::Graphics& graphics, const graphics::Brush* brush, float x, float y, float width,
                   float height, float diameter)
{
    const GraphicsPath path = RoundRectPath(x, y, width, height, diameter);
    graphics.FillPath(brush, &path);
}

void FillRoundRectColour(graphics::Graphics& graphics, graphics::ARGB colour, float x, float y, float width,
                         float height, float diameter)
{
    const graphics::SolidBrush brush(colour);
    FillRoundRect(graphics, &brush, x, y, width, height, diameter);
}

} // namespace korvane
