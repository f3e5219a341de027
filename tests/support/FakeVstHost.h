#pragma once
// A VST 2 host for plug-in objects made in the test: it answers the plug-in's audioMaster calls (version, rate,
// block size, the time information set here, the answer to "receiveVstMidiEvent") and records what the plug-in
// sends (event lists with their bytes, automation, display updates, requests for MIDI). The host made last is the
// one the callback serves.
#include "platform/VstInterface.h"
#include "support/ArchiveBytes.h"

#include <string>
#include <vector>

namespace korvane::test {

class FakeVstHost {
public:
    FakeVstHost();
    ~FakeVstHost();
    FakeVstHost(const FakeVstHost&) = delete;
    FakeVstHost& operator=(const FakeVstHost&) = delete;

    static vst::VstIntPtr Master(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                 vst::VstIntPtr value, void* ptr, float opt);

    // Answers.
    int version = vst::kVstVersion;
    int midiAnswer = 1;
    bool giveTime = true;
    vst::VstTimeInfo time{};

    // Records.
    // Every event list received: the VstEvents record's first two cells, then each event record's 32 bytes.
    std::vector<Bytes> eventLists;
    std::vector<std::pair<int, float>> automated;
    std::vector<std::string> canDoAsked;
    std::vector<std::int32_t> timeFilters;
    int updateDisplays = 0;
    int wantMidi = 0;
};

} // namespace korvane::test
