// A link that an edit action of the undo history keeps out of the design is let go (an undone link creation dropped
// by a new edit, a detached or deleted link dropped with the history, as at close and open) while a push of a thread
// of its own is held inside an earlier link of the same output: the copy of the link order that push walks still
// lists the kept link, so the link is freed only once the push has ended, and the push reads nothing freed (the
// sanitizer build checks that).
#include "editor/ComponentHandle.h"
#include "editor/LinkActions.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"
#include "runtime/CComponentPush.h"
#include "runtime/CEnginePushes.h"
#include "runtime/EngineLock.h"
#include "support/PushSink.h"
#include "support/UndoBench.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <ostream>
#include <thread>

namespace korvane::test {
namespace {

// The output and the input of the link the case is about, and a spare pair for a new edit.
struct Ends {
    TestComponent& from;
    PushSink& into;
    TestComponent& spareFrom;
    PushSink& spareInto;
};

struct KeptLinkCase {
    const char* name;
    // Links from to into before the push begins.
    std::function<void(UndoBench&, Ends&)> link;
    // While the push is held: takes that link out through the history and lets the history drop it.
    std::function<void(UndoBench&, Ends&)> keepAndDrop;
};

void PrintTo(const KeptLinkCase& c, std::ostream* out)
{
    *out << c.name;
}

std::unique_ptr<EditAction> CreateLink(UndoBench& bench, CInstCustom& from, CInstCustom& into)
{
    return std::make_unique<CreateLinkAction>(&bench.Controller(), ComponentHandle(&from),
                                              UndoBench::OutputIndex(from, 0), ComponentHandle(&into), 0);
}

void Connect(UndoBench& bench, Ends& ends)
{
    bench.Schematic().Connect(ends.from, 0, ends.into, 0);
}

const KeptLinkCase kKeptLinkCases[] = {
    {"UndoneCreationDroppedByANewEdit",
     [](UndoBench& bench, Ends& ends) { bench.Window().ExecuteEditAction(CreateLink(bench, ends.from, ends.into)); },
     [](UndoBench& bench, Ends& ends) {
         bench.Window().UndoEditAction();
         bench.Window().ExecuteEditAction(CreateLink(bench, ends.spareFrom, ends.spareInto));
     }},
    {"DetachedLinkDroppedWithTheHistory", Connect,
     [](UndoBench& bench, Ends& ends) {
         bench.Window().ExecuteEditAction(
             std::make_unique<DetachLinkAction>(&bench.Controller(), ComponentHandle(&ends.into), 0));
         bench.History().Clear();
     }},
    {"DeletedLinkDroppedWithTheHistory", Connect,
     [](UndoBench& bench, Ends& ends) {
         bench.Window().ExecuteEditAction(std::make_unique<DeleteLinkAction>(
             &bench.Controller(), ComponentHandle(&ends.from), ComponentHandle(&ends.into),
             UndoBench::OutputIndex(ends.from, 0), 0));
         bench.History().Clear();
     }},
};

class KeptLinkTest : public ::testing::TestWithParam<KeptLinkCase> {};

TEST_P(KeptLinkTest, AKeptLinkLetGoWhileAPushStillListsItIsFreedOnceThePushHasEnded)
{
    UndoBench bench;
    DataSchematic& s = bench.Schematic();
    ComponentTypeRecord* sinkRecord = s.Record(500, {{kKindTrigger}}, {});
    std::promise<void> release;
    // The first consumer of the output holds the push until the test lets it go.
    PushSink& held = s.Emplace<PushSink>(sinkRecord, [released = release.get_future().share()] { released.wait(); });
    Ends ends{bench.Add({}, {kKindTrigger}, 2, 2), s.Emplace<PushSink>(sinkRecord, [] {}),
              bench.Add({}, {kKindTrigger}, 2, 12), s.Emplace<PushSink>(sinkRecord, [] {})};
    s.Link(ends.from, 0, held, 0);
    GetParam().link(bench, ends);
    ASSERT_EQ(ends.into.GetInputConnector(0)->GetLinkCount(), 1);

    const int wave = ends.from.NewUniqueId();
    std::thread pushing([&] {
        const CComponentPush push(ends.from.GetEnginePushes());
        ends.from.GetOutputConnector(0)->L2R_TriggerId(wave);
    });
    const bool inside = WaitUntil([&] { return held.m_arrived == 1; });
    if (inside) {
        CEngineLock lock;
        GetParam().keepAndDrop(bench, ends);
    }
    release.set_value();
    pushing.join();
    ASSERT_TRUE(inside) << "the push never reached the first consumer";
    bench.Synth().GetPushes().WaitForFrees();
    EXPECT_EQ(ends.into.GetInputConnector(0)->GetLinkCount(), 0) << "the link is still in the design";
    EXPECT_EQ(held.m_through, 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, KeptLinkTest, ::testing::ValuesIn(kKeptLinkCases),
                         [](const ::testing::TestParamInfo<KeptLinkCase>& info) { return info.param.name; });

} // namespace
} // namespace korvane::test
