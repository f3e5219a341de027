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

// The hit-test slot of both components (their own coordinates, scale 1): the button while a driver is selected, else
// the list.
bool PanelButtonHitTest(CListSelectorBase& list, int heightRows, float x, float y);

// Drawn after the list at the block's pixel position and zoom: a grey disc with a light rim and, inside, two arcs
// joined by a line (a link's mark); darker and with a dimmer rim while no driver is selected.
void DrawPanelButton(graphics::Graphics& graphics, const CListSelectorBase& list, int heightRows, float px, float py,
                     float zoom);

// The mouse slot of both components: a left press on the button with a driver selected opens the panel and reads the
// rate again (true: handled); any other left press goes to the list (ChooseDeviceByClick); other messages are
// ignored.
bool PanelButtonMouse(CListSelectorBase& list, int heightRows, MouseMessage& message);

} // namespace korvane
