/*
 * Gathers links by walking the connectors of components and sorts them by whether their ends lie
 * in the selection. CollectLinks supplies the raw lists, LinkKey gives the components at both ends
 * of a link, and IndexInSelection decides membership by comparing component pointers. Nothing is
 * changed in the model; the results are new lists of handles.
 */
#include "editor/SelectionLinks.h"

#include "editor/LinkKey.h"
#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"

#include <algorithm>

namespace korvane {

namespace {

// A template, so that one loop serves both the input and the output connector lists.
template <typename Connectors>
void AppendLinksOf(const Connectors& connectors, std::vector<LinkHandle>& out)
{
    for (const auto& connector : connectors)
        for (int i = 0; i < connector->GetLinkCount(); ++i)
            out.emplace_back(connector->GetLink(i));
}

bool Contains(const std::vector<LinkHandle>& links, const LinkHandle& link)
{
    return std::find(links.begin(), links.end(), link) != links.end();
}

bool InSelection(const ComponentHandle& handle, std::span<const ComponentHandle> selection)
{
    return IndexInSelection(handle.GetComponent(), selection) >= 0;
}

} // namespace

std::vector<LinkHandle> CollectLinks(const ComponentHandle& handle, bool inputs, bool outputs)
{
    std::vector<LinkHandle> links;
    // A handle without a component yields an empty list.
    CInstCustom* component = handle.GetComponent();
    if (!component)
        return links;
    if (inputs)
        AppendLinksOf(component->m_inputs, links);
    if (outputs)
        AppendLinksOf(component->m_outputs, links);
    return links;
}

std::vector<LinkHandle> CollectInternalLinks(std::span<const ComponentHandle> selection)
{
    std::vector<LinkHandle> internal;
    for (const ComponentHandle& handle : selection)
        for (const LinkHandle& link : CollectLinks(handle, true, false))
            if (!Contains(internal, link) && LinkEndsInSelection(link, selection))
                internal.push_back(link);
    return internal;
}

// The selection should name each component once, because entering links are not checked for
// repeats.
std::vector<LinkHandle> CollectBoundaryLinks(std::span<const ComponentHandle> selection)
{
    std::vector<LinkHandle> entering;
    for (const ComponentHandle& handle : selection)
        for (const LinkHandle& link : CollectLinks(handle, true, false))
            if (!InSelection(LinkKey::FromLink(link).start, selection))
                entering.push_back(link);
    std::vector<LinkHandle> leaving;
    std::vector<ComponentHandle> targets;
    for (const ComponentHandle& handle : selection) {
        for (const LinkHandle& link : CollectLinks(handle, false, true)) {
            const ComponentHandle end = LinkKey::FromLink(link).end;
            if (InSelection(end, selection))
                continue;
            leaving.push_back(link);
            // Each target is kept once, or its links would be added again in the last pass. That
            // pass walks the target's inputs: if the outputs yield links c, b but the input holds
            // a, b, c with a from elsewhere, the result is b, c.
            if (std::find(targets.begin(), targets.end(), end) == targets.end())
                targets.push_back(end);
        }
    }
    // Regrouped by target, input and list order: put back in this order, every input regains its order.
    for (const ComponentHandle& target : targets)
        for (const LinkHandle& link : CollectLinks(target, true, false))
            if (Contains(leaving, link))
                entering.push_back(link);
    return entering;
}

bool LinkEndsInSelection(const LinkHandle& link, std::span<const ComponentHandle> selection, bool* startFound,
                         bool* endFound)
{
    const LinkKey key = LinkKey::FromLink(link);
    // A null end is ruled out first, because IndexInSelection would match a null component with an
    // empty handle in the selection.
    const bool start = !key.start.IsNull() && InSelection(key.start, selection);
    const bool end = !key.end.IsNull() && InSelection(key.end, selection);
    if (startFound)
        *startFound = start;
    if (endFound)
        *endFound = end;
    return start && end;
}

int IndexInSelection(const CInstCustom* component, std::span<const ComponentHandle> selection)
{
    for (std::size_t i = 0; i < selection.size(); ++i)
        if (selection[i].GetComponent() == component)
            return static_cast<int>(i);
    return -1;
}

} // namespace korvane
