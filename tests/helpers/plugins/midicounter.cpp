// A plug-in (MIDI in, one silent output) that notes the numbered controller messages it is handed (status B0, the
// number's upper 7 bits as data 1 and its lower 7 bits as data 2). Where MIDICOUNTER_REPORT names a file, the plug-in
// writes there, when it is closed, one line for each event list the host handed it: "events N:" (N the events in the
// list) and the numbers of the list's controller messages, in their order. Exports only "VSTPluginMain".
#include "FixturePlugin.h"

#include <cstdlib>
#include <string>

namespace {

using namespace fixture;

std::string g_lists;

void WriteReport()
{
    const char* path = std::getenv("MIDICOUNTER_REPORT");
    if (!path)
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fputs(g_lists.c_str(), file);
        std::fclose(file);
    }
}

VstIntPtr Dispatcher(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr value, void* ptr, float opt)
{
    LogCall(opcode, value, opt);
    switch (opcode) {
    case effOpen:
        g_lists.clear();
        return 0;
    case effClose:
        WriteReport();
        return 0;
    case effCanDo:
        return std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : -1;
    case effProcessEvents: {
        const auto* list = static_cast<const VstEvents*>(ptr);
        g_lists += "events " + std::to_string(list->numEvents) + ":";
        for (int i = 0; i < list->numEvents; ++i) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
            if ((midi->midiData[0] & 0xF0) == 0xB0)
                g_lists += " " + std::to_string((midi->midiData[1] & 0x7F) << 7 | (midi->midiData[2] & 0x7F));
        }
        g_lists += "\n";
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

FIXTURE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master)
{
    return MakeEffect(master, 0, 1, 0, Dispatcher, ProcessSilence);
}
