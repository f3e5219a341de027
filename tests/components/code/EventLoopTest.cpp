// Events components whose output is linked back to their own input send on with a new id every time round, so no
// feedback guard stops them. Triggered once, such a loop is cut off before its thread's stack runs out, on a
// program's main thread as on the smallest stack a thread gets, after far more rounds than any design nests without
// a loop; the drop is reported once, however often it happens.
#include "components/code/CInstCode.h"

#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"
#include "support/ThreadOnStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace korvane {
namespace {

// An Events component with the text, its output 1 linked back to its input 0 and to a counting consumer.
struct EventLoop {
    explicit EventLoop(const std::string& text, int kind)
        : code(dynamic_cast<CInstCode&>(schematic.Create(155, 10, 10))), counter(schematic.Add({kind}, {}))
    {
        code.Initialise();
        code.SetSourceText(text);
        schematic.Link(code, 1, code, 0);
        schematic.Link(code, 1, counter, 0);
    }

    test::SchematicBuilder schematic;
    CInstCode& code;
    test::TestComponent& counter;
};

struct LoopCase {
    const char* name;
    std::string text;
    int kind;
    // The push that starts the loop, and the counter's name of what goes round.
    std::function<void(CInstCode&)> start;
    const char* pushed;
};

const LoopCase kLoops[] = {
    {"trigger", "floatin go; floatout back;\ngo.trigger(){ back.trigger(); }", kKindFloat,
     [](CInstCode& code) { code.L2R_TriggerId(code.NewUniqueId(), 0); }, "L2R_TriggerId"},
    {"note", "monoin k; monoout n;\nk.midievent(status,channel,data1,data2){ n.midievent(noteon); }", kKindMono,
     [](CInstCode& code) { code.L2R_MidiEvent(code.NewUniqueId(), 0x90, 1, 60, 100, 0); }, "L2R_MidiEvent"},
};

int NestingReports(const std::vector<std::string>& texts)
{
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("pushes nested too deeply") != std::string::npos;
    }));
}

TEST(EventLoopTest, ALoopTriggeredOnceIsCutOffAndReportedOnce)
{
    test::QuietMessages quiet;
    std::vector<std::string> shown;
    for (const LoopCase& loop : kLoops) {
        for (const bool small : {false, true}) {
            SCOPED_TRACE(std::string(loop.name) + (small ? " on a small stack" : " on the main thread"));
            EventLoop design(loop.text, loop.kind);
            const auto run = [&] { loop.start(design.code); };
            if (small)
                ASSERT_TRUE(test::RunOnStack(test::kSmallStack, run));
            else
                run();
            const int rounds = design.counter.Count(loop.pushed);
            // Some 8,000 rounds on the main thread and 380 on the small stack in an optimised build; a sanitizer
            // build's frames are several times larger.
            EXPECT_GE(rounds, small ? 20 : 500);
            // Triggered once more, it goes round as far again.
            if (small)
                ASSERT_TRUE(test::RunOnStack(test::kSmallStack, run));
            else
                run();
            EXPECT_EQ(design.counter.Count(loop.pushed), 2 * rounds);
            const std::vector<std::string> texts = test::TakeMessageTexts();
            shown.insert(shown.end(), texts.begin(), texts.end());
        }
    }
    EXPECT_EQ(NestingReports(shown), 1) << ::testing::PrintToString(shown);
}

} // namespace
} // namespace korvane
