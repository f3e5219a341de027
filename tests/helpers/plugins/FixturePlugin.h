#pragma once
// What the test plug-ins share: one effect record, the host callback it was created with, a log of the calls the
// host made ("opcode value" lines), and exports through which a test reads the log and calls the host as the
// plug-in would. Each plug-in is its own library; a test that opens the same file again reaches the same state.
#include "platform/VstInterface.h"

#include <cstdio>
#include <cstring>
#include <string>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fixture {

using namespace korvane::vst;

inline AEffect g_effect{};
inline audioMasterCallback g_master = nullptr;
inline std::string g_log;

inline void Log(const std::string& line)
{
    g_log += line + "\n";
}

inline void LogCall(std::int32_t opcode, VstIntPtr value, float opt)
{
    char line[64];
    if (opcode == effSetSampleRate)
        std::snprintf(line, sizeof line, "%d %g", opcode, static_cast<double>(opt));
    else
        std::snprintf(line, sizeof line, "%d %d", opcode, static_cast<int>(value));
    Log(line);
}

// The record, filled for a plug-in of these pins, with the dispatcher and process calls given.
inline AEffect* MakeEffect(audioMasterCallback master, int inputs, int outputs, int flags,
                           AEffectDispatcherProc dispatcher, AEffectProcessProc process)
{
    g_master = master;
    g_effect = AEffect{};
    g_effect.magic = kEffectMagic;
    g_effect.dispatcher = dispatcher;
    g_effect.process = process;
    g_effect.processReplacing = process;
    g_effect.numInputs = inputs;
    g_effect.numOutputs = outputs;
    g_effect.numPrograms = 1;
    g_effect.flags = flags | effFlagsCanReplacing;
    g_log.clear();
    // A plug-in of this generation refuses a host that does not answer its version.
    if (master(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return &g_effect;
}

// The process call of a plug-in with one output that plays silence.
inline void ProcessSilence(AEffect*, float**, float** outputs, std::int32_t frames)
{
    std::memset(outputs[0], 0, static_cast<std::size_t>(frames) * sizeof(float));
}

// The answer to effCanDo of a plug-in that takes MIDI events from the host and sends them to it.
inline VstIntPtr CanDoMidiBothWays(const void* ptr)
{
    const auto* text = static_cast<const char*>(ptr);
    return std::strcmp(text, "receiveVstMidiEvent") == 0 || std::strcmp(text, "sendVstMidiEvent") == 0 ? 1 : -1;
}

// Sends one MIDI event to the host, as a plug-in does from its process call or a thread of its own.
inline VstIntPtr SendMidiToHost(int status, int data1, int data2)
{
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    struct {
        std::int32_t numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&event)}};
    return g_master(&g_effect, audioMasterProcessEvents, 0, 0, &list, 0.0f);
}

} // namespace fixture

FIXTURE_EXPORT const char* FixtureLog()
{
    return fixture::g_log.c_str();
}

FIXTURE_EXPORT void FixtureClearLog()
{
    fixture::g_log.clear();
}

FIXTURE_EXPORT fixture::VstIntPtr FixtureCallHost(std::int32_t opcode, std::int32_t index, fixture::VstIntPtr value,
                                                  void* ptr, float opt)
{
    return fixture::g_master(&fixture::g_effect, opcode, index, value, ptr, opt);
}
