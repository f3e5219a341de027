/*
 * Copies a set of components into a module together with the links that run between them.
 * CloneSelection makes the components first, then RelinkClones finds each link's two ends by their
 * index in the sources and joins the clones at the same indices.
 */
#include "editor/CloneSelection.h"

#include "editor/LinkKey.h"
#include "editor/SelectionLinks.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"

namespace korvane {

void RelinkClones(std::span<const ComponentHandle> sources, std::span<const ComponentHandle> clones)
{
    for (const LinkHandle& link : CollectInternalLinks(sources)) {
        const LinkKey key = LinkKey::FromLink(link);
        const int i = IndexInSelection(key.start.GetComponent(), sources);
        const int j = IndexInSelection(key.end.GetComponent(), sources);
        // A link whose ends have no matching clone slot is passed over.
        if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= clones.size() ||
            static_cast<std::size_t>(j) >= clones.size())
            continue;
        const LinkHandle copy = clones[i].CreateLink(key.startIndex, clones[j], key.endIndex, true,
                                                     link.GetStartPosition(), link.GetEndPosition());
        copy.SetBendPoints(link.GetBendPoints(1.0f), 1.0f);
    }
}

std::vector<ComponentHandle> CloneSelection(std::span<const ComponentHandle> sources, const ComponentHandle& target)
{
    CInstCustom* component = target.GetComponent();
    if (!target.IsModule())
        return {};
    // The cast relies on the IsModule check above.
    const SchematicContainer* container = static_cast<CInstModule*>(component)->GetContainer();
    // Room for all is checked before the first clone, so a full module is left unchanged.
    if (!container->HasRoomFor(static_cast<int>(sources.size())))
        return {};
    std::vector<ComponentHandle> clones;
    for (const ComponentHandle& source : sources)
        clones.push_back(source.CloneInto(target));
    RelinkClones(sources, clones);
    return clones;
}

} // namespace korvane
