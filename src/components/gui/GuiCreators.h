#pragma once
// The factory slice of the GUI family: the front-panel roots, the mouse components, the area components, the
// shapes, texts, gradients, colour matrices, graphs and the drawing tools.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice GuiCreators();

} // namespace korvane
