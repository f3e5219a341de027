/*
 * Builds the Cairo patterns behind the brushes and their one-line descriptions. Constructors check
 * their input and work out the geometry or copy the pixels up front; bad input is recorded through
 * SetStatus, not thrown. CreatePattern then reads that state without changing it and hands back a
 * new pattern, so a brush can serve many drawing calls. Colours stay packed ARGB until the pattern
 * is made, when they are divided into Cairo's 0 to 1 components.
 */
#include "platform/graphics/Brush.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CairoGlue.h"
#include "platform/graphics/Describe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane::graphics {

std::string SolidBrush::Describe() const
{
    return "SolidBrush(" + DescribeColour(m_colour) + ")";
}

cairo_pattern_t* SolidBrush::CreatePattern() const
{
    // Cairo takes components that are not premultiplied, so alpha is passed beside the others and
    // not multiplied in: 0x80FF0000 becomes red 1.0 with alpha 128 / 255, about 0.502.
    ARGB c = m_colour;
    return cairo_pattern_create_rgba(RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0, AlphaOf(c) / 255.0);
}

// Reduces rectangle and angle to two end points, so that CreatePattern needs neither. For a
// 200x100 rectangle at the origin and 45 degrees, reach is (141.4 + 70.7) / 2 = 106.1, and the
// line runs from (25, -25) to (175, 125) through the centre (100, 50).
LinearGradientBrush::LinearGradientBrush(const RectF& rect, ARGB colour1, ARGB colour2, float angle,
                                         bool isAngleScalable)
    : m_colour1(colour1), m_colour2(colour2)
{
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(rect.Width > 0) || !(rect.Height > 0))
        SetStatus(Status::InvalidParameter);
    double theta = angle * std::numbers::pi / 180.0;
    double vx = std::cos(theta), vy = std::sin(theta);
    // Stretches the direction by the sides and brings it back to unit length, which the reach
    // below relies on. In the 200x100 example (0.707, 0.707) becomes (0.894, 0.447), and the line
    // then runs from corner (0, 0) to corner (200, 100).
    if (isAngleScalable) {
        double sx = vx * rect.Width, sy = vy * rect.Height, length = std::hypot(sx, sy);
        // A rectangle without size gives length 0; the plain direction is kept then, to avoid
        // dividing by zero.
        if (length > 0)
            vx = sx / length, vy = sy / length;
    }
    double cx = rect.X + rect.Width / 2.0, cy = rect.Y + rect.Height / 2.0;
    // Half the rectangle's extent along the direction. The absolute values keep it positive in
    // every quadrant, so at 180 degrees the start simply moves to the right side.
    double reach = (std::fabs(vx) * rect.Width + std::fabs(vy) * rect.Height) / 2.0;
    m_start = {static_cast<float>(cx - vx * reach), static_cast<float>(cy - vy * reach)};
    m_end = {static_cast<float>(cx + vx * reach), static_cast<float>(cy + vy * reach)};
}

LinearGradientBrush::LinearGradientBrush(PointF point1, PointF point2, ARGB colour1, ARGB colour2)
    : m_start(point1), m_end(point2), m_colour1(colour1), m_colour2(colour2)
{
    // Equal points leave the gradient without a direction.
    if (point1 == point2)
        SetStatus(Status::InvalidParameter);
}

std::string LinearGradientBrush::Describe() const
{
    return "LinearGradientBrush(" + DescribePoint(m_start) + " " + DescribeColour(m_colour1) + ", " +
           DescribePoint(m_end) + " " + DescribeColour(m_colour2) + ")";
}

cairo_pattern_t* LinearGradientBrush::CreatePattern() const
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(m_start.X, m_start.Y, m_end.X, m_end.Y);
    AddColourStop(pattern, 0, m_colour1);
    AddColourStop(pattern, 1, m_colour2);
    // Tile mode starts again at colour 1 past the end point; every other mode continues the end
    // colours outwards.
    cairo_pattern_set_extend(pattern, m_wrapMode == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    return pattern;
}

// Keeps its own copy of the path and starts with the centre point in the middle of the path's
// bounds; SetCenterPoint can move it later.
PathGradientBrush::PathGradientBrush(const GraphicsPath& path) : m_path(path)
{
    RectF bounds = path.GetBounds();
    m_centre = {bounds.X + bounds.Width / 2, bounds.Y + bounds.Height / 2};
    if (path.GetPointCount() == 0)
        SetStatus(Status::InvalidParameter);
}

Status PathGradientBrush::SetSurroundColors(const std::vector<ARGB>& colours)
{
    if (colours.empty())
        return SetStatus(Status::InvalidParameter);
    // The rest of the list is ignored. An empty list has returned above, as front() needs an
    // element, and leaves the old colour in place.
    m_surroundColour = colours.front();
    return Status::Ok;
}

void PathGradientBrush::SetFocusScales(float xScale, float yScale)
{
    // Limits the scales to 0..1, so the focus copy cannot grow beyond the boundary.
    m_focusX = std::clamp(xScale, 0.0f, 1.0f);
    m_focusY = std::clamp(yScale, 0.0f, 1.0f);
}

std::string PathGradientBrush::Describe() const
{
    return "PathGradientBrush(centre " + DescribePoint(m_centre) + " " + DescribeColour(m_centreColour) +
           ", surround " + DescribeColour(m_surroundColour) + ", focus " + DescribeNumber(m_focusX) + "," +
           DescribeNumber(m_focusY) + ", " + m_path.Describe() + ")";
}

namespace {

// Sets the corners of the patch being built, so it must be called between begin_patch and
// end_patch. Corners are numbered in the order in which the patch's outline visits them.
void SetCornerColours(cairo_pattern_t* mesh, ARGB c0, ARGB c1, ARGB c2, ARGB c3)
{
    ARGB colours[] = {c0, c1, c2, c3};
    for (unsigned corner = 0; corner < 4; ++corner) {
        ARGB c = colours[corner];
        cairo_mesh_pattern_set_corner_color_rgba(mesh, corner, RedOf(c) / 255.0, GreenOf(c) / 255.0,
                                                 BlueOf(c) / 255.0, AlphaOf(c) / 255.0);
    }
}

} // namespace

// A mesh of one patch per boundary edge, from the edge to the matching edge of the focus copy, plus a fan of
// centre-coloured triangles over the focus copy.
cairo_pattern_t* PathGradientBrush::CreatePattern() const
{
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    // Flattening works on a copy because this method is const and the brush must keep its curves.
    // Afterwards consecutive points are joined by straight edges, which the loop below depends on.
    GraphicsPath flat = m_path;
    flat.Flatten(nullptr, 0.25f);
    const auto& points = flat.GetPathPoints();
    const auto& types = flat.GetPathTypes();
    // Scales a point about the centre: with the centre at x = 50 and a scale of 0.5, x = 100 moves
    // to 75. Scale 0 puts every point on the centre.
    auto focus = [this](PointF p) {
        return PointF{m_centre.X + (p.X - m_centre.X) * m_focusX, m_centre.Y + (p.Y - m_centre.Y) * m_focusY};
    };
    // Takes one figure per round: it spans start up to, but not including, the next point of type
    // Start.
    std::size_t start = 0;
    while (start < points.size()) {
        std::size_t end = start + 1;
        while (end < points.size() && (types[end] & PathPointTypeMask) != PathPointTypeStart)
            ++end;
        std::size_t count = end - start;
        // The modulo joins the last point back to the first, so open figures are closed too: of 4
        // points, k = 3 gives the edge from 3 to 0. A single point has no edge and is skipped.
        for (std::size_t k = 0; count >= 2 && k < count; ++k) {
            PointF p = points[start + k], q = points[start + (k + 1) % count];
            PointF fp = focus(p), fq = focus(q);
            cairo_mesh_pattern_begin_patch(mesh);
            cairo_mesh_pattern_move_to(mesh, p.X, p.Y);
            cairo_mesh_pattern_line_to(mesh, q.X, q.Y);
            cairo_mesh_pattern_line_to(mesh, fq.X, fq.Y);
            cairo_mesh_pattern_line_to(mesh, fp.X, fp.Y);
            // The outline went p, q, fq, fp, so the first two corners lie on the boundary and the
            // last two on the focus copy.
            SetCornerColours(mesh, m_surroundColour, m_surroundColour, m_centreColour, m_centreColour);
            cairo_mesh_pattern_end_patch(mesh);
            // With either scale at 0 the focus copy has no area, and the blending patches already
            // reach the centre.
            if (m_focusX > 0 && m_focusY > 0) {
                cairo_mesh_pattern_begin_patch(mesh);
                cairo_mesh_pattern_move_to(mesh, m_centre.X, m_centre.Y);
                cairo_mesh_pattern_line_to(mesh, fp.X, fp.Y);
                cairo_mesh_pattern_line_to(mesh, fq.X, fq.Y);
                SetCornerColours(mesh, m_centreColour, m_centreColour, m_centreColour, m_centreColour);
                cairo_mesh_pattern_end_patch(mesh);
            }
        }
        start = end;
    }
    return mesh;
}

// Copies the pixels into a surface of its own, so later changes to the bitmap do not show in the
// brush.
TextureBrush::TextureBrush(const Bitmap& bitmap) : m_width(bitmap.GetWidth()), m_height(bitmap.GetHeight())
{
    cairo_surface_t* source = bitmap.GetSurface();
    m_surface = source ? CreateImageSurface(m_width, m_height) : nullptr;
    if (!m_surface) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    cairo_t* cr = cairo_create(m_surface);
    cairo_set_source_surface(cr, source, 0, 0);
    // SOURCE writes colour and alpha as they are instead of blending them with the surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
}

// Shares the pixels by taking another reference, which is sound because they are not written after
// the first constructor. Clone comes through here.
TextureBrush::TextureBrush(const TextureBrush& other)
    : Brush(other), m_surface(other.m_surface ? cairo_surface_reference(other.m_surface) : nullptr),
      m_width(other.m_width), m_height(other.m_height)
{
}

TextureBrush::~TextureBrush()
{
    // Gives up this brush's reference; the pixels live on while a clone or a pattern still holds
    // one.
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

std::string TextureBrush::Describe() const
{
    return "TextureBrush(" + std::to_string(m_width) + "x" + std::to_string(m_height) + ")";
}

cairo_pattern_t* TextureBrush::CreatePattern() const
{
    // A brush without pixels still returns a pattern, a fully transparent one, so the caller has
    // something to use and destroy in both cases.
    if (!m_surface)
        return cairo_pattern_create_rgba(0, 0, 0, 0);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(m_surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    return pattern;
}

} // namespace korvane::graphics
