#pragma once
// An area of the plane: the infinite area, the empty one, the inside of a path, or a combination of two regions
// (intersect, union, xor, exclude, complement). A region keeps its combinations as a tree of shared immutable
// nodes, so copies are cheap and transforms stay exact; a graphics clips to it (Graphics::SetClip).
#include "platform/graphics/GraphicsPath.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Matrix.h"

#include <memory>
#include <string>

namespace korvane::graphics {

struct RegionNode {
    enum class Kind { Empty, Infinite, Path, Combine };
    Kind kind = Kind::Infinite;
    GraphicsPath path;                     // Kind::Path
    CombineMode mode = CombineModeIntersect; // Kind::Combine: a combined with b by mode
    std::shared_ptr<const RegionNode> a;
    std::shared_ptr<const RegionNode> b;
};

class Region : public StatusHolder {
public:
    // The infinite region.
    Region();
    explicit Region(const RectF& rect);
    explicit Region(const GraphicsPath& path);

    std::unique_ptr<Region> Clone() const { return std::make_unique<Region>(*this); }

    void MakeInfinite();
    void MakeEmpty();

    // Combines this region with the other one; Replace takes the other region.
    void Combine(const Region& other, CombineMode mode);
    void Intersect(const Region& other) { Combine(other, CombineModeIntersect); }
    void Union(const Region& other) { Combine(other, CombineModeUnion); }
    void Xor(const Region& other) { Combine(other, CombineModeXor); }
    // This region without the other one.
    void Exclude(const Region& other) { Combine(other, CombineModeExclude); }
    // The other region without this one.
    void Complement(const Region& other) { Combine(other, CombineModeComplement); }

    void Translate(float dx, float dy);
    void Transform(const Matrix& matrix);

    // A rectangle that holds the whole region: the empty rectangle for the empty region, a very large one
    // (-4194304, -4194304, 8388608, 8388608) for the infinite one.
    RectF GetBounds() const;
    bool IsInfinite() const { return m_root->kind == RegionNode::Kind::Infinite; }
    // True for the empty region and for combinations whose bounds have no area.
    bool IsEmpty() const;
    bool IsVisible(float x, float y) const;

    const RegionNode& Root() const { return *m_root; }
    std::string Describe() const;

private:
    std::shared_ptr<const RegionNode> m_root;
};

} // namespace korvane::graphics
