// The event script: the pre-scan into declarations and handlers, the declaration scan into connector lists, and
// the interpreter, reached through their entry points as the Events component reaches them.
#include "assembler/language/EventScript.h"

#include "assembler/CCode.h"
#include "assembler/LanguageEntryPoints.h"
#include "runtime/EngineLock.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

namespace korvane {
namespace {

// What the Events component does on a recompile.
void Recompile(CCode& code, const std::string& source)
{
    // The pre-scan reads the source set here and leaves the declarations text in the same object,
    // and the declaration scan takes that text as its input, so the three calls cannot change
    // places.
    code.SetEventScriptSource(source);
    PreScanEventSource(code);
    ScanDeclarationsSource(code.GetDeclarationsText(), code);
}

// Pairs the lists index by index. The loop is bounded by the names alone, so the kinds list must
// be at least as long.
std::vector<std::pair<std::string, int>> Connectors(const CStringArray& names, const CArray<std::uint16_t>& kinds)
{
    std::vector<std::pair<std::string, int>> list;
    for (int i = 0; i < names.GetSize(); ++i)
        list.emplace_back(names[i], kinds[i]);
    return list;
}

using Handler = std::tuple<std::string, std::string, std::string>;

std::vector<Handler> Handlers(const CCode& code)
{
    std::vector<Handler> list;
    for (int i = 0; i < code.GetHandlerCount(); ++i) {
        const EventHandlerRecord& handler = code.GetHandler(i);
        list.emplace_back(handler.m_objectName, handler.m_eventName, handler.m_script);
    }
    return list;
}

// Every case starts with a leftover handler and leftover declarations, so a case that expects
// nothing passes only if the pre-scan clears what an earlier run left. Scanning stops at the first
// thing it cannot read and keeps what was complete before: "floatin go; go.trigger(){ a = 1;"
// leaves "floatin go;" and no handler.
TEST(EventScriptTest, PreScanSplitsDeclarationsFromHandlers)
{
    // A handler's script is its statements as written, from the first to the last.
    const struct {
        const char* what;
        const char* source;
        // The text is joined without the white space between declarations: "floatin go; monoin k;"
        // comes out as "floatin go;monoin k;".
        const char* declarations;
        std::vector<Handler> handlers;
    } cases[] = {
        {"declarations and both kinds of handler",
         "floatin go; monoin k;\nfloatout level;\r\ngo.trigger(){ level = 0.5; }\n"
         "k.midievent(status,channel,data1,data2){ level.midievent(noteon); sleep(); }",
         "floatin go;monoin k;floatout level;",
         {{"go", "trigger", "level = 0.5;"}, {"k", "midievent", "level.midievent(noteon); sleep();"}}},
        {"expressions and empty bodies", "go.trigger(){ x = (1+2)*3/4-5; } stop.trigger(){}", "",
         {{"go", "trigger", "x = (1+2)*3/4-5;"}, {"stop", "trigger", ""}}},
        {"a comment ends the scan before the handler", "floatin go; // note\ngo.trigger(){ a = 1; }",
         "floatin go;", {}},
        {"a comment in a body: the handler is not recorded",
         "floatin go; go.trigger(){ a = 1; // set\n } go.trigger(){ a = 2; }", "floatin go;", {}},
        {"a declaration after a handler is not read", "go.trigger(){} floatin late;", "",
         {{"go", "trigger", ""}}},
        {"an unclosed handler", "floatin go; go.trigger(){ a = 1;", "floatin go;", {}},
    };
    for (const auto& c : cases) {
        CCode code;
        code.AddHandler("old", "trigger", "");
        code.SetDeclarationsText("old;");
        code.SetEventScriptSource(c.source);
        PreScanEventSource(code);
        EXPECT_EQ(c.declarations, code.GetDeclarationsText()) << c.what;
        EXPECT_EQ(c.handlers, Handlers(code)) << c.what;
    }
}

// The keyword decides the list and the number: floatin and floatout give 2, monoin and monoout 6,
// polyin and polyout 5. A name has to be new across both lists, so "floatin a; floatout a;" keeps
// the input and drops the output together with all that follows.
TEST(EventScriptTest, DeclarationScanFillsTheConnectorLists)
{
    using Pins = std::vector<std::pair<std::string, int>>;
    const struct {
        const char* text;
        Pins inputs;
        Pins outputs;
    } cases[] = {
        {"floatin go;monoin k;polyin p;floatout level;monoout n;polyout q;",
         {{"go", 2}, {"k", 6}, {"p", 5}},
         {{"level", 2}, {"n", 6}, {"q", 5}}},
        {"floatin a; /* skipped */ floatout b; // to the end\n monoin c_1;", {{"a", 2}, {"c_1", 6}}, {{"b", 2}}},
        // A repeated name ends the scan at that declaration.
        {"floatin a; floatin a; floatout b;", {{"a", 2}}, {}},
        {"floatin a; floatout a; floatout b;", {{"a", 2}}, {}},
        {"floatin 1a; floatin b;", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        CCode code;
        // Kind 39 in both lists stands for an earlier compile. The empty text expects both lists
        // empty, so the scan clears them even when nothing is declared.
        code.AddInput("old", 39);
        code.AddOutput("old", 39);
        ScanDeclarationsSource(c.text, code);
        EXPECT_EQ(c.inputs, Connectors(code.GetInputNames(), code.GetInputKinds())) << c.text;
        EXPECT_EQ(c.outputs, Connectors(code.GetOutputNames(), code.GetOutputKinds())) << c.text;
    }
}

// A name that was never set reads 0, which is how a skipped or unreached statement shows. In "x =
// 1; nonsense; y = 2;" x keeps 1 and y stays 0: the run ends at the statement it cannot read and
// does not undo the earlier one. A last statement without its ";" is not carried out either.
TEST(EventScriptTest, InterpreterSetsValuesAndIgnoresExpressions)
{
    const struct {
        const char* script;
        float x;
        float y;
    } cases[] = {
        {"x = 3;", 3.0f, 0.0f},
        {"x = -2.5e1; y = 1;", -25.0f, 1.0f},
        {"x = 1+2;", 0.0f, 0.0f},
        {"x = 1; /* c */ y = 2; // end", 1.0f, 2.0f},
        {"x = 1; nonsense; y = 2;", 1.0f, 0.0f},
        {"x = 1; y = 2", 1.0f, 0.0f},
        {"", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        CCode code;
        RunEventSource(c.script, code);
        EXPECT_EQ(c.x, code.GetNamedValue("x")) << c.script;
        EXPECT_EQ(c.y, code.GetNamedValue("y")) << c.script;
    }
}

TEST(EventScriptTest, ATriggerOnAnInputMakesTheOutputReadTheValue)
{
    CCode code;
    Recompile(code, "floatin go; floatout level; go.trigger(){ level = 0.5; }");
    // Recompiling records the handler without running it, so the output still reads 0 until the
    // trigger arrives.
    EXPECT_EQ(0.0f, code.GetNamedValue("level"));
    code.OnTrigger("go");
    EXPECT_EQ(0.5f, code.GetNamedValue("level"));
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"go", 2}}),
              Connectors(code.GetInputNames(), code.GetInputKinds()));
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"level", 2}}),
              Connectors(code.GetOutputNames(), code.GetOutputKinds()));
}

TEST(EventScriptTest, NoteOnsAreForwardedAndNoteOffsAreNot)
{
    test::SchematicBuilder builder;
    test::TestComponent& events = builder.Add({4}, {4});
    test::TestComponent& receiver = builder.Add({4}, {});
    events.m_outputs[0]->m_name = "n";
    builder.Link(events, 0, receiver, 0);
    CCode code;
    code.SetOwner(&events);
    Recompile(code, "monoin k; monoout n; k.midievent(status,channel,data1,data2){ n.midievent(noteon); }");
    // What arrives does not depend on the note that came in: 60 at velocity 100 and 62 at velocity
    // 1 on another channel both come out as 144, 1, 64, 100. Status 128, a note-off in MIDI, sends
    // nothing, hence two events from three calls.
    code.OnMidiEvent("k", 144, 0, 60, 100);
    code.OnMidiEvent("k", 128, 0, 60, 0);
    code.OnMidiEvent("k", 144, 5, 62, 1);
    // Channels inside a schematic are 1 to 16.
    EXPECT_EQ((std::vector<std::array<int, 4>>{{144, 1, 64, 100}, {144, 1, 64, 100}}), receiver.m_midiEvents);
}

TEST(EventScriptTest, SleepWaitsOneSecondExceptInsideAnEngineBlock)
{
    using Clock = std::chrono::steady_clock;
    CCode code;
    {
        // The mark lasts to the closing brace, so the runs in this block count as inside an engine
        // block and the one after it does not.
        const CEngineBlockMark block;
        // Compiling takes its own time (long on a slow or loaded machine): measure it on a script without the call,
        // and allow the one with it less than the second a sleep would add.
        Clock::time_point start = Clock::now();
        RunEventSource("x = 0;", code);
        const Clock::duration compiling = Clock::now() - start;
        start = Clock::now();
        RunEventSource("sleep(); x = 1;", code);
        // If compiling took 50 ms, this run has to end within 950 ms, while a sleep of one second
        // could not end before 1000.
        EXPECT_LT(Clock::now() - start, compiling + std::chrono::milliseconds(900));
        EXPECT_EQ(1.0f, code.GetNamedValue("x"));
    }
    const Clock::time_point start = Clock::now();
    RunEventSource("sleep(); x = 2;", code);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(2.0f, code.GetNamedValue("x"));
}

TEST(EventScriptTest, RecompilingTheSameScriptGivesTheSameResult)
{
    const std::string source = "floatin a; floatout b; a.trigger(){ b = 1; b.trigger(); }";
    CCode code;
    Recompile(code, source);
    const std::string text = code.GetEventScriptText();
    Recompile(code, source);
    EXPECT_EQ(text, code.GetEventScriptText());
    EXPECT_EQ(1, code.GetInputNames().GetSize());
    EXPECT_EQ(1, code.GetOutputNames().GetSize());
    EXPECT_EQ(1, code.GetHandlerCount());
}

TEST(EventScriptTest, AHandlerMaySendIntoItsOwnInput)
{
    // The handler of "a" triggers output "b", which is linked back to input "a" of the same component; the link's
    // loop guard ends the chain, and every nested run has its own state.
    test::SchematicBuilder builder;
    test::TestComponent& events = builder.Add({9}, {9});
    events.m_outputs[0]->m_name = "b";
    CCode code;
    code.SetOwner(&events);
    int runs = 0;
    events.m_onTrigger = [&](int, int) {
        // The first two arrivals run the handler again and the third does not: runs goes 1, 2, 3
        // and the nested calls then return one after the other. Each handler goes on with "count =
        // 1" after its b.trigger() returns.
        if (++runs < 3)
            code.OnTrigger("a");
    };
    builder.Link(events, 0, events, 0);
    Recompile(code, "floatin a; floatout b; a.trigger(){ b.trigger(); count = 1; }");
    code.OnTrigger("a");
    EXPECT_EQ(3, runs);
    EXPECT_EQ(1.0f, code.GetNamedValue("count"));
}

} // namespace
} // namespace korvane
