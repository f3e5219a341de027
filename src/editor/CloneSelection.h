#pragma once
// Cloning a selection with the links among its components.
#include "editor/ComponentHandle.h"

#include <span>
#include <vector>

namespace korvane {

// Makes, between the clones (clones[i] the copy of sources[i]), a copy of every link inside the sources: the
// same connectors, the same places in both connectors' lists and the same bend points.
void RelinkClones(std::span<const ComponentHandle> sources, std::span<const ComponentHandle> clones);
// Clones the sources, in order, into the target module and links the clones as the sources are linked among
// themselves (links leaving the selection are not copied); answers the clones in the sources' order (a source
// that cannot be cloned leaves a null handle in its place). Nothing is made, and the answer is empty, when the
// target is not a module or cannot take all of them (a module stores at most 255 components).
std::vector<ComponentHandle> CloneSelection(std::span<const ComponentHandle> sources, const ComponentHandle& target);

} // namespace korvane
