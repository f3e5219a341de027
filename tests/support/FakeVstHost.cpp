/*
 * Plays the host side of VST 2 for a plug-in under test. Master is a static callback, so it
 * reaches the object through one file-wide pointer that the constructor sets. It then answers from
 * the object's public fields or appends to its records, which the test sets and reads directly.
 */
#include "support/FakeVstHost.h"

#include <cstddef>

namespace korvane::test {

namespace {
FakeVstHost* g_current = nullptr;
} // namespace

FakeVstHost::FakeVstHost()
{
    time.sampleRate = 44100.0;
    time.tempo = 120.0;
    time.flags = vst::kVstTempoValid;
    g_current = this;
}

FakeVstHost::~FakeVstHost()
{
    // A host made later may have taken over the pointer, and it must go on serving when this one
    // is destroyed first.
    if (g_current == this)
        g_current = nullptr;
}

vst::VstIntPtr FakeVstHost::Master(vst::AEffect*, std::int32_t opcode, std::int32_t index, vst::VstIntPtr value,
                                   void* ptr, float opt)
{
    FakeVstHost* host = g_current;
    if (!host)
        return 0;
    switch (opcode) {
    case vst::audioMasterVersion:
        return host->version;
    case vst::audioMasterGetTime:
        // The value is the plug-in's mask of the time fields it wants; it is recorded but does not
        // change the answer.
        host->timeFilters.push_back(static_cast<std::int32_t>(value));
        return host->giveTime ? reinterpret_cast<vst::VstIntPtr>(&host->time) : 0;
    case vst::audioMasterCanDo: {
        const std::string text = static_cast<const char*>(ptr);
        host->canDoAsked.push_back(text);
        return text == "receiveVstMidiEvent" ? host->midiAnswer : 0;
    }
    case vst::audioMasterProcessEvents: {
        const auto* list = static_cast<const vst::VstEvents*>(ptr);
        const auto* cells = reinterpret_cast<const std::uint8_t*>(list);
        // The list is copied because it belongs to the plug-in. Each event adds the size of a MIDI
        // event whatever its type, so two events add 64 bytes.
        Bytes bytes(cells, cells + offsetof(vst::VstEvents, events));
        for (int i = 0; i < list->numEvents; ++i) {
            const auto* event = reinterpret_cast<const std::uint8_t*>(list->events[i]);
            bytes.insert(bytes.end(), event, event + sizeof(vst::VstMidiEvent));
        }
        host->eventLists.push_back(bytes);
        return 1;
    }
    case vst::audioMasterAutomate:
        host->automated.emplace_back(index, opt);
        return 0;
    case vst::audioMasterUpdateDisplay:
        ++host->updateDisplays;
        return 1;
    case vst::audioMasterWantMidi:
        ++host->wantMidi;
        return 1;
    case vst::audioMasterGetSampleRate:
        return static_cast<vst::VstIntPtr>(host->time.sampleRate);
    default:
        return 0;
    }
}

} // namespace korvane::test
