// The container's components on the grid: the extent of the contents, the neighbours of a block for automatic
// linking and the column order in which the editor steps from block to block.
#include "model/SchematicContainer.h"

#include "model/CInstCustom.h"

#include <algorithm>
#include <functional>

namespace korvane {

namespace {

// A block rectangle at scale 1, in whole grid units.
struct Block {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

Block BlockOf(CInstCustom* component)
{
    Block block;
    component->GetScreenRect(block.x, block.y, block.w, block.h, 1.0f);
    return block;
}

// Inserts the component in front of the first element the rule puts after it, else appends it.
void InsertBefore(ComponentList& out, CInstCustom* component, const std::function<bool(CInstCustom*)>& goesBefore)
{
    const auto at = std::find_if(out.begin(), out.end(), goesBefore);
    out.insert(at, component);
}

// Merges the candidates that the test accepts into the list, in front of the first element the order puts behind
// them.
bool CollectNeighbours(const CArray<std::unique_ptr<CInstCustom>>& components, CInstCustom* component,
                       ComponentList& out, const std::function<bool(const Block&, const Block&)>& isCandidate,
                       const std::function<bool(const Block&, const Block&)>& comesFirst)
{
    if (!component)
        return false;
    const Block centre = BlockOf(component);
    for (int i = 0; i < components.GetSize(); ++i) {
        CInstCustom* candidate = components.GetAt(i).get();
        if (candidate == component)
            continue;
        const Block block = BlockOf(candidate);
        if (!isCandidate(centre, block))
            continue;
        InsertBefore(out, candidate, [&](CInstCustom* q) { return comesFirst(block, BlockOf(q)); });
    }
    return !out.empty();
}

bool OverlapsVertically(const Block& c, const Block& p)
{
    return p.y + p.h >= c.y && p.y <= c.y + c.h;
}

// The element one step (forwards or back) from the component, wrapping at both ends; the first element for no
// component; null for an empty order or a component it does not hold.
CInstCustom* StepInOrder(const ComponentList& order, CInstCustom* component, int step)
{
    if (order.empty())
        return nullptr;
    if (!component)
        return order.front();
    const auto at = std::find(order.begin(), order.end(), component);
    if (at == order.end())
        return nullptr;
    const int count = static_cast<int>(order.size());
    return order[static_cast<std::size_t>((static_cast<int>(at - order.begin()) + step + count) % count)];
}

} // namespace

void SchematicContainer::GetExtent(int& right, int& bottom)
{
    right = bottom = 0;
    for (int i = 0; i < m_components.GetSize(); ++i) {
        const Block block = BlockOf(m_components.GetAt(i).get());
        right = std::max(right, block.x + block.w);
        bottom = std::max(bottom, block.y + block.h);
    }
}

bool SchematicContainer::FindRightNeighbours(CInstCustom* component, ComponentList& out, int maxGap)
{
    return CollectNeighbours(
        m_components, component, out,
        [maxGap](const Block& c, const Block& p) {
            const int right = c.x + c.w;
            return p.x >= right && OverlapsVertically(c, p) && p.x - right < maxGap;
        },
        [](const Block& p, const Block& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
}

bool SchematicContainer::FindLeftNeighbours(CInstCustom* component, ComponentList& out, int maxGap)
{
    return CollectNeighbours(
        m_components, component, out,
        [maxGap](const Block& c, const Block& p) {
            return p.x + p.w <= c.x && OverlapsVertically(c, p) && c.x - (p.x + p.w) < maxGap;
        },
        [](const Block& p, const Block& q) { return p.x > q.x || (p.x == q.x && p.y < q.y); });
}

void SchematicContainer::CollectInColumnOrder(ComponentList& out, bool valueEditsOnly)
{
    ComponentList byX;
    for (int i = 0; i < m_components.GetSize(); ++i) {
        CInstCustom* component = m_components.GetAt(i).get();
        if (valueEditsOnly && !component->HasValueEdit())
            continue;
        const int x = BlockOf(component).x;
        InsertBefore(byX, component, [x](CInstCustom* q) { return BlockOf(q).x > x; });
    }
    for (CInstCustom* component : byX) {
        const Block p = BlockOf(component);
        InsertBefore(out, component, [&p](CInstCustom* other) {
            const Block q = BlockOf(other);
            const int overlap = std::min(p.x + p.w, q.x + q.w) - std::max(p.x, q.x);
            const bool sameColumn = p.x + p.w > q.x && p.x < q.x + q.w && overlap > 0.375 * (p.w + q.w);
            return sameColumn && p.y < q.y;
        });
    }
}

CInstCustom* SchematicContainer::NextInColumnOrder(CInstCustom* component, bool valueEditsOnly)
{
    ComponentList order;
    CollectInColumnOrder(order, valueEditsOnly);
    return StepInOrder(order, component, 1);
}

CInstCustom* SchematicContainer::PreviousInColumnOrder(CInstCustom* component, bool valueEditsOnly)
{
    ComponentList order;
    CollectInColumnOrder(order, valueEditsOnly);
    return StepInOrder(order, component, -1);
}

} // namespace korvane
