#include "engine/AsioPanelButton.h"

#include "drawing/MouseMessage.h"
#include "engine/AsioHost.h"
#include "engine/CSynth.h"

namespace korvane {

PanelButtonRect GetPanelButtonRect(const CListSelectorBase& list, int heightRows, float ox, float oy, float s)
{
    const float x = (list.m_itemsLeft ? 0.5f : list.m_width - 2.1f) + ox;
    return {x * s, s * (static_cast<float>(heightRows) + oy - 2.0f), 1.6f * s, 1.6f * s};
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
    list.CListSelectorBase::OnMouse(message);
    return true;
}

} // namespace korvane
