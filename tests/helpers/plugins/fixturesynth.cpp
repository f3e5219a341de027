// A synth (no inputs, two outputs) that takes and sends MIDI, has four named parameters and a bank chunk, and
// exports "main". Its outputs hold the number of MIDI events of the last list it was given.
#include "FixturePlugin.h"

#include <vector>

namespace {

using namespace fixture;

const char* const kNames[] = {"Gain", "Tone", "Pan", "Level"};
std::vector<char> g_chunk = {'f', 'i', 'x', 0, 1, 2, (char)0xFF};
float g_values[4] = {0.1f, 0.2f, 0.3f, 0.75f};
int g_lastCount = 0;

VstIntPtr Dispatcher(AEffect*, std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt)
{
    LogCall(opcode, value, opt);
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effGetEffectName:
        std::strcpy(text, "Fixture Synth");
        return 1;
    case effGetParamName:
        std::strcpy(text, kNames[index]);
        return 0;
    case effGetParamDisplay:
        std::snprintf(text, 8, "%d", static_cast<int>(g_values[index] * 100.0f));
        return 0;
    case effGetParamLabel:
        // Parameter 2 has no label: the buffer keeps what it held.
        if (index != 2)
            std::strcpy(text, "%");
        return 0;
    case effCanDo:
        return CanDoMidiBothWays(ptr);
    case effGetChunk:
        *static_cast<void**>(ptr) = g_chunk.data();
        return static_cast<VstIntPtr>(g_chunk.size());
    case effSetChunk:
        g_chunk.assign(text, text + value);
        return 1;
    case effProcessEvents: {
        const auto* list = static_cast<const VstEvents*>(ptr);
        g_lastCount = list->numEvents;
        for (int i = 0; i < list->numEvents; ++i) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
            char line[64];
            std::snprintf(line, sizeof line, "event %02x %d %d size %d", midi->midiData[0] & 0xFF, midi->midiData[1],
                          midi->midiData[2], midi->byteSize);
            Log(line);
        }
        return 1;
    }
    default:
        return 0;
    }
}

float GetParameter(AEffect*, std::int32_t index)
{
    return g_values[index];
}

void Process(AEffect*, float**, float** outputs, std::int32_t frames)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            outputs[c][i] = static_cast<float>(g_lastCount);
    g_lastCount = 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* FixtureSynthMain(audioMasterCallback master) __asm__("main");

extern "C" AEffect* FixtureSynthMain(audioMasterCallback master)
{
    AEffect* effect = MakeEffect(master, 0, 2, effFlagsIsSynth | effFlagsProgramChunks, Dispatcher, Process);
    if (effect) {
        effect->numParams = 4;
        effect->getParameter = GetParameter;
    }
    return effect;
}

FIXTURE_EXPORT const char* FixtureChunk(int* size)
{
    *size = static_cast<int>(g_chunk.size());
    return g_chunk.data();
}

// Sends one MIDI event to the host, as a plug-in does from its process call.
FIXTURE_EXPORT VstIntPtr FixtureSendMidi(int status, int data1, int data2)
{
    return SendMidiToHost(status, data1, data2);
}
