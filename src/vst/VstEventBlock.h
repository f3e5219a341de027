#pragma once
// An event list handed to a host: a VstEvents record with one pointer per event, pointing at copies of MIDI
// event records, all owned here and kept valid until the block is refilled or destroyed.
#include "platform/VstInterface.h"

#include <vector>

namespace korvane::vst {

// A MIDI event record for the host: type MIDI, the record's byte size, the three MIDI bytes, all else 0.
VstMidiEvent MakeMidiEvent(int status, int data1, int data2, int deltaFrames = 0);

class VstEventBlock {
public:
    // Copies the events and points the list at the copies.
    void Assign(const std::vector<VstMidiEvent>& events);
    VstEvents* Get() { return reinterpret_cast<VstEvents*>(m_list.data()); }
    int Count() const { return static_cast<int>(m_events.size()); }

private:
    std::vector<VstMidiEvent> m_events;
    // The VstEvents record followed by its pointers, as pointer-sized cells.
    std::vector<VstIntPtr> m_list;
};

} // namespace korvane::vst
