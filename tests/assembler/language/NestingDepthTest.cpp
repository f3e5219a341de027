// Text nested without end (parentheses, function arguments, element indices) in every language that reads
// expressions: the translation, both colourings and the event script stop at the statement that nests too deeply,
// keep what came before, and do so on a thread with a small stack. Nesting as deep as anyone writes reads as before.
#include "assembler/CCode.h"
#include "assembler/LanguageEntryPoints.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>

namespace korvane {
namespace {

// Runs the work on a new thread with a stack of the given size, and waits for it.
void RunOnStack(std::size_t bytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, bytes));
    pthread_t thread;
    auto* call = new std::function<void()>(work);
    ASSERT_EQ(0, pthread_create(
                     &thread, &attributes,
                     [](void* argument) -> void* {
                         auto* f = static_cast<std::function<void()>*>(argument);
                         (*f)();
                         delete f;
                         return nullptr;
                     },
                     call));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A small thread stack: what a host may give the thread that loads a plug-in.
constexpr std::size_t kSmallStack = 512 * 1024;

std::string Nest(const std::string& open, const std::string& inner, const std::string& close, int levels)
{
    std::string text;
    text.reserve((open.size() + close.size()) * static_cast<std::size_t>(levels) + inner.size());
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

const int kDeep = 200000;

TEST(NestingDepthTest, TheTranslationStopsAtAStatementNestedTooDeeply)
{
    const std::string head = "streamin a; streamout out; float t[4];\nout = a;\n";
    const std::string kept = CompileCodeSource(head, true);
    for (const std::string& deep : {Nest("(", "a", ")", kDeep), Nest("sin1(", "a", ")", kDeep),
                                    Nest("t[", "a", "]", kDeep), Nest("min(a,", "a", ")", kDeep),
                                    // what the statement wrote before it nested too deeply is taken back
                                    "sin1(a)+" + Nest("(", "a", ")", kDeep)}) {
        SCOPED_TRACE(deep.substr(0, 12));
        RunOnStack(kSmallStack, [&] {
            int line = 0;
            const std::string text = CompileCodeSource(head + "out = " + deep + ";\nout = 1;\n", true, &line);
            EXPECT_EQ(kept, text);
            EXPECT_EQ(3, line);
        });
    }
}

TEST(NestingDepthTest, NestingAsDeepAsPeopleWriteTranslatesWhole)
{
    const std::string head = "streamin a; streamout out; float t[4];\n";
    // Element reads, sines and sums nest only as deeply as the eight registers allow.
    for (const std::string& nested : {Nest("(", "a", ")", 90), Nest("min(a,", "a", ")", 90), Nest("t[", "a", "]", 8),
                                      Nest("sin1(", "a", ")", 8), Nest("(a+", "a", ")", 7)}) {
        SCOPED_TRACE(nested.substr(0, 12));
        RunOnStack(kSmallStack, [&] {
            int line = -1;
            const std::string text = CompileCodeSource(head + "out = " + nested + ";", true, &line);
            EXPECT_EQ(0, line);
            EXPECT_NE(std::string::npos, text.find("movaps out,")) << text;
        });
    }
}

TEST(NestingDepthTest, TheColouringsStopAtAStatementNestedTooDeeply)
{
    const std::string code = "float x;\nx = 1;\nx = " + Nest("(", "x", ")", kDeep) + ";\nx = 2;";
    const std::string events = "floatin go;\ngo.trigger(){ y = 1; y = " + Nest("(", "1", ")", kDeep) + "; y = 2; }";
    RunOnStack(kSmallStack, [&] {
        // The statements before the deep one are coloured, the one after it is not.
        CColourSpanList codeSpans;
        ColourCodeSource(code, codeSpans);
        const std::vector<std::uint32_t> codeColours = CharacterColours(code.size(), codeSpans);
        EXPECT_NE(0u, codeColours[9]);               // the first statement's "x"
        EXPECT_EQ(0u, codeColours[code.size() - 6]); // the last statement's "x"

        CColourSpanList eventSpans;
        ColourEventSource(events, eventSpans);
        const std::vector<std::uint32_t> eventColours = CharacterColours(events.size(), eventSpans);
        EXPECT_NE(0u, eventColours[0]);                 // "floatin"
        EXPECT_EQ(0u, eventColours[events.size() - 4]); // the "2" of the last statement
    });
}

TEST(NestingDepthTest, AnEventHandlerBodyNestedTooDeeplyEndsItsScript)
{
    const std::string body = "x = 1; y = " + Nest("(", "1", ")", kDeep) + "; x = 2;";
    RunOnStack(kSmallStack, [&] {
        CCode code;
        code.SetEventScriptSource("floatin go; floatout x;\ngo.trigger(){ " + body + " }");
        PreScanEventSource(code);
        // The body is not recorded: the pre-scan stops at it.
        EXPECT_EQ(0, code.GetHandlerCount());
        CCode run;
        RunEventSource(body, run);
        EXPECT_EQ(1.0f, run.GetNamedValue("x"));
    });
}

} // namespace
} // namespace korvane
