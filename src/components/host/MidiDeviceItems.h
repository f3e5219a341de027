#pragma once
// The list items of the MIDI device components: MIDI In lists "PC Keyboard" and then every input device, MIDI Out
// every output device, each by the name the system gives it (a device that cannot be asked shows the failure's
// text and is marked failed).
#include <string>
#include <vector>

namespace korvane {

struct MidiDeviceItem {
    std::string text;
    bool failed = false;
};

constexpr const char* kPcKeyboardItem = "PC Keyboard";
constexpr const char* kNoMidiDevicesText = "<no devices>";

std::vector<MidiDeviceItem> MidiInItems();
std::vector<MidiDeviceItem> MidiOutItems();

} // namespace korvane
