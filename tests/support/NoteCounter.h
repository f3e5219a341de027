#pragma once
// A MIDI input for tests whose events come from other threads.
#include "runtime/EngineLock.h"
#include "support/TestComponent.h"

#include <atomic>
#include <optional>

namespace korvane::test {

// A MIDI input that counts note ons and offs from any thread; with a lock it takes the engine lock for each event,
// as the voice allocation behind a MIDI to Poly does.
class NoteCounter : public TestComponent {
public:
    NoteCounter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, bool locks)
        : TestComponent(synth, parent, type), m_locks(locks)
    {
    }
    void L2R_MidiEvent(int, int status, int, int, int, int) override
    {
        ++m_arrived;
        std::optional<CEngineLock> lock;
        if (m_locks)
            lock.emplace();
        ++(status == 144 ? m_ons : m_offs);
    }
    const bool m_locks;
    std::atomic<int> m_arrived = 0, m_ons = 0, m_offs = 0;
};

} // namespace korvane::test
