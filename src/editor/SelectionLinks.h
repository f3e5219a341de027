#pragma once
// The links around a selection of components (handles compared by their components): the links of one
// component, the links inside a selection, and the links crossing its border in the order that restores every
// input's link order when they are put back one after another.
#include "editor/ComponentHandle.h"
#include "editor/LinkHandle.h"

#include <span>
#include <vector>

namespace korvane {

// With inputs: the links of every input in input order, each input's in list order; then, with outputs, those
// of every output likewise.
std::vector<LinkHandle> CollectLinks(const ComponentHandle& handle, bool inputs, bool outputs);
// The links with both ends in the selection, once each: by end component in selection order, then input, then
// list order.
std::vector<LinkHandle> CollectInternalLinks(std::span<const ComponentHandle> selection);
// The links entering the selection (by entering component in selection order, input and list order), then those
// leaving it, grouped by the component they lead to (in the order those first appear among the selection's
// outputs), its input and the input's list order.
std::vector<LinkHandle> CollectBoundaryLinks(std::span<const ComponentHandle> selection);
// Whether the components at the link's start and at its end are in the selection; true when both are.
bool LinkEndsInSelection(const LinkHandle& link, std::span<const ComponentHandle> selection, bool* startFound = nullptr,
                         bool* endFound = nullptr);
// The index of the first handle holding the component; -1 when none does.
int IndexInSelection(const CInstCustom* component, std::span<const ComponentHandle> selection);

} // namespace korvane
