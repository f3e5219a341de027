#pragma once
// The factory slice of the GUI family: the front-panel roots, the mouse, key and area components, the cursor and
// tooltip-help components, the shapes, texts, gradients, colour matrices, graphs and the drawing tools, the signal
// displays, the bitmaps and the dialogs.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice GuiCreators();

} // namespace korvane
