#pragma once
// The factory slice of the GUI family: the front-panel roots, the mouse, key and area components, the cursor and
// tooltip-help components, and the signal displays.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice GuiCreators();

} // namespace korvane
