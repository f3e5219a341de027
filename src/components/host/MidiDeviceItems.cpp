/*
 * Builds the item lists by asking the system for the number of devices and then for each name, up
 * to kMidiDeviceSlots.
 */
#include "components/host/MidiDeviceItems.h"

#include "engine/MidiDeviceTable.h"

#include <algorithm>

namespace korvane {

namespace {

template <typename Count, typename Name>
void AppendDevices(std::vector<MidiDeviceItem>& items, Count count, Name name)
{
    const int devices = std::min(count(), kMidiDeviceSlots);
    for (int device = 0; device < devices; ++device) {
        MidiDeviceItem item;
        item.text = name(device, &item.failed);
        items.push_back(std::move(item));
    }
}

} // namespace

std::vector<MidiDeviceItem> MidiInItems()
{
    // The keyboard is item 0, so input device 0 is item 1; in the output list item and device
    // numbers agree.
    std::vector<MidiDeviceItem> items{{kPcKeyboardItem, false}};
    AppendDevices(items, GetMidiInDeviceCount, GetMidiInDeviceName);
    return items;
}

std::vector<MidiDeviceItem> MidiOutItems()
{
    std::vector<MidiDeviceItem> items;
    AppendDevices(items, GetMidiOutDeviceCount, GetMidiOutDeviceName);
    return items;
}

} // namespace korvane
