// korvane midi devices: the MIDI input and output devices as MIDI In and MIDI Out list them.
#include "Commands.h"

#include "components/host/MidiDeviceItems.h"

#include <cstdio>

namespace {

void PrintItems(const char* heading, const std::vector<korvane::MidiDeviceItem>& items)
{
    std::printf("%s\n", heading);
    if (items.empty())
        std::printf("  %s\n", korvane::kNoMidiDevicesText);
    for (std::size_t i = 0; i < items.size(); ++i)
        std::printf("  %zu  %s%s\n", i, items[i].text.c_str(), items[i].failed ? "  (unavailable)" : "");
}

} // namespace

int RunMidiCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1 || args[0] != "devices") {
        std::fprintf(stderr, "usage: korvane midi devices\n");
        return 2;
    }
    PrintItems("MIDI In", korvane::MidiInItems());
    PrintItems("MIDI Out", korvane::MidiOutItems());
    return 0;
}
