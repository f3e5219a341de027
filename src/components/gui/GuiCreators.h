#pragma once
// The factory slice of the GUI family: the front-panel roots, the mouse components and the area components.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice GuiCreators();

} // namespace korvane
