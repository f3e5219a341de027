// The Events mode of the code object: handler records and their dispatch, named values, and triggers and note
// events sent out of the owner's outputs.
#include "assembler/CCode.h"

#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// An owner with three outputs named "out", "note" and "out", each linked to a receiver that records what arrives.
struct EventsFixture {
    // Builds the owner first and then one receiver per output, each with a single input of the
    // same type as the output it is linked to. Outputs 0 and 2 share a name, so a send to "out"
    // has two receivers while "note" has one.
    EventsFixture()
        : owner(builder.Add({}, {9, 4, 9})), first(builder.Add({9}, {})), note(builder.Add({4}, {})),
          second(builder.Add({9}, {}))
    {
        owner.m_outputs[0]->m_name = "out";
        owner.m_outputs[1]->m_name = "note";
        owner.m_outputs[2]->m_name = "out";
        builder.Link(owner, 0, first, 0);
        builder.Link(owner, 1, note, 0);
        builder.Link(owner, 2, second, 0);
        code.SetOwner(&owner);
    }

    // Declared first because members are initialized in this order and the references below are
    // obtained from it. The code object comes last, so it is destroyed before the builder and the
    // owner it was given.
    test::SchematicBuilder builder;
    test::TestComponent& owner;
    test::TestComponent& first;
    test::TestComponent& note;
    test::TestComponent& second;
    CCode code;
};

// Two handlers have the same object and event, and the search must return the one added first.
// Case matters in both parts, so "In" is a separate object and "Trigger" matches nothing. No match
// gives an empty script.
TEST(CCodeEventsTest, HandlersAreFoundByExactObjectAndEventFirstOneWins)
{
    CCode code;
    code.AddHandler("in", "trigger", "a = 1;");
    code.AddHandler("in", "trigger", "a = 2;");
    code.AddHandler("in", "midievent", "a = 3;");
    code.AddHandler("In", "trigger", "a = 4;");
    const struct {
        const char* object;
        const char* event;
        const char* script;
    } cases[] = {{"in", "trigger", "a = 1;"}, {"in", "midievent", "a = 3;"}, {"In", "trigger", "a = 4;"},
                 {"in", "Trigger", ""},       {"out", "trigger", ""},         {"", "", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.script, code.FindHandlerScript(c.object, c.event)) << c.object << "." << c.event;
    code.ClearHandlers();
    EXPECT_EQ(0, code.GetHandlerCount());
    EXPECT_EQ("", code.FindHandlerScript("in", "trigger"));
}

TEST(CCodeEventsTest, TheScriptTextIsTheDeclarationsThenEveryHandler)
{
    CCode code;
    code.SetDeclarationsText("floatin in;floatout out;");
    code.AddHandler("in", "trigger", "out = 1;");
    code.AddHandler("in", "midievent", "out.trigger();");
    // Each header line is preceded and followed by a line break, and the handlers keep the order
    // in which they were added. Nothing is appended after the last script.
    EXPECT_EQ("floatin in;floatout out;\r\n***** in.trigger *****\r\nout = 1;\r\n***** in.midievent *****\r\n"
              "out.trigger();",
              code.GetEventScriptText());
}

TEST(CCodeEventsTest, NamedValuesAreCreatedOnFirstUseAndKeepTheirLastValue)
{
    CCode code;
    // Reading an unknown name gives 0 without creating an entry, which the null result of the next
    // line shows; only setting creates one.
    EXPECT_EQ(0.0f, code.GetNamedValue("level"));
    EXPECT_EQ(nullptr, code.FindNamedValue("level"));
    code.SetNamedValue("level", 0.25f);
    code.SetNamedValue("gain", -1.0f);
    // Setting an existing name replaces its value. "Level" below is still unknown, because names
    // are case-sensitive.
    code.SetNamedValue("level", 0.75f);
    EXPECT_EQ(0.75f, code.GetNamedValue("level"));
    EXPECT_EQ(-1.0f, code.GetNamedValue("gain"));
    ASSERT_NE(nullptr, code.FindNamedValue("level"));
    EXPECT_EQ(0.75f, code.FindNamedValue("level")->m_value);
    EXPECT_EQ(0.0f, code.GetNamedValue("Level"));
}

TEST(CCodeEventsTest, TriggersGoOutOfEveryOutputOfTheNameEachWithItsOwnId)
{
    EventsFixture f;
    // No output has this name, so nothing must arrive at either receiver.
    f.code.SendTrigger("nothing");
    EXPECT_EQ(0, f.first.Count("L2R_TriggerId") + f.second.Count("L2R_TriggerId"));

    f.code.SendTrigger("out");
    ASSERT_EQ(1, f.first.Count("L2R_TriggerId"));
    ASSERT_EQ(1, f.second.Count("L2R_TriggerId"));
    EXPECT_EQ(0, f.note.Count("L2R_TriggerId"));
    // Connector order, and two separate propagations.
    EXPECT_LT(f.first.m_received.back().wave, f.second.m_received.back().wave);

    // Sending again must reach the receivers again: each call counts as a new trigger, not a
    // repeat of the earlier one.
    f.code.SendTrigger("out");
    EXPECT_EQ(2, f.first.Count("L2R_TriggerId"));
}

// The caller chooses only the status: 144 is a MIDI note-on and 128 a note-off. Channel 1 and the
// data 64 and 100 are the same for both. Only the output named "note" may deliver them.
TEST(CCodeEventsTest, NoteEventsCarryTheStatusOnChannelOneWithFixedData)
{
    EventsFixture f;
    f.code.SendNoteEvent("note", 144);
    f.code.SendNoteEvent("note", 128);
    EXPECT_EQ((std::vector<std::array<int, 4>>{{144, 1, 64, 100}, {128, 1, 64, 100}}), f.note.m_midiEvents);
    EXPECT_TRUE(f.first.m_midiEvents.empty());
}

TEST(CCodeEventsTest, WithoutAnOwnerNothingIsSent)
{
    CCode code;
    code.SendTrigger("out");
    code.SendNoteEvent("out", 144);
    // The script sends before it assigns. That level ends up as 2 shows that a send without an
    // owner does not stop the rest of the script.
    code.AddHandler("go", "trigger", "out.trigger(); level = 2;");
    code.OnTrigger("go");
    EXPECT_EQ(2.0f, code.GetNamedValue("level"));
}

TEST(CCodeEventsTest, TriggersAndMidiEventsRunTheirInputsHandlers)
{
    EventsFixture f;
    f.code.AddHandler("go", "trigger", "level = 0.5; out.trigger();");
    // Never runs, since the first handler for the same input and event wins; level therefore ends
    // at 0.5 and not 9.
    f.code.AddHandler("go", "trigger", "level = 9;");
    // The script names "noteon", so its effect depends on the status of the event being handled,
    // while the assignment runs in either case.
    f.code.AddHandler("keys", "midievent", "velocity = 1; note.midievent(noteon);");

    f.code.OnTrigger("stop"); // no handler: nothing happens
    EXPECT_EQ(0.0f, f.code.GetNamedValue("level"));
    f.code.OnTrigger("go");
    EXPECT_EQ(0.5f, f.code.GetNamedValue("level"));
    EXPECT_EQ(1, f.first.Count("L2R_TriggerId"));
    EXPECT_EQ(1, f.second.Count("L2R_TriggerId"));

    // The MIDI event is kept, then the handler runs; a note is forwarded for a note-on only.
    f.code.OnMidiEvent("keys", 144, 3, 60, 99);
    EXPECT_EQ((std::array<std::uint8_t, 4>{144, 3, 60, 99}), f.code.GetLastMidiEvent());
    EXPECT_EQ(1.0f, f.code.GetNamedValue("velocity"));
    // A note-off runs the same handler but forwards nothing, so the receiver still has one event
    // below. That event carries the fixed data 1, 64, 100, not the incoming 3, 60, 99.
    f.code.OnMidiEvent("keys", 128, 3, 60, 0);
    EXPECT_EQ((std::array<std::uint8_t, 4>{128, 3, 60, 0}), f.code.GetLastMidiEvent());
    EXPECT_EQ((std::vector<std::array<int, 4>>{{144, 1, 64, 100}}), f.note.m_midiEvents);
    // A MIDI event on an input without a handler is still kept.
    f.code.OnMidiEvent("other", 176, 1, 7, 127);
    EXPECT_EQ((std::array<std::uint8_t, 4>{176, 1, 7, 127}), f.code.GetLastMidiEvent());
}

// Fills each part of the Events state before cloning: a handler, a named value, the declarations
// and the script source. The empty script text covers two of them, as it is put together from the
// declarations and the handlers.
TEST(CCodeEventsTest, AClonedCodeObjectStartsWithoutEventsState)
{
    CCode code;
    code.AddHandler("in", "trigger", "a = 1;");
    code.SetNamedValue("a", 1.0f);
    code.SetDeclarationsText("floatin in;");
    code.SetEventScriptSource("floatin in; in.trigger(){a = 1;}");
    const std::unique_ptr<CCode> copy = code.Clone(nullptr);
    EXPECT_EQ(0, copy->GetHandlerCount());
    EXPECT_EQ(nullptr, copy->FindNamedValue("a"));
    EXPECT_EQ("", copy->GetEventScriptText());
    EXPECT_EQ("", copy->GetEventScriptSource());
}

} // namespace
} // namespace korvane
