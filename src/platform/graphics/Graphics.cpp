/*
 * Draws shapes, pictures and text on a Cairo surface under a world transform, a clip region and a
 * smoothing mode, and can record its calls as text. Drawing methods first record their arguments,
 * then mostly build a path for Stroke or Fill. Each drawing operation runs inside one Painter,
 * which sets up the shared Cairo context and puts it back on leaving. The clip is held in device
 * space as a region tree; a mask rendered from it is cached until the clip changes. With a
 * recorder there is no Cairo context: calls are noted and state is kept, but nothing is drawn.
 */
#include "platform/graphics/Graphics.h"

#include "platform/graphics/CairoGlue.h"
#include "platform/graphics/Describe.h"
#include "platform/graphics/PixelOps.h"
#include "platform/graphics/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane::graphics {

// The settings that Save stores and Restore puts back. The clip is kept in device space, so it
// returns to the same pixels whatever the transform has become since.
struct Graphics::SavedState {
    GraphicsState id;
    Matrix transform;
    Region clip;
    int smoothingMode;
    int textHint;
};

namespace {

// Argument texts of the recording.
std::string Arg(double v) { return DescribeNumber(v); }
std::string Arg(int v) { return std::to_string(v); }
std::string Arg(const std::string& text) { return DescribeText(text); }
std::string Arg(const RectF& r) { return DescribeRect(r); }
std::string Arg(const Matrix& m)
{
    auto e = m.GetElements();
    return "Matrix(" + DescribeNumber(e[0]) + ", " + DescribeNumber(e[1]) + ", " + DescribeNumber(e[2]) + ", " +
           DescribeNumber(e[3]) + ", " + DescribeNumber(e[4]) + ", " + DescribeNumber(e[5]) + ")";
}
std::string Arg(std::span<const PointF> points)
{
    std::string out = "[";
    for (std::size_t i = 0; i < points.size(); ++i)
        out += (i ? " " : "") + DescribePoint(points[i]);
    return out + "]";
}
std::string Arg(const Region& region) { return region.Describe(); }
std::string Arg(const GraphicsPath& path) { return "Path(" + path.Describe() + ")"; }
std::string Arg(const GraphicsPath* path) { return path ? Arg(*path) : "null"; }
// For optional arguments: null is written as "null", a type with a Describe method describes
// itself, and anything else goes to the overload for its value. Paths have their own pointer
// overload above, which wins over this template and keeps the "Path(...)" wrapping.
template <typename T>
std::string Arg(const T* object)
{
    if (!object)
        return "null";
    if constexpr (requires { object->Describe(); })
        return object->Describe();
    else
        return Arg(*object);
}

// Joins the texts with ", ", using the still empty result to leave out the leading separator:
// Args(1, 2) gives "1, 2". Floats reach the double overload by promotion, while enumerations are
// cast to int by the callers.
template <typename... A>
std::string Args(const A&... args)
{
    std::string out;
    ((out += (out.empty() ? "" : ", ") + Arg(args)), ...);
    return out;
}

// Cairo takes xx, yx, xy, yy, x0, y0, so the elements pass through in their own order: x' = e[0]*x
// + e[2]*y + e[4] and y' = e[1]*x + e[3]*y + e[5].
cairo_matrix_t ToCairo(const Matrix& m)
{
    auto e = m.GetElements();
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, e[0], e[1], e[2], e[3], e[4], e[5]);
    return matrix;
}

// Setting a matrix that cannot be inverted puts a Cairo context into a lasting error state, so
// Painter asks this first and skips the drawing instead.
bool IsUsable(const Matrix& m)
{
    auto e = m.GetElements();
    return std::all_of(e.begin(), e.end(), [](float v) { return std::isfinite(v); }) && m.IsInvertible();
}

// The comparison with >= also takes in the one value above SmoothingModeAntiAlias that
// SetSmoothingMode accepts. The remaining modes give hard edges.
bool AntialiasedSmoothing(int mode)
{
    return mode == SmoothingModeHighQuality || mode >= SmoothingModeAntiAlias;
}

// Drawing and measuring both pass this result to TextLayout, so a measured text matches the drawn
// one under the same hint.
bool AntialiasedText(int hint)
{
    return hint != TextRenderingHintSingleBitPerPixelGridFit && hint != TextRenderingHintSingleBitPerPixel;
}

// One Cairo clip: the inside of a path, or (inverted) everything outside it.
struct ClipItem {
    // Points into the region tree, so an item must not outlive the region or a change to it.
    const GraphicsPath* path;
    bool inverted;
};

// The region as a list of clips whose intersection it is: intersections of paths, less paths excluded from them
// (a - b, and the complement b - a). False for anything else (unions, xor), which needs a mask. Only even-odd
// paths can be inverted.
bool CollectClipItems(const RegionNode& node, bool inverted, std::vector<ClipItem>& items)
{
    switch (node.kind) {
    case RegionNode::Kind::Infinite:
        // An infinite region restricts nothing and needs no item. Its inverse is empty, which a
        // list of paths does not express here.
        return !inverted;
    case RegionNode::Kind::Path:
        // Painter inverts a path by adding a surrounding rectangle and filling even-odd. A winding
        // path would change its own shape under that rule, so it is left to the mask.
        if (inverted && node.path.GetFillMode() != FillModeAlternate)
            return false;
        items.push_back({&node.path, inverted});
        return true;
    case RegionNode::Kind::Combine:
        // The outside of a union is the intersection of both outsides, which fits the list. The
        // outside of an intersection would be a union and does not fit.
        if (inverted) // outside a and outside b
            return node.mode == CombineModeUnion && CollectClipItems(*node.a, true, items) &&
                   CollectClipItems(*node.b, true, items);
        // Path A less path B gives the items A and inverted B; taking C away from that result adds
        // inverted C. The order of the items does not matter, as they are all intersected.
        switch (node.mode) {
        case CombineModeIntersect:
            return CollectClipItems(*node.a, false, items) && CollectClipItems(*node.b, false, items);
        case CombineModeExclude:
            return CollectClipItems(*node.a, false, items) && CollectClipItems(*node.b, true, items);
        case CombineModeComplement:
            return CollectClipItems(*node.b, false, items) && CollectClipItems(*node.a, true, items);
        default:
            return false;
        }
    // An empty part of a combination ends here and goes to the mask. On false the list may already
    // hold some items, so the caller must not use it.
    default:
        return false;
    }
}

// The operator for painting operand b (the source) over operand a (already in the mask). On
// coverage of 0 or 1, IN gives a*b, DEST_OUT gives a*(1-b) and OUT gives b*(1-a); where both are
// 1, only IN and OVER keep the pixel.
cairo_operator_t CombineOperator(CombineMode mode)
{
    switch (mode) {
    case CombineModeIntersect:
        return CAIRO_OPERATOR_IN;
    case CombineModeUnion:
        return CAIRO_OPERATOR_OVER;
    case CombineModeXor:
        return CAIRO_OPERATOR_XOR;
    case CombineModeExclude:
        return CAIRO_OPERATOR_DEST_OUT;
    case CombineModeComplement:
        return CAIRO_OPERATOR_OUT;
    default:
        return CAIRO_OPERATOR_SOURCE;
    }
}

// The region as an A8 mask of the device size: 255 inside, 0 outside, edges not anti-aliased.
cairo_surface_t* RenderRegion(const RegionNode& node, int width, int height)
{
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(mask);
    // Hard edges keep the mask at 0 or 255, so the operators below act as exact set operations and
    // leave no half-covered seams.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    switch (node.kind) {
    case RegionNode::Kind::Empty:
        // A new image surface starts out fully transparent, which already is the empty region.
        break;
    case RegionNode::Kind::Infinite:
        // The default source of a new context is opaque black, so painting sets the whole mask to
        // 255.
        cairo_paint(cr);
        break;
    case RegionNode::Kind::Path:
        AppendPath(cr, node.path);
        SetFillRule(cr, node.path.GetFillMode());
        cairo_fill(cr);
        break;
    case RegionNode::Kind::Combine: {
        // Each operand becomes a full-size mask of its own, released after merging, so memory and
        // time grow with the depth and size of the tree. The surface returned at the end belongs
        // to the caller.
        cairo_surface_t* a = RenderRegion(*node.a, width, height);
        cairo_surface_t* b = RenderRegion(*node.b, width, height);
        // Operand a goes onto the transparent mask with the default operator, which copies it. The
        // combining operator is set only after that, for b.
        cairo_set_source_surface(cr, a, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CombineOperator(node.mode));
        cairo_set_source_surface(cr, b, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(a);
        cairo_surface_destroy(b);
        break;
    }
    }
    cairo_destroy(cr);
    return mask;
}

// Cairo has just these three caps. Other caps become butt here, and Stroke adds their shapes
// through AddCapShape.
cairo_line_cap_t CairoCap(int cap)
{
    switch (cap) {
    case LineCapSquare:
        return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound:
        return CAIRO_LINE_CAP_ROUND;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

cairo_line_join_t CairoJoin(int join)
{
    switch (join) {
    case LineJoinBevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case LineJoinRound:
        return CAIRO_LINE_JOIN_ROUND;
    default:
        return CAIRO_LINE_JOIN_MITER;
    }
}

// Gives the zero vector for coincident points, which avoids a division by zero. CollectEnds
// compares the points first, so its ends have a real direction.
PointF Direction(PointF from, PointF to)
{
    double dx = to.X - from.X, dy = to.Y - from.Y, length = std::hypot(dx, dy);
    return length > 0 ? PointF{static_cast<float>(dx / length), static_cast<float>(dy / length)} : PointF{};
}

// One open end of a figure: the end point and the unit direction pointing out of the line.
struct LineEnd {
    PointF point;
    PointF out;
};

// The open ends of the path's figures that have a direction: for every figure not closed, its start and its end.
void CollectEnds(const GraphicsPath& path, std::vector<LineEnd>& starts, std::vector<LineEnd>& ends)
{
    const auto& points = path.GetPathPoints();
    const auto& types = path.GetPathTypes();
    std::size_t first = 0;
    while (first < points.size()) {
        std::size_t last = first;
        // A figure runs up to the next point of start type. The mask strips flags such as the
        // close bit before comparing.
        while (last + 1 < points.size() && (types[last + 1] & PathPointTypeMask) != PathPointTypeStart)
            ++last;
        // The close flag sits on the last point of a figure. A closed figure or a single point has
        // no open ends.
        if (!(types[last] & PathPointTypeCloseSubpath) && last > first) {
            std::size_t next = first + 1;
            // Repeated points give no direction, so the search moves on to the first differing
            // one. For (0,0), (0,0), (10,0) it stops at the third point and the start points out
            // along (-1,0). On a Bezier segment the neighbour is a control point, so the direction
            // follows the tangent.
            while (next < last && points[next] == points[first])
                ++next;
            std::size_t previous = last - 1;
            while (previous > first && points[previous] == points[last])
                --previous;
            // The search stops at the last point even if that one is equal too; a figure of
            // identical points therefore gets no caps.
            if (!(points[next] == points[first]))
                starts.push_back({points[first], Direction(points[next], points[first])});
            if (!(points[previous] == points[last]))
                ends.push_back({points[last], Direction(points[previous], points[last])});
        }
        first = last + 1;
    }
}

// Adds the outline of a cap of a line of width w at the end; flat caps add nothing.
void AddCapShape(cairo_t* cr, int cap, const LineEnd& end, double w)
{
    // u points out of the line and n is u turned by a quarter, so the shapes below are written
    // once for all directions. A square cap of width 4 at (10,0) with u = (1,0) has its corners at
    // (10,2), (12,2), (12,-2) and (10,-2).
    const double ux = end.out.X, uy = end.out.Y, nx = -uy, ny = ux;
    const double x = end.point.X, y = end.point.Y;
    // Adds one closed figure to the current path without painting it; Stroke fills the shapes of
    // all ends together.
    auto polygon = [cr](std::initializer_list<std::pair<double, double>> points) {
        bool first = true;
        for (auto [px, py] : points) {
            first ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
            first = false;
        }
        cairo_close_path(cr);
    };
    const double h = w / 2;
    switch (cap) {
    case LineCapSquare:
        polygon({{x + nx * h, y + ny * h}, {x + nx * h + ux * h, y + ny * h + uy * h},
                 {x - nx * h + ux * h, y - ny * h + uy * h}, {x - nx * h, y - ny * h}});
        break;
    case LineCapRound:
        // Without a new sub-path, cairo_arc would draw a line from the current point, left by an
        // earlier cap, to the start of the circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, h, 0, 2 * std::numbers::pi);
        break;
    case LineCapTriangle:
        polygon({{x + nx * h, y + ny * h}, {x + ux * h, y + uy * h}, {x - nx * h, y - ny * h}});
        break;
    // Anchors are measured in full widths rather than halves, so they stand out from the line:
    // this square has sides of 2w and is centred on the end point.
    case LineCapSquareAnchor:
        polygon({{x + (nx + ux) * w, y + (ny + uy) * w}, {x + (-nx + ux) * w, y + (-ny + uy) * w},
                 {x - (nx + ux) * w, y - (ny + uy) * w}, {x + (nx - ux) * w, y + (ny - uy) * w}});
        break;
    case LineCapRoundAnchor:
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, w, 0, 2 * std::numbers::pi);
        break;
    case LineCapDiamondAnchor:
        polygon({{x + ux * w, y + uy * w}, {x + nx * w, y + ny * w}, {x - ux * w, y - uy * w}, {x - nx * w, y - ny * w}});
        break;
    // For width 4 the base lies 8 behind the tip and its corners about 4.62 to either side, so all
    // three sides are about 9.24 long.
    case LineCapArrowAnchor: {
        // An equilateral triangle with its tip at the end point, two widths long.
        const double back = 2 * w, half = 2 * w / std::sqrt(3.0);
        polygon({{x, y}, {x - ux * back + nx * half, y - uy * back + ny * half},
                 {x - ux * back - nx * half, y - uy * back - ny * half}});
        break;
    }
    default:
        break;
    }
}

// The path with the ends under arrow heads pulled back to the heads' bases, so the line does not show past the
// narrowing head. Only straight end segments are shortened.
GraphicsPath WithoutArrowTips(const GraphicsPath& path, int startCap, int endCap, double w)
{
    if (startCap != LineCapArrowAnchor && endCap != LineCapArrowAnchor)
        return path;
    std::vector<PointF> points = path.GetPathPoints();
    const auto& types = path.GetPathTypes();
    // Moves one end towards its neighbour by two widths, the length of the arrow head in
    // AddCapShape; the two must stay equal or a gap or overlap appears at the base.
    auto pullBack = [&](std::size_t end, std::size_t other) {
        double dx = points[end].X - points[other].X, dy = points[end].Y - points[other].Y;
        double length = std::hypot(dx, dy);
        if (length <= 0)
            return;
        // The share of the segment to cut off, at most 1, so a short segment shrinks to a point
        // instead of turning round. With width 2 and a segment from (0,0) to (10,0) it is 0.4, and
        // the end moves to (6,0).
        double cut = std::min(2 * w, length) / length;
        points[end].X -= static_cast<float>(dx * cut);
        points[end].Y -= static_cast<float>(dy * cut);
    };
    std::size_t first = 0;
    while (first < points.size()) {
        std::size_t last = first;
        while (last + 1 < points.size() && (types[last + 1] & PathPointTypeMask) != PathPointTypeStart)
            ++last;
        bool open = !(types[last] & PathPointTypeCloseSubpath) && last > first;
        // The type of a point tells how it is reached, so the second point decides whether the
        // first segment is straight. On a single line with two heads the start moves first, and
        // the end is then measured against the moved start.
        if (open && startCap == LineCapArrowAnchor && (types[first + 1] & PathPointTypeMask) == PathPointTypeLine)
            pullBack(first, first + 1);
        if (open && endCap == LineCapArrowAnchor && (types[last] & PathPointTypeMask) == PathPointTypeLine)
            pullBack(last, last - 1);
        first = last + 1;
    }
    // The second pass rebuilds the path from the moved points, keeping the fill mode, the figure
    // breaks, the curves and the closing flags.
    GraphicsPath result(path.GetFillMode());
    std::size_t i = 0;
    while (i < points.size()) {
        std::size_t last = i;
        while (last + 1 < points.size() && (types[last + 1] & PathPointTypeMask) != PathPointTypeStart)
            ++last;
        result.StartFigure();
        for (std::size_t k = i; k <= last; ++k) {
            std::uint8_t type = types[k] & PathPointTypeMask;
            // The first point of a figure has no predecessor, so it goes in as a one-point line
            // that later segments continue from.
            if (k == i)
                result.AddLines(std::span<const PointF>(&points[k], 1));
            else if (type == PathPointTypeBezier && k + 2 <= last) {
                // A Bezier segment takes three points, two controls and the end, and starts where
                // the path now ends. The loop therefore skips two further points.
                PointF previous;
                result.GetLastPoint(&previous);
                result.AddBezier(previous, points[k], points[k + 1], points[k + 2]);
                k += 2;
            } else {
                PointF previous;
                result.GetLastPoint(&previous);
                result.AddLine(previous.X, previous.Y, points[k].X, points[k].Y);
            }
        }
        if (types[last] & PathPointTypeCloseSubpath)
            result.CloseFigure();
        i = last + 1;
    }
    return result;
}

} // namespace

// Sets up one drawing operation: clip (Cairo clips for intersections, a mask for other combinations), the
// anti-aliasing of the smoothing mode and the world transform; on leaving it composites through the mask and
// tells a bitmap target that its pixels changed. A Cairo context that fell into an error state is replaced so
// that later drawing goes on.
class Graphics::Painter {
public:
    explicit Painter(Graphics& g, cairo_operator_t op = CAIRO_OPERATOR_OVER) : m_g(g), m_cr(g.m_cr), m_op(op)
    {
        // Nothing to draw on, nothing inside the clip, or a transform Cairo would reject. This
        // comes before cairo_save, so the destructor has nothing to undo when m_skip is set.
        if (!m_cr || g.m_clip.Root().kind == RegionNode::Kind::Empty || !IsUsable(g.m_transform)) {
            m_skip = true;
            return;
        }
        cairo_save(m_cr);
        // The clip region is already in device space, so its paths must not pass through a
        // transform.
        cairo_identity_matrix(m_cr);
        cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        std::vector<ClipItem> items;
        if (CollectClipItems(g.m_clip.Root(), false, items)) {
            for (const ClipItem& item : items) {
                cairo_new_path(m_cr);
                // With even-odd filling, a point inside both the rectangle and the path is crossed
                // twice and falls outside. The rectangle reaches one pixel beyond the target on
                // each side: for 100 by 50 it runs from (-1,-1) to (101,51).
                if (item.inverted) // the device area with the path cut out of it
                    cairo_rectangle(m_cr, -1, -1, g.m_width + 2, g.m_height + 2);
                AppendPath(m_cr, *item.path);
                SetFillRule(m_cr, item.inverted ? FillModeAlternate : item.path->GetFillMode());
                // cairo_clip intersects with the clip already set and clears the path, so going
                // through the items one by one gives their intersection.
                cairo_clip(m_cr);
            }
        } else {
            // The mask is rendered at the first drawing that needs it and reused by later ones.
            // Graphics owns it; m_mask only borrows it.
            if (!g.m_clipMask)
                g.m_clipMask = RenderRegion(g.m_clip.Root(), g.m_width, g.m_height);
            m_mask = g.m_clipMask;
            // Drawing now goes to a temporary transparent layer, which the destructor puts on the
            // target through the mask.
            cairo_push_group(m_cr);
        }
        cairo_new_path(m_cr);
        cairo_set_operator(m_cr, m_op);
        // Set after the clip, so smoothing affects the drawn shapes while clip edges stay hard.
        cairo_set_antialias(m_cr, AntialiasedSmoothing(g.m_smoothingMode) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_matrix_t world = ToCairo(g.m_transform);
        // Comes last, since the clip above needed device coordinates and all that callers add from
        // here on is in world units.
        cairo_set_matrix(m_cr, &world);
    }

    ~Painter()
    {
        if (m_skip)
            return;
        if (m_mask) {
            // Popping the group also undoes the settings made since the push, so the operator has
            // to be set again. The mask then lets the layer through only inside the clip; with
            // CAIRO_OPERATOR_SOURCE, as Clear uses, pixels outside keep their values.
            cairo_pop_group_to_source(m_cr);
            cairo_identity_matrix(m_cr);
            cairo_set_operator(m_cr, m_op);
            cairo_mask_surface(m_cr, m_mask, 0, 0);
        }
        cairo_restore(m_cr);
        // A Cairo error sticks to its context and turns later calls into no-ops. A fresh context
        // is enough, because Painter sets up what an operation needs each time. The drawing method
        // has already chosen its return value here, so the error shows in the object's status.
        if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(m_g.m_cr);
            m_g.m_cr = cairo_create(m_g.m_surface);
            m_g.SetStatus(Status::GenericError);
        }
        // Set when an operation was not skipped, even if it covered no pixel.
        if (m_g.m_targetDrawn)
            m_g.m_targetDrawn->drawn = true;
    }

    // A copy would restore the context and composite the layer a second time.
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Must be checked before Cr() is used, which may be null or lack the setup when the operation
    // is skipped.
    bool Skip() const { return m_skip; }
    cairo_t* Cr() const { return m_cr; }

private:
    Graphics& m_g;
    cairo_t* m_cr;
    cairo_operator_t m_op;
    cairo_surface_t* m_mask = nullptr;
    bool m_skip = false;
};

// An invalid bitmap leaves the object without a Cairo context; drawing is then skipped by Painter
// rather than failing in Cairo.
Graphics::Graphics(Bitmap& target) : m_targetDrawn(target.GetDrawnFlag())
{
    if (!target.IsValid()) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    Init(target.GetSurface(), target.GetWidth(), target.GetHeight());
}

Graphics::Graphics(cairo_surface_t* surface, int width, int height)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    Init(surface, width, height);
}

// The recorder is held by pointer and must outlive this object. State calls still take effect, so
// saved states and transforms behave as they do with a surface.
Graphics::Graphics(GraphicsRecorder& recorder) : m_recorder(&recorder) {}

void Graphics::Init(cairo_surface_t* surface, int width, int height)
{
    // Takes a reference of its own, so the surface stays alive as long as this object even if the
    // caller releases it. The size bounds the clip masks and inverted clips.
    m_surface = cairo_surface_reference(surface);
    m_cr = cairo_create(m_surface);
    m_width = width;
    m_height = height;
}

Graphics::~Graphics()
{
    if (m_clipMask)
        cairo_surface_destroy(m_clipMask);
    if (m_cr) {
        cairo_destroy(m_cr);
        // Flushing finishes pending drawing, so code that reads the pixels directly sees it. Our
        // reference to the surface goes last.
        cairo_surface_flush(m_surface);
        cairo_surface_destroy(m_surface);
    }
}

// Callers record before they check their arguments, so refused calls appear in the recording too.
void Graphics::Record(const char* name, const std::string& args) const
{
    if (m_recorder)
        m_recorder->Add(name, args);
}

Status Graphics::SetSmoothingMode(int mode)
{
    Record("SetSmoothingMode", Args(mode));
    // One value above SmoothingModeAntiAlias is accepted as well and counts as anti-aliased. A
    // refused mode leaves the old one in force.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias + 1)
        return SetStatus(Status::InvalidParameter);
    m_smoothingMode = mode;
    return Status::Ok;
}

Status Graphics::SetTextRenderingHint(int hint)
{
    Record("SetTextRenderingHint", Args(hint));
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return SetStatus(Status::InvalidParameter);
    m_textHint = hint;
    return Status::Ok;
}

Status Graphics::SetTransform(const Matrix& matrix)
{
    Record("SetTransform", Args(matrix));
    // Any matrix is accepted, even one that cannot be inverted; drawing is then skipped until a
    // usable one is set. The clip stays where it is on the device.
    m_transform = matrix;
    return Status::Ok;
}

Status Graphics::ResetTransform()
{
    Record("ResetTransform", "");
    m_transform.Reset();
    return Status::Ok;
}

Status Graphics::MultiplyTransform(const Matrix& matrix, MatrixOrder order)
{
    Record("MultiplyTransform", Args(matrix, static_cast<int>(order)));
    m_transform.Multiply(matrix, order);
    return Status::Ok;
}

Status Graphics::TranslateTransform(float dx, float dy, MatrixOrder order)
{
    Record("TranslateTransform", Args(dx, dy, static_cast<int>(order)));
    m_transform.Translate(dx, dy, order);
    return Status::Ok;
}

Status Graphics::ScaleTransform(float sx, float sy, MatrixOrder order)
{
    Record("ScaleTransform", Args(sx, sy, static_cast<int>(order)));
    m_transform.Scale(sx, sy, order);
    return Status::Ok;
}

Status Graphics::RotateTransform(float degrees, MatrixOrder order)
{
    Record("RotateTransform", Args(degrees, static_cast<int>(order)));
    m_transform.Rotate(degrees, order);
    return Status::Ok;
}

Status Graphics::TransformPoints(CoordinateSpace destination, CoordinateSpace source, std::span<PointF> points) const
{
    if (destination == source)
        return Status::Ok;
    // Points going to world space need the inverse, other destinations the transform itself. After
    // a translation by (10, 0), world (5, 0) becomes (15, 0) and turns back into (5, 0). If there
    // is no inverse, the points stay untouched.
    Matrix matrix = m_transform;
    if (destination == CoordinateSpace::World && matrix.Invert() != Status::Ok)
        return SetStatus(Status::InvalidParameter);
    matrix.TransformPoints(points);
    return Status::Ok;
}

// Must follow every change of m_clip; otherwise Painter would go on clipping with the mask of the
// old region. The next drawing that needs a mask renders a new one.
void Graphics::ClipChanged()
{
    if (m_clipMask) {
        cairo_surface_destroy(m_clipMask);
        m_clipMask = nullptr;
    }
}

Status Graphics::CombineClip(const Region& worldRegion, CombineMode mode)
{
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return SetStatus(Status::InvalidParameter);
    // Works on a copy, so the caller's region stays in world units. The transform in force now
    // fixes the clip: under a scale of 2, a rectangle from 0 to 10 clips device pixels 0 to 20,
    // and later transform changes do not move it.
    Region device = worldRegion;
    device.Transform(m_transform);
    m_clip.Combine(device, mode);
    ClipChanged();
    return Status::Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    Record("SetClip", Args(rect, static_cast<int>(mode)));
    return CombineClip(Region(rect), mode);
}

Status Graphics::SetClip(const GraphicsPath& path, CombineMode mode)
{
    Record("SetClip", Args(path, static_cast<int>(mode)));
    return CombineClip(Region(path), mode);
}

Status Graphics::SetClip(const Region& region, CombineMode mode)
{
    Record("SetClip", Args(region, static_cast<int>(mode)));
    return CombineClip(region, mode);
}

Status Graphics::ResetClip()
{
    Record("ResetClip", "");
    m_clip.MakeInfinite();
    ClipChanged();
    return Status::Ok;
}

// Maps the device clip back through the present transform, so the result can differ from what was
// set if the transform has changed. Without an inverse the region comes back in device units and
// the status is set.
Region Graphics::GetClip() const
{
    Region world = m_clip;
    Matrix inverse = m_transform;
    if (inverse.Invert() != Status::Ok) {
        SetStatus(Status::InvalidParameter);
        return world;
    }
    world.Transform(inverse);
    return world;
}

RectF Graphics::GetClipBounds() const
{
    return GetClip().GetBounds();
}

bool Graphics::IsClipEmpty() const
{
    return m_clip.IsEmpty();
}

GraphicsState Graphics::Save()
{
    // Numbers start at 1 and go on from the last state still stored, so they are reused: after
    // saving 1, 2 and 3 and restoring 2, the next Save gives 2 again.
    GraphicsState id = m_saved.empty() ? 1 : m_saved.back().id + 1;
    Record("Save", Args(static_cast<int>(id)));
    m_saved.push_back({id, m_transform, m_clip, m_smoothingMode, m_textHint});
    return id;
}

Status Graphics::Restore(GraphicsState state)
{
    Record("Restore", Args(static_cast<int>(state)));
    auto it = std::find_if(m_saved.begin(), m_saved.end(), [state](const SavedState& s) { return s.id == state; });
    if (it == m_saved.end())
        return SetStatus(Status::InvalidParameter);
    m_transform = it->transform;
    m_clip = it->clip;
    m_smoothingMode = it->smoothingMode;
    m_textHint = it->textHint;
    // Drops the restored state and those saved after it, so a state can be restored once and
    // restoring 1 makes 2 and 3 unknown. The values are copied first because erasing invalidates
    // the iterator.
    m_saved.erase(it, m_saved.end());
    ClipChanged();
    return Status::Ok;
}

Status Graphics::Clear(ARGB colour)
{
    Record("Clear", DescribeColour(colour));
    // The source operator replaces pixels, alpha included, so a transparent colour really clears
    // instead of blending. The clip still applies.
    Painter painter(*this, CAIRO_OPERATOR_SOURCE);
    if (!painter.Skip()) {
        SetSourceColour(painter.Cr(), colour);
        cairo_paint(painter.Cr());
    }
    return Status::Ok;
}

Status Graphics::Stroke(const Pen* pen, const GraphicsPath& path)
{
    if (!pen)
        return SetStatus(Status::InvalidParameter);
    // A negative (or not a number) width draws nothing; 0 draws one device pixel wide.
    if (!(pen->GetWidth() >= 0))
        return Status::Ok;
    Painter painter(*this);
    if (painter.Skip())
        return Status::Ok;
    cairo_t* cr = painter.Cr();
    // The square root of the area factor is the mean scale: stretching by 4 in x and 1 in y gives
    // 2. Lines thinner than one device pixel are widened to one, so width 0.1 under a scale of 2
    // becomes 0.5 world units.
    double scale = std::sqrt(std::fabs(m_transform.Determinant()));
    double width = pen->GetWidth();
    if (width * scale < 1.0 && scale > 0)
        width = 1.0 / scale;
    int startCap = pen->GetStartCap(), endCap = pen->GetEndCap();
    AppendPath(cr, WithoutArrowTips(path, startCap, endCap, width));
    // A pen without a brush gets a solid pattern of its colour. The pattern is released at the end
    // of the method, after the caps, which are filled with the same source.
    cairo_pattern_t* source =
        pen->GetBrush() ? pen->GetBrush()->CreatePattern() : SolidBrush(pen->GetColor()).CreatePattern();
    cairo_set_source(cr, source);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CairoJoin(pen->GetLineJoin()));
    cairo_set_miter_limit(cr, std::max(1.0f, pen->GetMiterLimit()));
    std::vector<float> pattern = pen->GetDashPattern();
    // Cairo can draw the line ends itself only if the line is solid and both ends share one of its
    // own caps. The comparison relies on those caps having the values up to LineCapRound.
    bool simpleCaps = pattern.empty() && startCap == endCap && startCap <= LineCapRound;
    if (!pattern.empty()) {
        std::vector<double> dashes;
        // Dash lengths and the offset count in line widths: a pattern of 3 and 1 at width 2 draws
        // 6 units and leaves 2 free. The widened width is used, so hairlines keep their
        // proportions.
        for (float length : pattern)
            dashes.push_back(length * width);
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen->GetDashOffset() * width);
    }
    // Cairo has a single cap setting for line ends and dash ends alike. It goes to the dash cap
    // here when the line's own caps are added as shapes below.
    cairo_set_line_cap(cr, simpleCaps ? CairoCap(startCap) : CairoCap(pen->GetDashCap()));
    cairo_stroke(cr);
    if (!simpleCaps && (startCap != LineCapFlat || endCap != LineCapFlat)) {
        std::vector<LineEnd> starts, ends;
        // Takes the original path, not the shortened one, so arrow tips land on the true end
        // points. cairo_stroke has cleared the current path, so the fill covers the caps alone.
        CollectEnds(path, starts, ends);
        for (const LineEnd& end : starts)
            AddCapShape(cr, startCap, end, width);
        for (const LineEnd& end : ends)
            AddCapShape(cr, endCap, end, width);
        // Under the even-odd rule set by Painter, two arrow heads overlapping on a short line
        // would cancel each other and leave a hole.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(source);
    return Status::Ok;
}

Status Graphics::Fill(const Brush* brush, const GraphicsPath& path)
{
    if (!brush)
        return SetStatus(Status::InvalidParameter);
    Painter painter(*this);
    if (painter.Skip())
        return Status::Ok;
    cairo_t* cr = painter.Cr();
    AppendPath(cr, path);
    SetFillRule(cr, path.GetFillMode());
    cairo_pattern_t* source = brush->CreatePattern();
    // The source is fixed to the transform in force here, so textures and gradients follow world
    // space along with the path.
    cairo_set_source(cr, source);
    // Cairo closes open figures for filling, so the path need not be closed.
    cairo_fill(cr);
    cairo_pattern_destroy(source);
    return Status::Ok;
}

Status Graphics::DrawLine(const Pen* pen, float x1, float y1, float x2, float y2)
{
    Record("DrawLine", Args(pen, x1, y1, x2, y2));
    GraphicsPath path;
    path.AddLine(x1, y1, x2, y2);
    return Stroke(pen, path);
}

Status Graphics::DrawLines(const Pen* pen, std::span<const PointF> points)
{
    Record("DrawLines", Args(pen, points));
    // One point makes no line. Stroke would accept such a path, so the count is checked here.
    if (points.size() < 2)
        return SetStatus(Status::InvalidParameter);
    GraphicsPath path;
    path.AddLines(points);
    return Stroke(pen, path);
}

Status Graphics::DrawRectangle(const Pen* pen, float x, float y, float width, float height)
{
    Record("DrawRectangle", Args(pen, x, y, width, height));
    GraphicsPath path;
    // An inset pen draws inside the rectangle: with width 4, a 20 by 10 frame at (0,0) is stroked
    // along (2,2) with size 16 by 6, and its outer edge meets the given sides. If either side is
    // no longer than the pen is wide, the outline stays centred on the rectangle.
    if (pen && pen->GetAlignment() == PenAlignmentInset && width > pen->GetWidth() && height > pen->GetWidth()) {
        const float half = pen->GetWidth() / 2;
        path.AddRectangle({x + half, y + half, width - 2 * half, height - 2 * half});
    } else {
        path.AddRectangle({x, y, width, height});
    }
    return Stroke(pen, path);
}

Status Graphics::FillRectangle(const Brush* brush, float x, float y, float width, float height)
{
    Record("FillRectangle", Args(brush, x, y, width, height));
    GraphicsPath path;
    path.AddRectangle({x, y, width, height});
    return Fill(brush, path);
}

Status Graphics::DrawEllipse(const Pen* pen, float x, float y, float width, float height)
{
    Record("DrawEllipse", Args(pen, x, y, width, height));
    GraphicsPath path;
    path.AddEllipse(x, y, width, height);
    // The path keeps the outcome of AddEllipse as its status. Without this check, refused
    // arguments would go on to Stroke and could come back as Ok; the arc, polygon and curve
    // methods below check for the same reason.
    if (path.GetLastStatus() != Status::Ok)
        return SetStatus(Status::InvalidParameter);
    return Stroke(pen, path);
}

Status Graphics::FillEllipse(const Brush* brush, float x, float y, float width, float height)
{
    Record("FillEllipse", Args(brush, x, y, width, height));
    GraphicsPath path;
    path.AddEllipse(x, y, width, height);
    if (path.GetLastStatus() != Status::Ok)
        return SetStatus(Status::InvalidParameter);
    return Fill(brush, path);
}

Status Graphics::DrawArc(const Pen* pen, float x, float y, float width, float height, float startAngle,
                         float sweepAngle)
{
    Record("DrawArc", Args(pen, x, y, width, height, startAngle, sweepAngle));
    GraphicsPath path;
    path.AddArc(x, y, width, height, startAngle, sweepAngle);
    if (path.GetLastStatus() != Status::Ok)
        return SetStatus(Status::InvalidParameter);
    return Stroke(pen, path);
}

Status Graphics::DrawPolygon(const Pen* pen, std::span<const PointF> points)
{
    Record("DrawPolygon", Args(pen, points));
    GraphicsPath path;
    path.AddPolygon(points);
    if (path.GetLastStatus() != Status::Ok)
        return SetStatus(Status::InvalidParameter);
    return Stroke(pen, path);
}

Status Graphics::FillPolygon(const Brush* brush, std::span<const PointF> points)
{
    Record("FillPolygon", Args(brush, points));
    GraphicsPath path;
    path.AddPolygon(points);
    if (path.GetLastStatus() != Status::Ok)
        return SetStatus(Status::InvalidParameter);
    return Fill(brush, path);
}

Status Graphics::DrawCurve(const Pen* pen, std::span<const PointF> points, float tension)
{
    Record("DrawCurve", Args(pen, points, tension));
    GraphicsPath path;
    path.AddCurve(points, tension);
    if (path.GetLastStatus() != Status::Ok)
        return SetStatus(Status::InvalidParameter);
    return Stroke(pen, path);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    Record("DrawPath", Args(pen, path));
    if (!path)
        return SetStatus(Status::InvalidParameter);
    return Stroke(pen, *path);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    Record("FillPath", Args(brush, path));
    if (!path)
        return SetStatus(Status::InvalidParameter);
    return Fill(brush, *path);
}

Status Graphics::FillRegion(const Brush* brush, const Region* region)
{
    Record("FillRegion", Args(brush, region));
    if (!brush || !region)
        return SetStatus(Status::InvalidParameter);
    Painter painter(*this);
    if (painter.Skip())
        return Status::Ok;
    // The region is turned into a device-sized mask and the brush painted through it, so its edges
    // are hard in every smoothing mode. The copy keeps the caller's region in world units.
    Region device = *region;
    device.Transform(m_transform);
    cairo_surface_t* mask = RenderRegion(device.Root(), m_width, m_height);
    cairo_pattern_t* source = brush->CreatePattern();
    cairo_set_source(painter.Cr(), source); // locked to world space here
    // The mask is in device pixels, so the transform must go before it is applied, but only after
    // the source is set; the other way round the brush would no longer follow world space.
    cairo_identity_matrix(painter.Cr());
    cairo_mask_surface(painter.Cr(), mask, 0, 0);
    cairo_pattern_destroy(source);
    cairo_surface_destroy(mask);
    return Status::Ok;
}

Status Graphics::DrawImage(const Bitmap* image, float x, float y)
{
    // A null picture still goes to the full overload, which records the call and refuses it.
    if (!image)
        return DrawImage(image, RectF{x, y, 0, 0}, RectF{});
    float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
    return DrawImage(image, RectF{x, y, w, h}, RectF{0, 0, w, h});
}

Status Graphics::DrawImage(const Bitmap* image, const RectF& destination)
{
    RectF source{0, 0, image ? static_cast<float>(image->GetWidth()) : 0.0f,
                 image ? static_cast<float>(image->GetHeight()) : 0.0f};
    return DrawImage(image, destination, source);
}

Status Graphics::DrawImage(const Bitmap* image, const RectF& destination, const RectF& source, Unit sourceUnit,
                           const ImageAttributes* attributes)
{
    Record("DrawImage", Args(image, destination, source, static_cast<int>(sourceUnit)) +
                            (attributes ? ", " + attributes->Describe() : std::string()));
    // Written as "not above 0" so that a size that is not a number is refused as well.
    if (!image || !image->IsValid() || sourceUnit != UnitPixel || !(source.Width > 0) || !(source.Height > 0))
        return SetStatus(Status::InvalidParameter);
    // An empty destination is no error, but it would give Cairo a scale of 0, which cannot be
    // inverted.
    if (destination.Width == 0 || destination.Height == 0)
        return Status::Ok;
    // The part of the source rectangle that lies on the picture.
    double x0 = std::max(0.0f, source.X), y0 = std::max(0.0f, source.Y);
    // Only the limits are cut, not the scale. A source from -5 to 15 on a picture 10 wide draws 0
    // to 10, at the place it would have if the rest were there.
    double x1 = std::min(static_cast<float>(image->GetWidth()), source.GetRight());
    double y1 = std::min(static_cast<float>(image->GetHeight()), source.GetBottom());
    if (!(x1 > x0) || !(y1 > y0))
        return Status::Ok;

    // An extra reference, so the release at the end is right both for the picture's own surface
    // and for the transformed one.
    cairo_surface_t* pixels = cairo_surface_reference(image->GetSurface());
    int originX = 0, originY = 0;
    const ColorMatrix* matrix = attributes ? attributes->GetColorMatrix() : nullptr;
    if (matrix && !matrix->IsIdentity()) {
        // The colour matrix runs over the straight pixels of the covering whole-pixel rectangle.
        originX = static_cast<int>(std::floor(x0));
        originY = static_cast<int>(std::floor(y0));
        // Rounds outwards to whole pixels: a part from 2.5 to 7.2 starts at pixel 2 and is 6 wide.
        int w = static_cast<int>(std::ceil(x1)) - originX, h = static_cast<int>(std::ceil(y1)) - originY;
        cairo_surface_t* transformed = CreateImageSurface(w, h);
        if (!transformed) {
            cairo_surface_destroy(pixels);
            return SetStatus(Status::OutOfMemory);
        }
        std::vector<ARGB> straight = image->GetPixels();
        unsigned char* data = cairo_image_surface_get_data(transformed);
        int stride = cairo_image_surface_get_stride(transformed);
        for (int row = 0; row < h; ++row) {
            // Output rows are stride bytes apart, which may be more than the pixels need, while
            // the input rows below follow each other without gaps.
            auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
            const ARGB* in = straight.data() + static_cast<std::size_t>(originY + row) * image->GetWidth() + originX;
            // The colour matrix needs straight alpha, but Cairo's image format stores
            // premultiplied colours, so each pixel is converted after the matrix.
            for (int col = 0; col < w; ++col)
                out[col] = Premultiply(TransformColour(*matrix, in[col]));
        }
        // Cairo has to be told that the pixels were written behind its back, or it may use stale
        // data.
        cairo_surface_mark_dirty(transformed);
        cairo_surface_destroy(pixels);
        pixels = transformed;
    }

    {
        Painter painter(*this);
        if (!painter.Skip()) {
            cairo_t* cr = painter.Cr();
            // The last call acts first: a source x goes to destination.X + (x - source.X) * scale.
            // With a source at 10 of width 20 and a destination at 100 of width 40, x = 15 lands
            // on 110. A negative destination width mirrors the picture.
            cairo_translate(cr, destination.X, destination.Y);
            cairo_scale(cr, destination.Width / source.Width, destination.Height / source.Height);
            cairo_translate(cr, -source.X, -source.Y);
            // Placing the surface at its origin keeps the source coordinates those of the whole
            // picture, whether or not the colour matrix made a smaller copy.
            cairo_set_source_surface(cr, pixels, originX, originY);
            // Repeats the border pixels, so scaling does not blend the edges with transparency.
            // The rectangle filled below ends at the picture's limits, so the repeated pixels do
            // not show as a margin.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_fill(cr);
        }
    }
    cairo_surface_destroy(pixels);
    return Status::Ok;
}

Status Graphics::DrawCachedBitmap(const CachedBitmap* cached, int x, int y)
{
    Record("DrawCachedBitmap", Args(cached, x, y));
    if (!cached)
        return SetStatus(Status::InvalidParameter);
    if (!cached->IsValid())
        return SetStatus(Status::WrongState);
    Painter painter(*this);
    if (!painter.Skip()) {
        cairo_t* cr = painter.Cr();
        cairo_set_source_surface(cr, cached->GetSurface(), x, y);
        // Takes pixels as they are, without smoothing between them. The position still goes
        // through the world transform, like other drawing.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, x, y, cached->GetWidth(), cached->GetHeight());
        cairo_fill(cr);
    }
    return Status::Ok;
}

Status Graphics::DrawString(const std::string& text, const Font* font, const RectF& layout, const StringFormat* format,
                            const Brush* brush)
{
    Record("DrawString", Args(text, font, layout, format, brush));
    if (!font || !brush || !font->IsAvailable())
        return SetStatus(Status::InvalidParameter);
    Painter painter(*this);
    if (painter.Skip())
        return Status::Ok;
    // Built with the same arguments as in MeasureString, so both lay the text out alike. Draw
    // works on the Painter's context, under its clip and transform and with the source set just
    // before.
    TextLayout textLayout(text, *font, layout, format, AntialiasedText(m_textHint));
    cairo_pattern_t* source = brush->CreatePattern();
    cairo_set_source(painter.Cr(), source);
    textLayout.Draw(painter.Cr());
    cairo_pattern_destroy(source);
    return Status::Ok;
}

Status Graphics::DrawString(const std::string& text, const Font* font, PointF origin, const StringFormat* format,
                            const Brush* brush)
{
    return DrawString(text, font, RectF{origin.X, origin.Y, 0, 0}, format, brush);
}

Status Graphics::MeasureString(const std::string& text, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* box, int* codepointsFitted, int* linesFilled) const
{
    if (!font || !box || !font->IsAvailable())
        return SetStatus(Status::InvalidParameter);
    // Needs no Painter and no Cairo context of this object, so measuring also works when it only
    // records. The transform is not applied, so the box is in world units.
    TextLayout textLayout(text, *font, layout, format, AntialiasedText(m_textHint));
    *box = textLayout.GetBoundingBox();
    // Both counts are optional; a null pointer leaves them out.
    if (codepointsFitted)
        *codepointsFitted = textLayout.GetCodepointCount();
    if (linesFilled)
        *linesFilled = textLayout.GetLineCount();
    return Status::Ok;
}

} // namespace korvane::graphics
