/*
 * Lays out MIDI events as the pointer list a host expects. Assign copies the events first and then
 * stores the addresses of the copies, since refilling the vector may move its elements.
 */
#include "vst/VstEventBlock.h"

#include <algorithm>

namespace korvane::vst {

VstMidiEvent MakeMidiEvent(int status, int data1, int data2, int deltaFrames)
{
    VstMidiEvent event{};
    event.type = kVstMidiType;
    // The size leaves out the type and byteSize fields themselves: a 32-byte record states 24.
    event.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t));
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

void VstEventBlock::Assign(const std::vector<VstMidiEvent>& events)
{
    m_events = events;
    // Count and reserved field, then the pointers (at least the two the record declares).
    constexpr std::size_t kHeaderCells = offsetof(VstEvents, events) / sizeof(VstIntPtr);
    m_list.assign(kHeaderCells + std::max<std::size_t>(m_events.size(), 2), 0);
    VstEvents* list = Get();
    list->numEvents = static_cast<std::int32_t>(m_events.size());
    for (std::size_t i = 0; i < m_events.size(); ++i)
        m_list[kHeaderCells + i] = reinterpret_cast<VstIntPtr>(&m_events[i]);
}

} // namespace korvane::vst
