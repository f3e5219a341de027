#pragma once
// Placing a component from the toolbox: a press on a toolbox item creates that component in the module the
// schematic window shows, under the pointer (kept inside the schematic), and hands it to the window as an insertion
// drag: it follows the pointer until the release records it, or takes it out again when the release falls outside
// the window.
#include "platform/window/WindowTypes.h"

#include <cstdint>

namespace korvane {

class CSchematicWnd;

// False when nothing was made (a type the module may not take, or no room).
bool PlaceFromToolbox(CSchematicWnd& window, std::int16_t typeId, POINT screen);

} // namespace korvane
