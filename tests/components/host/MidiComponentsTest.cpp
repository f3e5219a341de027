/*
 * Drives the MIDI filters, extractors, converters and note players through their input calls and
 * checks what arrives at a recording component linked to their outputs. Most tests build a small
 * rig, send events or triggers on the test's thread and read the results straight away. The tests
 * of the Note Event differ: its notes sound on other threads, so they wait for a condition before
 * they look at counts. Those tests also remove the component while notes are sounding, with the
 * engine lock held or free, and check that note ons and note offs balance.
 */
#include "components/host/MidiComponents.h"
#include "model/SchematicContainer.h"
#include "registry/ConnectionKind.h"
#include "runtime/EngineLock.h"
#include "support/NoteCounter.h"
#include "support/TestComponent.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace {

using Event = std::array<int, 4>;

// A MIDI component with an Int source on each listed input and a recorder on its outputs.
template <class T>
struct MidiRig {
    // Every output is linked to the recorder's input of the same number, so a recorded connector
    // number is also the output number. Inputs stay unlinked until LinkInput is called, because
    // some components behave differently on an unlinked input. The references are bound in the
    // order in which the members are declared.
    MidiRig(SchematicBuilder& s, int typeId, std::vector<int> outputKinds)
        : component(dynamic_cast<T&>(s.Create(typeId))), sink(s.Add(outputKinds, {})),
          source(s.Add({}, {kKindInt, kKindInt, kKindInt, kKindInt, kKindInt, kKindString}))
    {
        for (int i = 0; i < static_cast<int>(outputKinds.size()); ++i)
            s.Link(component, i, sink, i);
    }
    // One number serves as the source's output and as the component's input. Only 0 to 4 are Int
    // outputs of the source; 5 is its String output, which a test has to link by hand.
    void LinkInput(SchematicBuilder& s, int input, int value)
    {
        source.m_ints[input] = value;
        s.Link(source, input, component, input);
    }
    void Send(int status, int channel, int data1, int data2)
    {
        component.L2R_MidiEvent(component.NewUniqueId(), status, channel, data1, data2, 0);
    }
    // Output numbers of the triggers received since the last call.
    std::vector<int> Fired()
    {
        std::vector<int> fired;
        for (const Received& r : sink.m_received) {
            if (r.operation == "L2R_TriggerId")
                fired.push_back(r.connector);
        }
        // Only the calls are forgotten. The recorder's m_midiEvents keeps growing until a test
        // clears it.
        sink.m_received.clear();
        return fired;
    }

    T& component;
    TestComponent& sink;
    TestComponent& source;
};

} // namespace

TEST(MidiComponentsTest, FiltersPassTheMatchingEventsOnly)
{
    struct Case {
        int typeId;
        int input;
        Event event;
        bool passes;
    };
    // Type 367 compares its input with the channel: 3 lets channel 3 through, and 0 does not stand
    // for all channels. Type 212 compares its input with the first data byte whatever the status
    // is, so 60 passes both a note on and a control change.
    const Case cases[] = {
        {367, 3, {144, 3, 60, 100}, true},  {367, 3, {144, 4, 60, 100}, false}, {367, 0, {144, 1, 60, 1}, false},
        {212, 60, {144, 1, 60, 100}, true}, {212, 60, {176, 1, 60, 5}, true},   {212, 60, {144, 1, 61, 100}, false},
    };
    for (const Case& c : cases) {
        SchematicBuilder s;
        MidiRig<CInstCustom> rig(s, c.typeId, {kKindMidi});
        rig.LinkInput(s, 1, c.input);
        rig.Send(c.event[0], c.event[1], c.event[2], c.event[3]);
        EXPECT_EQ(rig.sink.m_midiEvents, c.passes ? std::vector<Event>{c.event} : std::vector<Event>{})
            << c.typeId << " " << c.input;
    }
}

TEST(MidiComponentsTest, ExtractorsTriggerOnlyWhenTheirValueChanges)
{
    struct Case {
        const char* name;
        int typeId;
        int controller; // input 1 of Control Change
        std::vector<Event> events;
        std::vector<int> values; // after each event
        std::vector<std::vector<int>> fired;
    };
    // Pitch bend is data1 + 128 * data2, so 0 and 64 give 8192, then 1 and 64 give 8193. The first
    // event fires nothing because the value is already 8192. Control Change has two outputs: the
    // value output fires on a change, while the trigger output fires on each event of controller
    // 7, even a repeated one. Events of another kind or controller leave the value as it was.
    const Case cases[] = {
        {"pitch bend", 228, 0, {{224, 1, 0, 64}, {224, 2, 1, 64}, {144, 1, 0, 0}}, {8192, 8193, 8193}, {{}, {0}, {}}},
        {"aftertouch", 234, 0, {{208, 1, 9, 0}, {208, 1, 9, 0}, {160, 1, 3, 0}}, {9, 9, 9}, {{0}, {}, {}}},
        {"control change", 166, 7, {{176, 1, 7, 50}, {176, 1, 7, 50}, {176, 1, 8, 1}}, {50, 50, 50},
         {{0, 1}, {1}, {}}},
    };
    for (const Case& c : cases) {
        SchematicBuilder s;
        MidiRig<CInstMidiValueBase> rig(s, c.typeId,
                                        c.typeId == 166 ? std::vector<int>{kKindInt, kKindTrigger}
                                                        : std::vector<int>{kKindInt});
        if (c.typeId == 166)
            rig.LinkInput(s, 1, c.controller);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            rig.Send(e[0], e[1], e[2], e[3]);
            EXPECT_EQ(rig.component.R2L_GetInt(1, 0), c.values[i]) << c.name << " " << i;
            EXPECT_EQ(rig.Fired(), c.fired[i]) << c.name << " " << i;
        }
    }
}

TEST(MidiComponentsTest, PitchBendResetsWhenItsInputLinksChange)
{
    SchematicBuilder s;
    MidiRig<CInstMidiPitchBend> rig(s, 228, {kKindInt});
    rig.Send(224, 1, 5, 5);
    // Input 0 has no link at this point, so the value drops to 0 instead of staying at 5 + 128 * 5
    // = 645. Once a link exists, the same call sets it to the middle position, 8192.
    rig.component.InputLinksChanged(0);
    EXPECT_EQ(rig.component.GetValue(), 0);
    s.Link(rig.source, 0, rig.component, 0);
    rig.component.InputLinksChanged(0);
    EXPECT_EQ(rig.component.GetValue(), 8192);
}

TEST(MidiComponentsTest, SplitterStoresTheFourValuesAndTriggersEveryOutput)
{
    SchematicBuilder s;
    MidiRig<CInstMidiSplitter> rig(s, 235, {kKindInt, kKindInt, kKindInt, kKindInt, kKindTrigger});
    rig.Send(176, 16, 7, 127);
    EXPECT_EQ(rig.Fired(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The outputs are of kind Int but are read as floats here, so this also checks the conversion
    // on the pull side.
    const std::array<float, 4> expected{176, 16, 7, 127};
    for (int output = 0; output < 4; ++output)
        EXPECT_EQ(rig.component.R2L_GetFloat(1, output), expected[static_cast<std::size_t>(output)]);
}

TEST(MidiComponentsTest, MidiEventSendsWithTheTriggersIdAndChannelOneWhenUnlinked)
{
    SchematicBuilder s;
    MidiRig<CInstMidiEvent> rig(s, 199, {kKindMidi});
    rig.LinkInput(s, 0, 144);
    rig.LinkInput(s, 2, 62);
    rig.LinkInput(s, 3, 90);
    // A trigger on input 4 sends the event. The one on input 2, where the first data byte comes
    // in, sends nothing, which is why a single event with id 77 is expected.
    rig.component.L2R_TriggerId(77, 4);
    rig.component.L2R_TriggerId(78, 2);
    EXPECT_EQ(rig.sink.m_midiEvents, (std::vector<Event>{{144, 1, 62, 90}}));
    EXPECT_EQ(rig.sink.m_received.back().wave, 77);
}

TEST(MidiComponentsTest, ChordSendsAHundredNotesForNoteEventsOnly)
{
    SchematicBuilder s;
    MidiRig<CInstMidiChord> rig(s, 34, {kKindMidi});
    rig.Send(176, 2, 1, 1);
    EXPECT_TRUE(rig.sink.m_midiEvents.empty());
    rig.Send(144, 2, 60, 99);
    ASSERT_EQ(rig.sink.m_midiEvents.size(), 100u);
    // Note 60 spreads from 60 - 50 = 10 up to 60 + 49 = 109, in rising order, with channel and
    // velocity taken from the incoming event.
    EXPECT_EQ(rig.sink.m_midiEvents.front(), (Event{144, 2, 10, 99}));
    EXPECT_EQ(rig.sink.m_midiEvents.back(), (Event{144, 2, 109, 99}));
}

TEST(MidiComponentsTest, MidiMonoGivesTheLastHeldNote)
{
    SchematicBuilder s;
    MidiRig<CInstMidiMono> rig(s, 239, {kKindInt, kKindInt, kKindFloat});
    struct Step {
        Event event;
        int note;
        int held;
        bool fires;
    };
    // A second note on for 64 neither raises the held count nor fires. Releasing 64 falls back to
    // 60, which is still held. A note on with velocity 0 counts as a release, and the last note
    // number stays readable with nothing held. A note off for a note that is not held changes
    // nothing.
    const Step steps[] = {
        {{144, 1, 60, 100}, 60, 1, true}, {{144, 1, 64, 100}, 64, 2, true}, {{144, 1, 64, 100}, 64, 2, false},
        {{128, 1, 64, 0}, 60, 1, true},   {{144, 1, 60, 0}, 60, 0, true},    {{128, 1, 60, 0}, 60, 0, false},
    };
    for (const Step& step : steps) {
        rig.Send(step.event[0], step.event[1], step.event[2], step.event[3]);
        EXPECT_EQ(rig.component.R2L_GetInt(1, 0), step.note);
        EXPECT_EQ(rig.component.R2L_GetInt(1, 1), step.held);
        EXPECT_EQ(rig.Fired(), (step.fires ? std::vector<int>{0, 1, 2} : std::vector<int>{}));
    }
    // Note 60 remains the current note after its release. Its frequency of 261.6256 Hz is divided
    // by 22050, which gives about 0.01187.
    EXPECT_FLOAT_EQ(rig.component.R2L_GetFloat(1, 2), 261.6256f / 22050.0f);
}

TEST(MidiComponentsTest, NoteNames)
{
    struct Case {
        const char* text;
        int note;
    };
    // The number is 12 * (octave + 2) plus the semitone, so C3 is 60 and G#4 is 12 * 6 + 8 = 80.
    // Case and surrounding spaces do not matter, and an unknown letter such as H counts as C. A
    // text without an octave gives 0, and so does C9, which would come to 132, beyond the highest
    // MIDI note 127.
    const Case cases[] = {{"A3", 69}, {"C3", 60},  {"F#3", 66},  {"c0", 24}, {"Bb3", 71}, {"B3", 71},
                          {"G#4", 80}, {" e2 ", 52}, {"H3", 60}, {"C", 0},   {"", 0},     {"C9", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CInstNoteToInt::ParseNoteName(c.text), c.note) << c.text;
}

TEST(MidiComponentsTest, NoteToIntComputesOncePerIdAndOnTheFirstPull)
{
    SchematicBuilder s;
    MidiRig<CInstNoteToInt> rig(s, 267, {kKindInt});
    rig.source.m_strings[5] = "A3";
    s.Link(rig.source, 5, rig.component, 0);
    EXPECT_EQ(rig.component.R2L_GetInt(1, 0), 69);
    // A pull does not notice the new text, since the number was stored by the first pull. Only a
    // trigger reads the text again, and the repeated id 5 is dropped, so one trigger leaves the
    // output.
    rig.source.m_strings[5] = "C3";
    EXPECT_EQ(rig.component.R2L_GetInt(2, 0), 69);
    rig.component.L2R_TriggerId(5, 0);
    rig.component.L2R_TriggerId(5, 0);
    EXPECT_EQ(rig.component.R2L_GetInt(3, 0), 60);
    EXPECT_EQ(rig.Fired().size(), 1u);
}

TEST(MidiComponentsTest, MidiBufferFlushesInArrivalOrderThenDone)
{
    SchematicBuilder s;
    MidiRig<CInstMidiBuffer> rig(s, 339, {kKindMidi, kKindTrigger});
    rig.Send(144, 1, 60, 1);
    rig.Send(144, 1, 62, 2);
    rig.Send(128, 1, 60, 0);
    // Input 1 flushes. The events go out before the trigger on the second output, so that trigger
    // has to be the last call recorded.
    rig.component.L2R_TriggerId(9, 1);
    EXPECT_EQ(rig.sink.m_midiEvents, (std::vector<Event>{{144, 1, 60, 1}, {144, 1, 62, 2}, {128, 1, 60, 0}}));
    EXPECT_EQ(rig.sink.m_received.back().operation, "L2R_TriggerId");
    rig.sink.m_midiEvents.clear();
    rig.Send(144, 1, 60, 1);
    // Input 2 empties the buffer without reporting anything. The flush after it sends no events
    // but still reports that it is done, so the two triggers expected below belong to ids 9 and
    // 11.
    rig.component.L2R_TriggerId(10, 2);
    rig.component.L2R_TriggerId(11, 1);
    EXPECT_TRUE(rig.sink.m_midiEvents.empty());
    EXPECT_EQ(rig.Fired(), (std::vector<int>{1, 1}));
}

TEST(MidiComponentsTest, NoteEventPlaysOnItsOwnThread)
{
    SchematicBuilder s;
    MidiRig<CInstNoteEvent> rig(s, 263, {kKindMidi});
    rig.LinkInput(s, 1, 70);
    rig.LinkInput(s, 3, 0);
    // Triggers on inputs 1 and 3, which carry the note and its length, start nothing. Only input 4
    // plays, so one note on and one note off are expected.
    rig.component.L2R_TriggerId(1, 1);
    rig.component.L2R_TriggerId(2, 3);
    rig.component.L2R_TriggerId(3, 4);
    // The recorder's list is filled by the note's thread, so it must not be read before the
    // running notes are down to zero.
    while (rig.component.GetRunningNotes() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.sink.m_midiEvents, (std::vector<Event>{{144, 1, 70, 127}, {128, 1, 70, 0}}));
}

// A Note Event that goes while its notes sound (destroyed by whoever holds it, deleted with the module that holds
// it, or taken out as undoing its insertion does) ends them: each gets its note off at once, before its links go, and
// never a second one. The notes' threads do not hold the going up.
TEST(MidiComponentsTest, ANoteEventThatGoesEndsItsNotesUnderWay)
{
    enum class Going { Destroyed, DeletedWithItsModule, InsertionUndone };
    for (const Going going : {Going::Destroyed, Going::DeletedWithItsModule, Going::InsertionUndone}) {
        SCOPED_TRACE(static_cast<int>(going));
        SchematicBuilder s;
        auto& sink = s.Emplace<NoteCounter>(s.Record(500, {{kKindMidi}}, {}), true);
        auto& source = s.Add({}, {kKindInt});
        CInstModule& module = s.AddModule();
        std::unique_ptr<CInstNoteEvent> owned;
        CInstNoteEvent* note = nullptr;
        if (going == Going::Destroyed) {
            // The component is built outside the container, so the test owns it. A second one is
            // created only to borrow its type record.
            owned = std::make_unique<CInstNoteEvent>(&s.Synth(), &s.Root(), s.Create(263).GetTypeRecord(), 0, 0);
            note = owned.get();
        } else {
            note = &dynamic_cast<CInstNoteEvent&>(s.Create(263, 0, 0, going == Going::InsertionUndone ? nullptr : &module));
        }
        s.Link(*note, 0, sink, 0);
        source.m_ints[0] = 10 * 60 * 1000; // ten minutes: the note offs come only from the note's end
        s.Link(source, 0, *note, 3);
        // This trigger starts no note. The two on input 4 do, which is where the count of 2 comes
        // from.
        note->L2R_TriggerId(1, 3);
        note->L2R_TriggerId(2, 4);
        note->L2R_TriggerId(3, 4);
        // Both notes have to be sounding before the removal. A note still waiting to start would
        // never sound, and the counts below would fall short of 2.
        ASSERT_TRUE(WaitUntil([&] { return sink.m_ons == 2; }));
        EXPECT_EQ(note->GetRunningNotes(), 2);
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<CInstCustom> undone;
        switch (going) {
        case Going::Destroyed:
            owned.reset();
            break;
        case Going::DeletedWithItsModule:
            SchematicContainer::Destroy(s.Container().RemoveComponent(&module));
            break;
        case Going::InsertionUndone:
            undone = s.Container().RemoveComponent(note);
            break;
        }
        // The notes last ten minutes, so staying below one minute shows that the removal did not
        // wait for them to run out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
        EXPECT_EQ(sink.m_ons, 2);
        EXPECT_EQ(sink.m_offs, 2);
        // Only the undone insertion still holds a component here; in the other two cases the
        // pointer is empty. The note offs are counted again once the threads are gone, to catch a
        // late second one.
        SchematicContainer::Destroy(std::move(undone));
        s.Synth().GetPushes().WaitForFrees();
        EXPECT_EQ(sink.m_offs, 2);
    }
}

// Events come from several threads at once (Trigger Thread workers, MIDI devices) while notes play, and the Note
// Event is deleted while its notes' threads run: with the engine lock let go, or held while notes wait for it (the
// deletion then must not wait for their threads). Every note that sounded ends; a note still waiting never sounds.
TEST(MidiComponentsTest, NoteEventsDeletedWhileTheirThreadsRun)
{
    constexpr int kRounds = 24;
    constexpr int kSenders = 3;
    constexpr int kEach = 8;
    for (int round = 0; round < kRounds; ++round) {
        // Odd rounds hold the engine lock from before the first trigger until after the removal,
        // so no note can get through to the sink.
        const bool underLock = round % 2 == 1;
        SchematicBuilder s;
        auto& sink = s.Emplace<NoteCounter>(s.Record(500, {{kKindMidi}}, {}), underLock);
        auto& note = dynamic_cast<CInstNoteEvent&>(s.Create(263)); // 500 ms notes
        s.Link(note, 0, sink, 0);
        std::optional<CEngineLock> lock;
        if (underLock)
            lock.emplace();
        std::vector<std::thread> senders;
        for (int t = 0; t < kSenders; ++t)
            senders.emplace_back([&note, t] {
                for (int i = 0; i < kEach; ++i)
                    note.L2R_TriggerId(1000 * t + i, 4);
            });
        for (std::thread& sender : senders)
            sender.join();
        if (underLock) {
            // At least one note's thread must have begun its push, or the removal would not meet a
            // thread that is waiting for the lock.
            ASSERT_TRUE(WaitUntil([&] { return s.Synth().GetPushes().AnyUnderWay(); }));
        }
        SchematicContainer::Destroy(s.Container().RemoveComponent(&note));
        EXPECT_EQ(sink.m_offs, sink.m_ons) << round;
        if (underLock) {
            EXPECT_EQ(sink.m_ons, 0) << "the notes wait for the lock that the deleting thread holds";
        }
        // The lock has to go before the wait below: the notes' threads still want it and could not
        // finish while this thread keeps it.
        lock.reset();
        s.Synth().GetPushes().WaitForFrees();
        // Up to 3 * 8 = 24 notes may have sounded. There can be fewer, as a removal may come
        // before some of them start.
        EXPECT_LE(sink.m_ons, kSenders * kEach) << round;
        EXPECT_EQ(sink.m_offs, sink.m_ons) << round;
        if (underLock) {
            EXPECT_EQ(sink.m_ons, 0) << round;
        }
    }
}

// A MIDI input that notes how many senders were inside it at once.
class OverlapSink : public TestComponent {
public:
    using TestComponent::TestComponent;
    void L2R_MidiEvent(int, int, int, int, int, int) override
    {
        const int inside = ++m_inside;
        m_most = std::max(m_most.load(), inside);
        // Staying inside for a while gives a second sender time to enter, so an overlap would show
        // up in m_most.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --m_inside;
        ++m_events;
    }
    std::atomic<int> m_inside = 0, m_most = 0, m_events = 0;
};

TEST(MidiComponentsTest, NotesStartedTogetherReachTheOutputOneAtATime)
{
    SchematicBuilder s;
    auto& sink = s.Emplace<OverlapSink>(s.Record(500, {{kKindMidi}}, {}));
    auto& note = dynamic_cast<CInstNoteEvent&>(s.Create(263));
    s.Link(note, 0, sink, 0);
    constexpr int kNotes = 8;
    for (int i = 0; i < kNotes; ++i)
        note.L2R_TriggerId(3 + i, 4);
    while (note.GetRunningNotes() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Each of the 8 notes sends an on and an off, 16 events in all.
    EXPECT_EQ(sink.m_events, 2 * kNotes);
    EXPECT_EQ(sink.m_most, 1);
}

// A MIDI input that, at the first note on, takes the Note Event that sent it out into the undo history (as undoing
// its insertion does) on the Note Event's own worker. Every path into the design today holds the engine lock there;
// this one lets it go for the removal, as a removal that runs outside the lock would.
class RemovingSink : public TestComponent {
public:
    RemovingSink(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, std::function<void()> remove)
        : TestComponent(synth, parent, type), m_remove(std::move(remove))
    {
    }
    void L2R_MidiEvent(int, int status, int, int, int, int) override
    {
        // The event is counted before the early return, because the note off arrives while the
        // removal is still running. It returns on its status, so the removal is not entered twice.
        ++(status == 144 ? m_ons : m_offs);
        if (status != 144 || m_removed)
            return;
        // The destructor takes the lock again when the scope ends, even by an exception, so the
        // caller gets it back in the state in which it made the call.
        struct Unlocked {
            Unlocked() { UnlockEngine(); }
            ~Unlocked() { LockEngine(); }
        } unlocked;
        m_remove();
        // Set after the removal has returned, so a thread that sees true can also rely on the
        // removed component having been handed over.
        m_removed = true;
    }
    std::atomic<int> m_ons = 0, m_offs = 0;
    std::atomic<bool> m_removed = false;

private:
    std::function<void()> m_remove;
};

// Taken out from its own worker, the Note Event never joins that worker (which would end the process): its note
// ends, and it goes once deleted.
TEST(MidiComponentsTest, ANoteEventTakenOutFromItsOwnWorkerDoesNotJoinIt)
{
    SchematicBuilder s;
    CInstNoteEvent* note = nullptr;
    std::unique_ptr<CInstCustom> undone;
    // The callback captures the pointer by reference, as the sink has to exist before the Note
    // Event that it will remove.
    auto& sink = s.Emplace<RemovingSink>(s.Record(500, {{kKindMidi}}, {}),
                                         [&] { undone = s.Container().RemoveComponent(note); });
    note = &dynamic_cast<CInstNoteEvent&>(s.Create(263));
    s.Link(*note, 0, sink, 0);
    note->L2R_TriggerId(1, 4);
    // Until this holds, the worker may still be writing to undone, which this thread goes on to
    // destroy.
    ASSERT_TRUE(WaitUntil([&] { return sink.m_removed.load(); }));
    EXPECT_EQ(sink.m_offs, 1);
    SchematicContainer::Destroy(std::move(undone));
    s.Synth().GetPushes().WaitForFrees();
    EXPECT_EQ(sink.m_ons, 1);
    EXPECT_EQ(sink.m_offs, 1);
}
