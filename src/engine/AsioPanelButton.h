#pragma once
// The round button of ASIO Out and ASIO In that opens the driver's own control panel: at the right of the list (or at
// x 0.5 when the items start at the left edge), two rows above the list's bottom, 1.6 grid units across.
#include "model/CListSelectorBase.h"

namespace korvane {

struct PanelButtonRect {
    float x, y, width, height;
    bool Contains(float px, float py) const { return x <= px && px < x + width && y <= py && py < y + height; }
};

// The button's rectangle for an origin (ox, oy) and a scale s.
PanelButtonRect GetPanelButtonRect(const CListSelectorBase& list, int heightRows, float ox, float oy, float s);

// The mouse slot of both components: a left press on the button with a driver selected opens the panel and reads the
// rate again (true: handled); any other left press goes to the list; other messages are ignored.
bool PanelButtonMouse(CListSelectorBase& list, int heightRows, MouseMessage& message);

} // namespace korvane
