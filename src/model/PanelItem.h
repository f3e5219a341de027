#pragma once
// What the editor's front-panel editing and the wireless inputs ask of a front-panel item (a GUI Object or a nested
// Module GUI reached down a panel's View links): its area in the panel's frame and a move inside it.
#include "platform/graphics/GraphicsTypes.h"

namespace korvane {

class CInstCustom;

class PanelItem {
public:
    virtual ~PanelItem() = default;

    // The view's rectangle in the parent frame, grid units.
    virtual graphics::RectF GetArea() = 0;
    // Moves the view by (dx, dy) grid units.
    virtual void MoveBy(float dx, float dy) = 0;

    // The component as a panel item, null when it is none (or null).
    static PanelItem* Of(CInstCustom* component);
};

} // namespace korvane
