/*
 * Represents an area as a tree whose leaves are empty, infinite or a path, and whose inner nodes
 * combine two subtrees by a set operation. A region holds only a pointer to the root; nodes are
 * constant once built, so regions can share subtrees, and a change installs a new root instead of
 * editing nodes. Combining records the operation without computing any geometry. Bounds, point
 * tests and descriptions are worked out on request by walking the tree.
 */
#include "platform/graphics/Region.h"

#include <algorithm>
#include <cmath>

namespace korvane::graphics {

namespace {

using NodePtr = std::shared_ptr<const RegionNode>;
using Kind = RegionNode::Kind;

NodePtr MakeNode(Kind kind)
{
    auto node = std::make_shared<RegionNode>();
    node->kind = kind;
    return node;
}

NodePtr PathNode(const GraphicsPath& path)
{
    auto node = std::make_shared<RegionNode>();
    node->kind = Kind::Path;
    node->path = path;
    return node;
}

// a combined with b, with the trivial cases of the empty and the infinite region folded away.
NodePtr CombineNodes(const NodePtr& a, const NodePtr& b, CombineMode mode)
{
    bool aEmpty = a->kind == Kind::Empty, bEmpty = b->kind == Kind::Empty;
    bool aAll = a->kind == Kind::Infinite, bAll = b->kind == Kind::Infinite;
    switch (mode) {
    case CombineModeReplace:
        return b;
    case CombineModeIntersect:
        // Each shortcut returns an operand that already equals the result, such as a when b is
        // infinite, which keeps the tree from growing.
        if (aEmpty || bAll)
            return a;
        if (bEmpty || aAll)
            return b;
        break;
    case CombineModeUnion:
        if (aAll || bEmpty)
            return a;
        if (bAll || aEmpty)
            return b;
        break;
    // Only empty operands fold here. Xor with the infinite region is the inverse of the other
    // operand, which no leaf can express, so it becomes a combined node.
    case CombineModeXor:
        if (bEmpty)
            return a;
        if (aEmpty)
            return b;
        break;
    case CombineModeExclude:
        if (aEmpty || bEmpty)
            return a;
        if (bAll)
            return MakeNode(Kind::Empty);
        break;
    // The mirror image of exclude: what remains is b without a.
    case CombineModeComplement:
        if (bEmpty || aEmpty)
            return b;
        if (aAll)
            return MakeNode(Kind::Empty);
        break;
    }
    auto node = std::make_shared<RegionNode>();
    node->kind = Kind::Combine;
    node->mode = mode;
    // The operands are shared, not copied, which the constness of the nodes allows.
    node->a = a;
    node->b = b;
    return node;
}

// Builds a transformed tree beside the old one, so other regions that share the old nodes keep
// their shape. Empty and infinite leaves are unaffected by a matrix and are reused.
NodePtr TransformNode(const NodePtr& node, const Matrix& matrix)
{
    switch (node->kind) {
    case Kind::Empty:
    case Kind::Infinite:
        return node;
    case Kind::Path: {
        GraphicsPath path = node->path;
        path.Transform(matrix);
        return PathNode(path);
    }
    case Kind::Combine:
        return CombineNodes(TransformNode(node->a, matrix), TransformNode(node->b, matrix), node->mode);
    }
    return node;
}

constexpr RectF kInfiniteBounds{-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f};

RectF UnionRect(const RectF& a, const RectF& b)
{
    // An empty rectangle must not take part: its default corner at the origin would stretch the
    // union of {} and a box at (10, 10) back to (0, 0).
    if (a.IsEmptyArea())
        return b;
    if (b.IsEmptyArea())
        return a;
    float left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
    return {left, top, std::max(a.GetRight(), b.GetRight()) - left, std::max(a.GetBottom(), b.GetBottom()) - top};
}

RectF IntersectRect(const RectF& a, const RectF& b)
{
    float left = std::max(a.X, b.X), top = std::max(a.Y, b.Y);
    float right = std::min(a.GetRight(), b.GetRight()), bottom = std::min(a.GetBottom(), b.GetBottom());
    // Rectangles that merely touch have no common area: spans 0 to 10 and 10 to 20 give left =
    // right = 10.
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

// For combined nodes this is an enclosing box, not always the tightest one. Exclude keeps the full
// bounds of a whatever b removes, and the default branch treats xor like union.
RectF NodeBounds(const RegionNode& node)
{
    switch (node.kind) {
    case Kind::Empty:
        return {};
    case Kind::Infinite:
        return kInfiniteBounds;
    case Kind::Path:
        return node.path.GetBounds();
    case Kind::Combine:
        switch (node.mode) {
        case CombineModeIntersect:
            return IntersectRect(NodeBounds(*node.a), NodeBounds(*node.b));
        case CombineModeExclude:
            return NodeBounds(*node.a);
        case CombineModeComplement:
            return NodeBounds(*node.b);
        default:
            return UnionRect(NodeBounds(*node.a), NodeBounds(*node.b));
        }
    }
    return {};
}

// Whether the point lies inside the path, by its fill rule (even-odd or non-zero winding); every figure counts
// as closed.
bool PathContains(const GraphicsPath& source, float x, float y)
{
    // Flattening rewrites the path, so it is done on a copy; afterwards only straight edges
    // remain.
    GraphicsPath path = source;
    path.Flatten(nullptr, 0.1f);
    const auto& points = path.GetPathPoints();
    const auto& types = path.GetPathTypes();
    int winding = 0, crossings = 0;
    auto edge = [&](PointF a, PointF b) {
        // Counts edges crossed by a ray going right from the point. Testing one end with <= on
        // both sides counts a vertex shared by two edges consistently, and it skips horizontal
        // edges, so the division below never meets a zero height. For (5, 5) in a square from 0 to
        // 10, only the right edge lies beyond x, giving one crossing.
        if ((a.Y <= y) != (b.Y <= y)) {
            float xCross = a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
            if (x < xCross) {
                ++crossings;
                winding += b.Y > a.Y ? 1 : -1;
            }
        }
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Only a start point has no edge leading to it, so the first point must be one, or i - 1
        // would fall before the array.
        if ((types[i] & PathPointTypeMask) == PathPointTypeStart)
            start = i;
        else
            edge(points[i - 1], points[i]);
        bool figureEnds = i + 1 == points.size() || (types[i + 1] & PathPointTypeMask) == PathPointTypeStart;
        // Adds the closing edge. If the figure already returned to its start, both ends are equal
        // and nothing is counted.
        if (figureEnds)
            edge(points[i], points[start]);
    }
    return path.GetFillMode() == FillModeWinding ? winding != 0 : (crossings % 2) != 0;
}

// Applies the set operation to the answers for the two subtrees, so no combined outline is ever
// built.
bool NodeContains(const RegionNode& node, float x, float y)
{
    switch (node.kind) {
    case Kind::Empty:
        return false;
    case Kind::Infinite:
        return true;
    case Kind::Path:
        return PathContains(node.path, x, y);
    case Kind::Combine: {
        bool a = NodeContains(*node.a, x, y), b = NodeContains(*node.b, x, y);
        switch (node.mode) {
        case CombineModeIntersect:
            return a && b;
        case CombineModeUnion:
            return a || b;
        case CombineModeXor:
            return a != b;
        case CombineModeExclude:
            return a && !b;
        case CombineModeComplement:
            return b && !a;
        case CombineModeReplace:
            return b;
        }
    }
    }
    return false;
}

std::string ModeName(CombineMode mode)
{
    switch (mode) {
    case CombineModeReplace:
        return "Replace";
    case CombineModeIntersect:
        return "Intersect";
    case CombineModeUnion:
        return "Union";
    case CombineModeXor:
        return "Xor";
    case CombineModeExclude:
        return "Exclude";
    case CombineModeComplement:
        return "Complement";
    }
    return "Combine";
}

// Writes the tree in prefix form, for example "Exclude(Infinite; Path(...))". Operands folded away
// by CombineNodes do not appear.
std::string DescribeNode(const RegionNode& node)
{
    switch (node.kind) {
    case Kind::Empty:
        return "Empty";
    case Kind::Infinite:
        return "Infinite";
    case Kind::Path:
        return "Path(" + node.path.Describe() + ")";
    case Kind::Combine:
        return ModeName(node.mode) + "(" + DescribeNode(*node.a) + "; " + DescribeNode(*node.b) + ")";
    }
    return {};
}

GraphicsPath RectPath(const RectF& rect)
{
    GraphicsPath path;
    path.AddRectangle(rect);
    return path;
}

} // namespace

Region::Region() : m_root(MakeNode(Kind::Infinite)) {}

// A rectangle is stored as a path, so the tree code needs no separate leaf kind for it.
Region::Region(const RectF& rect) : m_root(PathNode(RectPath(rect))) {}

Region::Region(const GraphicsPath& path) : m_root(PathNode(path)) {}

void Region::MakeInfinite()
{
    m_root = MakeNode(Kind::Infinite);
}

void Region::MakeEmpty()
{
    m_root = MakeNode(Kind::Empty);
}

void Region::Combine(const Region& other, CombineMode mode)
{
    // An unknown mode sets the status and leaves the area unchanged.
    if (mode < CombineModeReplace || mode > CombineModeComplement) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    m_root = CombineNodes(m_root, other.m_root, mode);
}

void Region::Translate(float dx, float dy)
{
    Transform(Matrix(1, 0, 0, 1, dx, dy));
}

void Region::Transform(const Matrix& matrix)
{
    m_root = TransformNode(m_root, matrix);
}

RectF Region::GetBounds() const
{
    return NodeBounds(*m_root);
}

bool Region::IsEmpty() const
{
    // Paths and combinations count as empty when their bounds have no area, as with the
    // intersection of two rectangles that lie apart.
    return m_root->kind == Kind::Empty || (m_root->kind != Kind::Infinite && GetBounds().IsEmptyArea());
}

bool Region::IsVisible(float x, float y) const
{
    return NodeContains(*m_root, x, y);
}

std::string Region::Describe() const
{
    return DescribeNode(*m_root);
}

} // namespace korvane::graphics
