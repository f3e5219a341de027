#pragma once
// The host's MIDI events waiting for the audio block they belong to, and the cutting of a block at their offsets.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvane {

struct PendingMidiEvent {
    // Sample offset within the coming block.
    std::int32_t offset = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

class PendingMidiQueue {
public:
    PendingMidiQueue() { m_events.reserve(kReserved); }

    void Push(const PendingMidiEvent& event) { m_events.push_back(event); }
    bool Empty() const { return m_head == m_events.size(); }
    std::size_t Size() const { return m_events.size() - m_head; }
    const PendingMidiEvent& operator[](std::size_t index) const { return m_events[m_head + index]; }

    // Cuts a block of frames samples at the queued offsets, in queue order: run(count, start) for every piece,
    // deliver(event) for every event inside the block before the piece that starts at it. An offset below the
    // position reached counts as that position. When the head lies beyond the block, the rest of the block runs
    // and every queued event moves on by the block length.
    template <typename Run, typename Deliver>
    void SplitBlock(int frames, Run&& run, Deliver&& deliver)
    {
        int done = 0;
        while (done < frames) {
            if (Empty()) {
                run(frames - done, done);
                break;
            }
            PendingMidiEvent& head = m_events[m_head];
            const int at = std::max<int>(head.offset, done);
            if (at >= frames) {
                run(frames - done, done);
                for (std::size_t i = m_head; i < m_events.size(); ++i)
                    m_events[i].offset -= frames;
                break;
            }
            run(at - done, done);
            done = at;
            head.offset = 0;
            ++m_head;
            deliver(static_cast<const PendingMidiEvent&>(head));
        }
        if (Empty()) {
            m_events.clear();
            m_head = 0;
        }
    }

private:
    static constexpr std::size_t kReserved = 1024;

    std::vector<PendingMidiEvent> m_events;
    std::size_t m_head = 0;
};

} // namespace korvane
