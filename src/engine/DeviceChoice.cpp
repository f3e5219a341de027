/*
 * Turns a click that moves a list's selection into a state record for the schematic window, and a
 * recorded text back into a selection.
 */
#include "engine/DeviceChoice.h"

#include "engine/EditorWindow.h"
#include "model/CListSelectorBase.h"
#include "model/values/StateValueText.h"

#include <cstdint>
#include <optional>

namespace korvane {

void ChooseDeviceByClick(CListSelectorBase& list, MouseMessage& message)
{
    const int before = list.GetFirstSelected();
    // Naming the base class bypasses virtual dispatch, so an OnMouse override that calls this
    // function does not recurse.
    list.CListSelectorBase::OnMouse(message);
    const int after = list.GetFirstSelected();
    if (after != before)
        RecordComponentState(list.GetSynth(), &list, static_cast<std::uint32_t>(before),
                             static_cast<std::uint32_t>(after), 0);
}

void ApplyDeviceChoice(CListSelectorBase& list, const CStringArray& values)
{
    if (values.GetSize() < 1)
        return;
    const std::optional<std::uint32_t> stored = ParseStateValue(values[0]);
    if (!stored)
        return;
    // An emptied selection was recorded as -1 cast to unsigned, 4294967295; this cast restores -1,
    // which leads to Deselect.
    const int index = static_cast<std::int32_t>(*stored);
    const int current = list.GetFirstSelected();
    if (index == current)
        return;
    if (index < 0)
        list.Deselect(current);
    else
        list.Select(index);
    list.Redraw();
}

} // namespace korvane
