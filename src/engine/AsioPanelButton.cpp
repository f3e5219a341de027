/*
 * Places, draws and handles the mouse for a round button laid over a device list. The drawing, the
 * hit test and the press all take their rectangle from GetPanelButtonRect, so what is seen and
 * what can be pressed stay the same area. The button counts as active while GetFirstSelected() is
 * not negative; otherwise it is only drawn, and its area belongs to the list.
 */
#include "engine/AsioPanelButton.h"

#include "drawing/MouseMessage.h"
#include "engine/AsioHost.h"
#include "engine/CSynth.h"
#include "engine/DeviceChoice.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pen.h"

namespace korvane {

namespace {

constexpr graphics::ARGB kFill = 0xFF808080;
constexpr graphics::ARGB kFillWithoutDriver = 0xFF737373;
constexpr graphics::ARGB kRim = 0xFFFFFFFF;
constexpr graphics::ARGB kRimWithoutDriver = 0xFFC0C0C0;

} // namespace

PanelButtonRect GetPanelButtonRect(const CListSelectorBase& list, int heightRows, float ox, float oy, float s)
{
    // On a list 10 wide the right-hand button spans x 7.9 to 9.5, which leaves the same 0.5 margin
    // as on the left; with 6 rows it spans y 4.0 to 5.6.
    const float x = (list.m_itemsLeft ? 0.5f : list.m_width - 2.1f) + ox;
    return {x * s, s * (static_cast<float>(heightRows) + oy - 2.0f), 1.6f * s, 1.6f * s};
}

bool PanelButtonHitTest(CListSelectorBase& list, int heightRows, float x, float y)
{
    if (list.GetFirstSelected() >= 0 && GetPanelButtonRect(list, heightRows, 0.0f, 0.0f, 1.0f).Contains(x, y))
        return true;
    // The qualified name bypasses virtual dispatch, so an override that forwards to this function
    // does not call itself again.
    return list.CListSelectorBase::HitTestControl(x, y);
}

void DrawPanelButton(graphics::Graphics& graphics, const CListSelectorBase& list, int heightRows, float px, float py,
                     float zoom)
{
    if (zoom == 0.0f)
        return;
    // The origin is multiplied by the scale again, so the pixel position is divided by the zoom
    // first; hence the early return at zoom 0.
    const PanelButtonRect r = GetPanelButtonRect(list, heightRows, px / zoom, py / zoom, zoom);
    const bool driver = list.GetFirstSelected() >= 0;
    const graphics::SolidBrush fill(driver ? kFill : kFillWithoutDriver);
    const graphics::Pen pen(driver ? kRim : kRimWithoutDriver, 0.1f * zoom);
    graphics.FillEllipse(&fill, r.x, r.y, r.width, r.height);
    graphics.DrawEllipse(&pen, r.x, r.y, r.width, r.height);
    // On this grid of eighths the arcs are centred at (2.4, 5.6) and (5.6, 2.4), mirrored about
    // the disc's centre (4, 4).
    const float u = r.width / 8.0f;
    graphics.DrawArc(&pen, r.x + 1.4f * u, r.y + 4.6f * u, 2.0f * u, 2.0f * u, 185.0f, 240.0f);
    graphics.DrawArc(&pen, r.x + 4.6f * u, r.y + 1.4f * u, 2.0f * u, 2.0f * u, 15.0f, 240.0f);
    graphics.DrawLine(&pen, r.x + 3.0f * u, r.y + 5.0f * u, r.x + 5.0f * u, r.y + 3.0f * u);
}

bool PanelButtonMouse(CListSelectorBase& list, int heightRows, MouseMessage& message)
{
    if (message.m_type != MouseMessage::kLeftDown)
        return false;
    const PanelButtonRect button =
        GetPanelButtonRect(list, heightRows, static_cast<float>(list.m_x), static_cast<float>(list.m_y), 1.0f);
    if (list.GetFirstSelected() >= 0 && button.Contains(message.m_x, message.m_y)) {
        AsioShowControlPanel();
        if (CSynth* synth = list.GetSynth())
            synth->SetDeviceSampleRate();
        message.m_handled = 1;
        return true;
    }
    ChooseDeviceByClick(list, message);
    return true;
}

} // namespace korvane
