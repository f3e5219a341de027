/*
 * Maps the grid coordinates of drawing elements to pixels and paints them through the graphics
 * library. A draw call builds a Placement from the scale and an origin, derives a pixel box or end
 * points from the element's fields, and hands them to a pen or brush. The filled shapes share the
 * three draw calls of BoxShape and supply only their Fill, so origin and shadow handling stay in
 * one place. The draw methods are const and make their pens, brushes and fonts afresh, so no
 * drawing state carries over between calls.
 */
#include "registry/TypeRecordShape.h"

#include "drawing/RoundRect.h"
#include "platform/graphics/Graphics.h"

namespace korvane {

namespace {

using graphics::ARGB;
using graphics::GraphicsPath;
using graphics::MakeARGB;
using graphics::Pen;
using graphics::RectF;
using graphics::SolidBrush;

// The drop shadow lies 0.4 grid units right and down of the element.
constexpr float kShadowOffset = 0.4f;

ARGB ToArgb(ShapeArgb c)
{
    return MakeARGB(c.a, c.r, c.g, c.b);
}

// Grey at half the element's alpha (integer division).
ARGB ShadowOf(ShapeArgb c)
{
    // An opaque element (alpha 255) gets a shadow alpha of 127, and a fully transparent one casts
    // an invisible shadow.
    return MakeARGB(c.a / 2, 128, 128, 128);
}

// Where an element's own coordinates land: pixel = scale * value + origin.
struct Placement {
    // The origin is already in pixels, so only the element's value is scaled: at scale 10 with ox
    // 30, the value 2 lands at pixel 50.
    double scale;
    double ox;
    double oy;

    float X(double v) const { return static_cast<float>(scale * v + ox); }
    float Y(double v) const { return static_cast<float>(scale * v + oy); }
    // Leaves the origin out, because a length does not move with the element. Pen widths go
    // through here too, so lines thicken with the zoom.
    float Size(double v) const { return static_cast<float>(scale * v); }
    RectF Box(double x, double y, double width, double height) const
    {
        return {X(x), Y(y), Size(width), Size(height)};
    }
};

// Origin at a grid position.
Placement OnGrid(float scale, float x, float y)
{
    // The scale is widened first so that the product is formed in double; narrowing to float
    // happens only in the final pixel values.
    return {scale, static_cast<double>(scale) * x, static_cast<double>(scale) * y};
}

// Origin at the shadow of a grid position.
Placement OnShadow(float scale, int x, int y)
{
    // The offset is added before scaling, so the shadow distance follows the zoom: 4 pixels at
    // scale 10.
    return OnGrid(scale, static_cast<float>(x) + kShadowOffset, static_cast<float>(y) + kShadowOffset);
}

void FillEllipse(graphics::Graphics& g, const RectF& box, ARGB colour)
{
    SolidBrush brush(colour);
    g.FillEllipse(&brush, box.X, box.Y, box.Width, box.Height);
}

void FillRect(graphics::Graphics& g, const RectF& box, ARGB colour)
{
    SolidBrush brush(colour);
    g.FillRectangle(&brush, box.X, box.Y, box.Width, box.Height);
}

// The match is exact and case-sensitive, so "Dash" and the empty string both end up solid.
int DashStyleByName(const std::string& name)
{
    if (name == "dash")
        return graphics::DashStyleDash;
    if (name == "dot")
        return graphics::DashStyleDot;
    if (name == "dashdot")
        return graphics::DashStyleDashDot;
    if (name == "dashdotdot")
        return graphics::DashStyleDashDotDot;
    return graphics::DashStyleSolid;
}

void DrawEllipseOutline(graphics::Graphics& g, const RectF& box, ARGB colour, float width, int dashStyle)
{
    Pen pen(colour, width);
    pen.SetDashStyle(dashStyle);
    g.DrawEllipse(&pen, box.X, box.Y, box.Width, box.Height);
}

// The background of a text label in Draw: square on the left, a half circle of the box's height on the right.
void FillLabelBackground(graphics::Graphics& g, const RectF& box, ARGB colour)
{
    const GraphicsPath path = LabelTabPath(box.X, box.Y, box.Width, box.Height);
    SolidBrush brush(colour);
    g.FillPath(&brush, &path);
}

} // namespace

void BoxShape::Draw(graphics::Graphics& g, float scale, float x, float y) const
{
    // The scale goes along with the finished box because a rounded corner is sized in grid units
    // and cannot be worked out from the box.
    Fill(g, OnGrid(scale, x, y).Box(m_x, m_y, m_width, m_height), scale, ToArgb(m_colour));
}

void BoxShape::DrawAt(graphics::Graphics& g, double scale, double px, double py) const
{
    Fill(g, Placement{scale, px, py}.Box(m_x, m_y, m_width, m_height), static_cast<float>(scale), ToArgb(m_colour));
}

void BoxShape::DrawShadow(graphics::Graphics& g, float scale, int x, int y) const
{
    // Goes through the same virtual Fill as the normal drawing, so a new BoxShape subclass gets a
    // matching shadow by overriding Fill alone.
    Fill(g, OnShadow(scale, x, y).Box(m_x, m_y, m_width, m_height), scale, ShadowOf(m_colour));
}

void RoundRectShape::Fill(graphics::Graphics& g, const RectF& box, float scale, ARGB colour) const
{
    FillRoundRectColour(g, colour, box.X, box.Y, box.Width, box.Height, scale);
}

// The scale stays unnamed because the box alone determines an ellipse.
void EllipseShape::Fill(graphics::Graphics& g, const RectF& box, float, ARGB colour) const
{
    FillEllipse(g, box, colour);
}

void RectShape::Fill(graphics::Graphics& g, const RectF& box, float, ARGB colour) const
{
    FillRect(g, box, colour);
}

void LineShape::Draw(graphics::Graphics& g, float scale, float x, float y) const
{
    // Turns the grid position into a pixel origin and forwards, so the line has a single drawing
    // routine.
    DrawAt(g, scale, static_cast<double>(scale) * x, static_cast<double>(scale) * y);
}

void LineShape::DrawAt(graphics::Graphics& g, double scale, double px, double py) const
{
    const Placement at{scale, px, py};
    Pen pen(ToArgb(m_colour), at.Size(m_lineWidth));
    // A round cap reaches half the pen width past its end point, so the visible line is one line
    // width longer than (dx, dy).
    pen.SetStartCap(graphics::LineCapRound);
    pen.SetEndCap(graphics::LineCapRound);
    // The end point is summed in grid units before mapping: x 1.6 with dx 0.8 at scale 10 and
    // origin 0 runs from pixel 16 to 24.
    g.DrawLine(&pen, at.X(m_x), at.Y(m_y), at.X(m_x + m_dx), at.Y(m_y + m_dy));
}

void ArcShape::Draw(graphics::Graphics& g, float scale, float x, float y) const
{
    DrawAt(g, scale, static_cast<double>(scale) * x, static_cast<double>(scale) * y);
}

void ArcShape::DrawAt(graphics::Graphics& g, double scale, double px, double py) const
{
    const Placement at{scale, px, py};
    const RectF box = at.Box(m_x, m_y, m_width, m_height);
    Pen pen(ToArgb(m_colour), at.Size(m_lineWidth));
    // The angles are passed unscaled, since zooming changes only the box and the pen width.
    g.DrawArc(&pen, box.X, box.Y, box.Width, box.Height, static_cast<float>(m_startAngle),
              static_cast<float>(m_sweepAngle));
}

void OutlineEllipseShape::Draw(graphics::Graphics& g, float scale, float x, float y) const
{
    const Placement at = OnGrid(scale, x, y);
    DrawEllipseOutline(g, at.Box(m_x, m_y, m_width, m_height), ToArgb(m_colour), at.Size(m_lineWidth),
                       DashStyleByName(m_dashStyle));
}

void OutlineEllipseShape::DrawAt(graphics::Graphics& g, double scale, double px, double py) const
{
    const Placement at{scale, px, py};
    DrawEllipseOutline(g, at.Box(m_x, m_y, m_width, m_height), ToArgb(m_colour), at.Size(m_lineWidth),
                       graphics::DashStyleSolid);
}

void OutlineEllipseShape::DrawShadow(graphics::Graphics& g, float scale, int x, int y) const
{
    const Placement at = OnShadow(scale, x, y);
    DrawEllipseOutline(g, at.Box(m_x, m_y, m_width, m_height), ShadowOf(m_colour), at.Size(m_lineWidth),
                       graphics::DashStyleSolid);
}

void TypeRecordText::DrawText(graphics::Graphics& g, double scale, RectF box) const
{
    graphics::FontFamily family(m_fontName);
    // A missing font is replaced by the generic sans serif family, so the label still shows its
    // text.
    if (!family.IsAvailable())
        family = graphics::FontFamily::GenericSansSerif();
    const graphics::Font font(family, static_cast<float>(scale * m_size), graphics::FontStyleRegular,
                              graphics::UnitPoint);
    graphics::StringFormat format;
    format.SetAlignment(graphics::StringAlignmentCenter);
    format.SetLineAlignment(graphics::StringAlignmentCenter);
    // The box is already in pixels, so the shift is scaled here. It is a by-value copy, which
    // leaves the caller's box alone.
    box.Y += static_cast<float>(0.06 * scale);
    SolidBrush brush(ToArgb(m_textColour));
    g.DrawString(m_text, &font, box, &format, &brush);
}

void TypeRecordText::Draw(graphics::Graphics& g, float scale, float x, float y) const
{
    const RectF box = OnGrid(scale, x, y).Box(m_x, m_y, m_width, m_height);
    // The background has to be painted first, or it would cover the text.
    FillLabelBackground(g, box, ToArgb(m_fill));
    DrawText(g, scale, box);
}

void TypeRecordText::DrawAt(graphics::Graphics& g, double scale, double px, double py) const
{
    const RectF box = Placement{scale, px, py}.Box(m_x, m_y, m_width, m_height);
    FillRect(g, box, ToArgb(m_fill));
    DrawText(g, scale, box);
}

void TypeRecordText::DrawShadow(graphics::Graphics& g, float scale, int x, int y) const
{
    // The grey does not depend on m_fill, and the text itself is left out of the shadow.
    FillLabelBackground(g, OnShadow(scale, x, y).Box(m_x, m_y, m_width, m_height), MakeARGB(255, 128, 128, 128));
}

} // namespace korvane
