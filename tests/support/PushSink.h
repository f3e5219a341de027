#pragma once
// Hooks for tests of pushes that threads of their own make into the design: a Trigger Thread whose worker threads
// push into a sink that runs what the test gives it, on the pushing thread, and a sink of the same kind for MIDI.
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

namespace korvane::test {

// An input that pushes of a thread of its own reach: on the pushing thread it counts each push and runs what the test
// gives it. Pushes from the test's own thread (a link change) do not count.
class CountingSink : public TestComponent {
public:
    CountingSink(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, std::function<void()> onPush)
        : TestComponent(synth, parent, type), m_onPush(std::move(onPush))
    {
    }

    std::atomic<int> m_arrived = 0, m_through = 0;

protected:
    void Arrive()
    {
        if (std::this_thread::get_id() == m_testThread)
            return;
        ++m_arrived;
        m_onPush();
        ++m_through;
    }

private:
    std::function<void()> m_onPush;
    const std::thread::id m_testThread = std::this_thread::get_id();
};

// A trigger input that the pushes of a Trigger Thread reach.
class PushSink : public CountingSink {
public:
    using CountingSink::CountingSink;
    void L2R_TriggerId(int, int) override { Arrive(); }
};

// A MIDI input that the events a thread of its own sends reach (a MIDI device's, a hosted plug-in's).
class MidiSink : public CountingSink {
public:
    using CountingSink::CountingSink;
    void L2R_MidiEvent(int, int, int, int, int, int) override { Arrive(); }
};

// A Trigger Thread (type 262) in the root module whose pushes reach a PushSink beside it.
struct Pusher {
    Pusher(SchematicBuilder& s, std::function<void()> onPush)
        : trigger(s.Create(262)), sink(s.Emplace<PushSink>(s.Record(500, {{kKindTrigger}}, {}), std::move(onPush)))
    {
        s.Link(trigger, 0, sink, 0);
    }
    // One push from a worker thread.
    void Push() { trigger.L2R_TriggerId(trigger.NewUniqueId(), 0); }

    CInstCustom& trigger;
    PushSink& sink;
};

} // namespace korvane::test
