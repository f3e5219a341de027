// The progress counter: its total counted from the schematic, steps, the bar messages, the dispatch of pending
// window messages between steps, and cancelling loads and saves.
#include "model/persistence/ProgressCounter.h"
#include "model/persistence/SchematicStream.h"
#include "support/ArchiveBytes.h"
#include "support/RecordingWindowMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Not a real window: the address only serves to recognise the bar in the recorded messages and
// must not be dereferenced.
CWnd* const kBar = reinterpret_cast<CWnd*>(0x1000);

class ProgressCounterTest : public ::testing::Test {
protected:
    // Three primitives in the root module and one inner module of five.
    void BuildNineItems()
    {
        // The inner module counts as an item itself, so the sum is 3 + 1 + 5 = 9; the root module
        // is not counted.
        ComponentTypeRecord* record = m_schematic.Record(500, {}, {});
        for (int i = 0; i < 3; ++i)
            m_schematic.Place(record);
        CInstModule& inner = m_schematic.AddModule();
        for (int i = 0; i < 5; ++i)
            m_schematic.PlaceIn(inner, record);
    }

    SchematicBuilder m_schematic;
    RecordingWindowMessages m_window;
};

TEST_F(ProgressCounterTest, TotalOfZeroIsCountedFromTheSchematic)
{
    BuildNineItems();
    ProgressCounter counter(&m_schematic.Synth(), 0);
    EXPECT_EQ(counter.GetTotal(), 9);
    // The constructor registers the counter with the synth, which is where saving and loading find
    // it. With a total given, a null synth is accepted too.
    EXPECT_EQ(m_schematic.Synth().m_pProgress, &counter);
    ProgressCounter given(nullptr, 4);
    EXPECT_EQ(given.GetTotal(), 4);
}

TEST_F(ProgressCounterTest, StepsStopAtTheTotalAndEachLetsPendingMessagesRun)
{
    ProgressCounter counter(&m_schematic.Synth(), 2);
    // Five steps against a total of 2: the position stops at 2, but the pending messages are
    // dispatched all five times.
    for (int i = 0; i < 5; ++i)
        counter.Step();
    EXPECT_EQ(counter.GetPosition(), 2);
    EXPECT_EQ(m_window.m_dispatches, 5);
}

TEST_F(ProgressCounterTest, WithoutABarNothingIsSent)
{
    ProgressCounter counter(&m_schematic.Synth(), 3);
    counter.Step();
    counter.Complete();
    EXPECT_TRUE(m_window.m_sent.empty());
    // Attaching a null bar is allowed and sends nothing either.
    counter.AttachBar(nullptr);
    EXPECT_TRUE(m_window.m_sent.empty());
}

TEST_F(ProgressCounterTest, AnAttachedBarFollowsRangeStepsAndCompletion)
{
    ProgressCounter counter(&m_schematic.Synth(), 3);
    counter.AttachBar(kBar);
    counter.Step();
    counter.Complete();
    // Attaching sends two messages, the range 0 to 3 and the current position 0. The step then
    // sends 1, and completing jumps straight to the total of 3.
    ASSERT_EQ(m_window.m_sent.size(), 4u);
    const auto expect = [&](std::size_t i, std::uint32_t message, std::uintptr_t first, std::intptr_t second) {
        EXPECT_EQ(m_window.m_sent[i].window, kBar) << i;
        EXPECT_EQ(m_window.m_sent[i].message, message) << i;
        EXPECT_EQ(m_window.m_sent[i].first, first) << i;
        EXPECT_EQ(m_window.m_sent[i].second, second) << i;
    };
    expect(0, PBM_SETRANGE32, 0, 3);
    expect(1, PBM_SETPOS, 0, 0);
    expect(2, PBM_SETPOS, 1, 0);
    expect(3, PBM_SETPOS, 3, 0);
}

TEST_F(ProgressCounterTest, DestructorUnregistersOnlyItself)
{
    auto first = std::make_unique<ProgressCounter>(&m_schematic.Synth(), 1);
    // The newer counter takes the first one's place in the synth, so destroying the older one must
    // leave that pointer alone.
    ProgressCounter second(&m_schematic.Synth(), 1);
    first.reset();
    EXPECT_EQ(m_schematic.Synth().m_pProgress, &second);
}

TEST_F(ProgressCounterTest, SaveAndLoadStepOncePerComponentAndModule)
{
    BuildNineItems();
    CInstModule& top = m_schematic.AddModule();
    for (int i = 0; i < 2; ++i)
        m_schematic.Create(3, 1, 2 + 2 * i, &top);
    Bytes stream;
    {
        // A total of 100 lies far above the expected steps, so the cap cannot hide a step too
        // many.
        ProgressCounter counter(&m_schematic.Synth(), 100);
        stream = StoredBytes([&](CArchive& ar) { SaveSchematicStream(m_schematic.Synth(), top, ar); });
        // The module and its two components make three steps. The nine items beside it are not
        // part of what is saved.
        EXPECT_EQ(counter.GetPosition(), 3);
    }
    SchematicBuilder other;
    ProgressCounter counter(&other.Synth(), 100);
    ReadBytes(stream, [&](CArchive& ar) { EXPECT_NE(LoadSchematicStream(other.Synth(), ar, 86), nullptr); });
    EXPECT_EQ(counter.GetPosition(), 3);
}

TEST_F(ProgressCounterTest, CancelBeforeTheFirstComponentWritesAndLoadsNothing)
{
    BuildNineItems();
    CInstModule& top = m_schematic.AddModule();
    m_schematic.Create(3, 1, 2, &top);
    // Saved while no counter is registered, this is a complete record to try the cancelled load
    // on.
    const Bytes whole = StoredBytes([&](CArchive& ar) { top.SaveBin(ar); });
    {
        // The inner scope ends the counter's registration before the second half of the test.
        ProgressCounter counter(&m_schematic.Synth(), 0);
        counter.Cancel();
        // Cancelled before the start, the save leaves out even the module's own fields.
        EXPECT_TRUE(StoredBytes([&](CArchive& ar) { top.SaveBin(ar); }).empty());
    }

    SchematicBuilder other;
    ProgressCounter counter(&other.Synth(), 0);
    counter.Cancel();
    // The four zero bytes are an empty bitmap store, which a schematic stream has in front of the
    // module record that SaveBin writes.
    const Bytes stream = Concat({{0, 0, 0, 0}, whole});
    ReadBytes(stream, [&](CArchive& ar) { EXPECT_EQ(LoadSchematicStream(other.Synth(), ar, 86), nullptr); });
    EXPECT_EQ(other.Container().GetComponentCount(), 0);
}

TEST_F(ProgressCounterTest, CancelFromTheDialogInTheMiddleOfALoadAbandonsIt)
{
    CInstModule& top = m_schematic.AddModule();
    // Two nested modules and four components would make six steps, so a cancel at the third falls
    // in the middle of the load.
    CInstModule& inner = m_schematic.AddModule(10, 4, &top);
    for (int i = 0; i < 4; ++i)
        m_schematic.Create(3, 1, 2 + 2 * i, &inner);
    const Bytes stream = StoredBytes([&](CArchive& ar) { SaveSchematicStream(m_schematic.Synth(), top, ar); });

    SchematicBuilder other;
    ProgressCounter counter(&other.Synth(), 100);
    // The dialog's Cancel button runs while the third step dispatches the pending messages.
    m_window.m_onDispatch = [&] {
        if (counter.GetPosition() == 3)
            counter.Cancel();
    };
    ReadBytes(stream, [&](CArchive& ar) { EXPECT_EQ(LoadSchematicStream(other.Synth(), ar, 86), nullptr); });
    // What had been loaded before the cancel is discarded and does not reach the schematic.
    EXPECT_EQ(other.Container().GetComponentCount(), 0);
    // No step follows the cancel, so the position stays at 3 of the six.
    EXPECT_EQ(counter.GetPosition(), 3);
}

} // namespace
