// The link rule, links under two points, auto-links to neighbours, "Link Selected" and the links of components.
// The controller only plans links; the edit actions make and remove them.
#include "editor/CSchematicModifier.h"

#include "editor/SelectionLinks.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/WindowMessages.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace korvane {

namespace {

// Connection kinds the rule names.
enum Kind : int {
    kString = 1,
    kFloat = 2,
    kInt = 3,
    kMidi = 4,
    kPoly = 5,
    kMono = 6,
    kArea = 8,
    kTrigger = 9,
    kGraph = 10,
    kColour = 13,
    kPen = 14,
    kBoolean = 15,
    kFont = 17,
    kStringFormat = 18,
    kTemplate = 20,
    kFloatArray = 23,
    kIntArray = 24,
    kPolyBoolean = 25,
    kPolyInt = 26,
    kPreset = 27,
    kMono4 = 28,
    kMonoBoolean = 31,
    kStringArray = 33,
    kMonoInt = 34,
    kMem = 35,
    kMemArray = 36,
    kMemStereo = 37,
    kMemMono = 38,
    kStream = 39,
};

// Lets the rule below read as sets of kinds. A linear search is enough for lists this short.
bool In(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The audio and memory kinds that a trigger neither feeds nor is fed by.
bool IsTriggerExcluded(int kind)
{
    // AreCompatible asks this in both directions, so a kind added here loses its link from a
    // trigger as well as its link to one.
    return In(kind, {kStream, kPoly, kMono, kMono4, kPolyBoolean, kMonoBoolean, kPolyInt, kMonoInt, kMem, kMemArray,
                     kMemMono, kMemStereo});
}

// Whether a connector of kind a may feed an input of kind b.
bool AreCompatible(int a, int b)
{
    // The plain values convert freely among each other, in both directions. The other pairs are
    // directional unless both orders are written out: kPoly may feed kString, but kString may not
    // feed kPoly, and kFloat may feed kPoly while kPoly may not feed kFloat.
    const std::initializer_list<int> values{kString, kFloat, kInt, kBoolean, kTrigger};
    const std::initializer_list<int> audio{kPoly, kMono, kMono4};
    return a == b || a == kTemplate || b == kTemplate || (In(a, values) && In(b, values)) ||
           (In(a, {kFloat, kInt, kBoolean}) && (b == kStream || In(b, audio))) ||
           (a == kStream && In(b, audio)) || (In(a, audio) && b == kStream) ||
           (In(a, {kPreset, kMidi, kPoly, kFloatArray, kStringArray, kIntArray, kGraph}) && b == kString) ||
           (a == kString && In(b, {kArea, kPen, kColour, kFont, kStringFormat, kGraph, kFloatArray, kIntArray,
                                   kStringArray})) ||
           (a == kTrigger && !IsTriggerExcluded(b)) || (b == kTrigger && !IsTriggerExcluded(a)) ||
           (In(a, {kMem, kMemMono, kMemStereo}) && In(b, {kMem, kMemMono, kMemStereo})) ||
           (a == kFloatArray && b == kGraph) || (a == kGraph && b == kFloatArray);
}

bool IsOverrideHeld()
{
    // GetKeyState returns a negative value while a key is down, so both Shift and Ctrl have to be
    // held at the moment of the check.
    return GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0;
}

bool SameRow(const graphics::RectF& a, const graphics::RectF& b)
{
    // The comparison is exact, with no tolerance, so both rectangles have to be taken at the same
    // zoom. FindAutoLink passes one z for both.
    return a.Y == b.Y;
}

} // namespace

// Decides on kinds first and then on the pair of components as a whole. The second index is read
// as an input index, whatever the first one is.
bool CSchematicModifier::CanLink(const ComponentHandle& first, int firstIndex, const ComponentHandle& second,
                                 int secondIndex) const
{
    // The override comes before any kind is looked up, so it lifts both the kind table and the
    // poly to mono test. It does not lift the checks callers make before this call, such as the
    // one against an existing link.
    if (IsOverrideHeld())
        return true;
    // The first end may be an input too. Its kind then comes from the input list, since the shared
    // numbering holds inputs and outputs.
    const int a = first.IsOutputIndex(firstIndex) ? first.GetOutputKind(firstIndex) : first.GetInputKind(firstIndex);
    const int b = second.GetInputKind(secondIndex);
    if (!AreCompatible(a, b))
        return false;
    return !first.JoinsPolyToMonoAndAnalyser(firstIndex, second, secondIndex);
}

// Resolves both points to a component and a connector before asking the link rule. A point that
// misses either one gives -1 and ends in false.
bool CSchematicModifier::CanLinkAtPoints(int x1, int y1, int x2, int y2) const
{
    ComponentHandle first, second;
    const float z = GetZoom();
    // The hit test fills the handle, so the connector may only be looked up after it succeeded;
    // the conditional keeps that order.
    const int i = HitTestComponent(x1, y1, first) ? first.GetConnectorAt(x1, y1, z) : -1;
    const int j = HitTestComponent(x2, y2, second) ? second.GetConnectorAt(x2, y2, z) : -1;
    // An order of 0 or more means the two connectors are linked already. This is tested before
    // CanLink, so a held override does not allow the same link twice.
    if (i < 0 || j < 0 || second.FindLinkOrder(j, first, i) >= 0)
        return false;
    return CanLink(first, i, second, j);
}

// Plans at most one link for the component: the first fitting pair in the order of neighbours,
// then own connectors, then the neighbour's connectors. An empty result means that nothing fits.
// Nothing is changed in the schematic.
std::vector<LinkKey> CSchematicModifier::FindAutoLink(const ComponentHandle& handle, bool right) const
{
    CInstModule* module = CurrentModule();
    // Without connectors on the wanted side there is nothing to pair, so the neighbour search is
    // skipped.
    if (!module || (right ? handle.GetOutputCount() : handle.GetInputCount()) == 0)
        return {};
    SchematicContainer& container = *module->GetContainer();
    const int proximity = GetEditorSettings().m_autoLinkProximity;
    ComponentList neighbours;
    const bool found = right ? container.FindRightNeighbours(handle.GetComponent(), neighbours, proximity)
                             : container.FindLeftNeighbours(handle.GetComponent(), neighbours, proximity);
    if (!found)
        return {};
    // The connectors of a side in the one numbering: inputs, or outputs after them.
    const auto side = [](const ComponentHandle& h, bool outputs) {
        // The ranges are half open. With 2 inputs and 3 outputs, the inputs are 0 up to 2 and the
        // outputs 2 up to 5.
        return outputs ? std::make_pair(h.GetInputCount(), h.GetConnectorCount()) : std::make_pair(0, h.GetInputCount());
    };
    const float z = GetZoom();
    for (CInstCustom* component : neighbours) {
        const ComponentHandle neighbour(component);
        // The two components face each other, so the neighbour is asked for the opposite side: own
        // outputs meet its inputs, or own inputs meet its outputs.
        const auto [firstOwn, endOwn] = side(handle, right);
        const auto [firstOther, endOther] = side(neighbour, !right);
        for (int j = firstOwn; j < endOwn; ++j) {
            for (int k = firstOther; k < endOther; ++k) {
                // A link runs from an output to an input, so the roles swap with the side.
                // Searching to the left makes the neighbour the source and k the output index.
                const ComponentHandle& source = right ? handle : neighbour;
                const ComponentHandle& target = right ? neighbour : handle;
                const int out = right ? j : k;
                const int in = right ? k : j;
                // All three must hold: the connectors lie on one row, they are not linked yet, and
                // the rule allows the pair. If one fails, the search goes on with the next pair.
                if (SameRow(handle.GetConnectorRect(j, z), neighbour.GetConnectorRect(k, z)) &&
                    target.FindLinkOrder(in, source, out) < 0 && CanLink(source, out, target, in))
                    return {LinkKey(source.component, source.flag, out, target.component, target.flag, in)};
            }
        }
    }
    return {};
}

std::vector<LinkKey> CSchematicModifier::FindAutoLinkRight(const ComponentHandle& handle) const
{
    return FindAutoLink(handle, true);
}

std::vector<LinkKey> CSchematicModifier::FindAutoLinkLeft(const ComponentHandle& handle) const
{
    return FindAutoLink(handle, false);
}

// Each component adds no more than one key, in the order of the handles. Every search sees the
// schematic as it is, not the links planned for earlier handles.
std::vector<LinkKey> CSchematicModifier::FindAutoLinksOnSide(const std::vector<ComponentHandle>& handles,
                                                             bool right) const
{
    std::vector<LinkKey> keys;
    for (const ComponentHandle& handle : handles) {
        const std::vector<LinkKey> found = FindAutoLink(handle, right);
        keys.insert(keys.end(), found.begin(), found.end());
    }
    return keys;
}

std::vector<LinkKey> CSchematicModifier::FindAutoLinksRight(const std::vector<ComponentHandle>& handles) const
{
    return FindAutoLinksOnSide(handles, true);
}

std::vector<LinkKey> CSchematicModifier::FindAutoLinksLeft(const std::vector<ComponentHandle>& handles) const
{
    return FindAutoLinksOnSide(handles, false);
}

std::vector<LinkKey> CSchematicModifier::FindAutoLinks(const std::vector<ComponentHandle>& handles) const
{
    // Keys to the left come before keys to the right, and the two lists are joined without
    // comparing their entries.
    std::vector<LinkKey> keys = FindAutoLinksLeft(handles);
    const std::vector<LinkKey> right = FindAutoLinksRight(handles);
    keys.insert(keys.end(), right.begin(), right.end());
    return keys;
}

// Searches for an input of target that is still free, in index order. The key is written only when
// the result is true; otherwise the caller's value stays as it was.
bool CSchematicModifier::LinkFirstFreePair(const ComponentHandle& source, const ComponentHandle& target,
                                           const std::vector<LinkKey>& planned, LinkKey& key) const
{
    if (source.GetOutputCount() == 0 || target.GetInputCount() == 0)
        return false;
    for (int i = source.GetInputCount(); i < source.GetConnectorCount(); ++i) {
        for (int j = 0; j < target.GetInputCount(); ++j) {
            // Planned links do not exist in the schematic yet, so ConnectorHasLinks cannot see
            // them. Without this search, two sources planned in one run would both get the same
            // input of the target.
            const bool plannedEnd = std::any_of(planned.begin(), planned.end(), [&](const LinkKey& k) {
                return k.end == target && k.endIndex == j;
            });
            if (plannedEnd || target.ConnectorHasLinks(j))
                continue;
            key = LinkKey(source.component, source.flag, i, target.component, target.flag, j);
            return true;
        }
    }
    return false;
}

// Plans links from each selected component to the nearest column on its right. With p1 and p2 at
// left 10, width 6, and q1 and q2 at left 20, sorted in that order and with enough free inputs,
// the plan is p1 to q1, p2 to q1 and p2 to q2.
std::vector<LinkKey> CSchematicModifier::LinkSelected() const
{
    std::vector<ComponentHandle> sorted = m_selection;
    // The walk below needs components with the same left edge to follow one another. The selection
    // itself keeps its order because a copy is sorted, and equal positions keep their selection
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), ComponentHandle::LessByPosition);
    std::vector<LinkKey> keys;
    // Keys gathered so far go into each search, so inputs taken earlier in this run count as
    // occupied.
    const auto plan = [&](const ComponentHandle& p, const ComponentHandle& q) {
        LinkKey key;
        if (LinkFirstFreePair(p, q, keys, key))
            keys.push_back(key);
    };
    for (std::size_t pi = 0; pi < sorted.size(); ++pi) {
        const GridRect p = sorted[pi].GetGridRect();
        // Zero stands for no column found yet. It cannot be mistaken for a real column while grid
        // positions are not negative, since a column lies strictly right of p.
        int column = 0;
        for (std::size_t qi = pi + 1; qi < sorted.size(); ++qi) {
            const GridRect q = sorted[qi].GetGridRect();
            if (column == 0) {
                // A gap is required: with left 10 and width 5, a component at 15 is passed over
                // and one at 16 opens the column.
                if (p.left + p.width < q.left) {
                    plan(sorted[pi], sorted[qi]);
                    column = q.left;
                }
                continue;
            }
            // The first component with another left edge ends the column, so p is not linked
            // further to the right.
            if (q.left != column)
                break;
            if (pi + 1 < sorted.size()) {
                const GridRect below = sorted[pi + 1].GetGridRect();
                // The next component in order starts before p's right edge and ends before the
                // column, so it shares p's place on the left. The rest of the column is left to
                // it, and p keeps only the link to the column's first component.
                if (below.left < p.left + p.width && below.left + below.width < q.left)
                    break;
            }
            plan(sorted[pi], sorted[qi]);
        }
    }
    return keys;
}

std::vector<LinkHandle> CSchematicModifier::CollectComponentLinks(const std::vector<ComponentHandle>& handles) const
{
    std::vector<LinkHandle> links;
    for (const ComponentHandle& handle : handles) {
        for (const LinkHandle& link : CollectLinks(handle, true, true)) {
            // A link between two of the handles can come up at both of its ends. Only the first
            // find is kept, and the order of finding is preserved.
            if (std::find(links.begin(), links.end(), link) == links.end())
                links.push_back(link);
        }
    }
    return links;
}

std::vector<LinkHandle> CSchematicModifier::CollectSelectionLinks() const
{
    return CollectComponentLinks(m_selection);
}

} // namespace korvane
