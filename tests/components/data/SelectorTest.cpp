/*
 * Checks a component that passes on one of its data inputs, chosen by an integer Index at input 0.
 * The tests follow that choice through pulled values, pushed triggers, generated stream code,
 * initialisation passes, running audio and the drawn block. They also cover the input list, which
 * keeps a free input at its end up to a limit of 256, and the kind that the data inputs and the
 * output share. Calls carry a wave or pass number; several tests repeat a call with the same
 * number to show that the work is done once.
 */
#include "components/data/CInstSelector.h"
#include "engine/BindingContext.h"
#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/BlockDrawing.h"
#include "support/DataSchematic.h"
#include "support/StreamSchematic.h"
#include "support/StreamSource.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace {

// A Selector with Float sources linked the way the editor links them, and a sink on its output.
struct Rig {
    // Links the Index first, then the sources in order, then the sink. Value n of the list
    // therefore sits at input n + 1 and is chosen by Index n.
    explicit Rig(std::vector<float> values) : selector(s.Make<CInstSelector>(137))
    {
        index = &s.Add({}, {kKindInt});
        s.Connect(*index, 0, selector, 0);
        for (float value : values)
            AddSource(value);
        sink = &s.Add({kKindFloat}, {});
        sink->m_triggerOnLink = false;
        s.Connect(selector, 0, *sink, 0);
    }
    TestComponent& AddSource(float value)
    {
        TestComponent& source = s.Add({}, {kKindFloat});
        source.m_floats[0] = value;
        // The free input is the last one, so a source goes to count - 1. Linking it makes a new
        // free input appear: a selector with only its Index and the free input takes the first
        // source at 1, the next at 2.
        const int input = selector.GetInputCount() - 1;
        selector.GetInputConnector(static_cast<std::int16_t>(input));
        links.push_back(s.Connect(source, 0, selector, input));
        sources.push_back(&source);
        return source;
    }
    // Changes the Index value without a trigger, so the selector has to read it during the pull.
    // Callers give each pull its own wave number.
    float Pull(int indexValue, int wave)
    {
        index->m_ints[0] = indexValue;
        return selector.R2L_GetFloat(wave, 0);
    }

    DataSchematic s;
    CInstSelector& selector;
    TestComponent* index = nullptr;
    TestComponent* sink = nullptr;
    std::vector<TestComponent*> sources;
    std::vector<CLink*> links;
};

// The connectors' addresses in input order, still owned by the component. Comparing two such lists
// shows whether the very same objects are in place, not just equal ones.
std::vector<InputConnector*> Inputs(CInstCustom& c)
{
    std::vector<InputConnector*> inputs;
    for (int k = 0; k < c.GetInputCount(); ++k)
        inputs.push_back(c.m_inputs[k].get());
    return inputs;
}

} // namespace

TEST(SelectorTest, TheIndexIsClampedToTheLinkedDataInputs)
{
    Rig rig({10.0f, 20.0f, 30.0f});
    ASSERT_EQ(rig.selector.GetInputCount(), 5) << "Index, three linked inputs and the free one";
    // Index 7 exceeds the last linked data input and is cut to 2, giving 30; -1 is raised to 0,
    // giving 10. The free input is never a candidate.
    const std::pair<int, float> cases[] = {{0, 10.0f}, {1, 20.0f}, {2, 30.0f}, {7, 30.0f}, {-1, 10.0f}};
    int wave = 1;
    for (const auto& [index, expected] : cases) {
        EXPECT_EQ(rig.Pull(index, wave++), expected) << "Index " << index;
        EXPECT_EQ(rig.selector.GetSelection(), std::max(0, std::min(index, 2)));
    }
    // The result keeps the detached link alive to the end of the test. Removing the Index link
    // discards the computed selection: -2 stands until the next pull works it out again.
    auto held = rig.s.Unlink(rig.selector.m_inputs[0]->GetLink(0));
    EXPECT_EQ(rig.selector.GetSelection(), -2);
    EXPECT_EQ(rig.selector.R2L_GetFloat(wave, 0), 10.0f) << "an unlinked Index reads as 0";
}

TEST(SelectorTest, TheFirstLinkToADataInputSetsTheCommonKindAndUnlinkingEverythingResetsIt)
{
    DataSchematic s;
    auto& selector = s.Make<CInstSelector>(137);
    TestComponent& index = s.Add({}, {kKindInt});
    s.Connect(index, 0, selector, 0);
    EXPECT_EQ(selector.GetKind(), kKindTemplate) << "the Index never supplies the kind";
    TestComponent& text = s.Add({}, {kKindString});
    // This link does two things: it gives the data input and the output the String kind, and it
    // adds a free input that stays open to any kind, taking the count from 2 to 3.
    CLink* link = s.Connect(text, 0, selector, 1);
    EXPECT_EQ(selector.GetKind(), kKindString);
    EXPECT_EQ(selector.m_inputs[1]->GetType(), kKindString);
    EXPECT_EQ(selector.m_outputs[0]->GetType(), kKindString);
    ASSERT_EQ(selector.GetInputCount(), 3);
    EXPECT_EQ(selector.m_inputs[2]->GetType(), kKindTemplate) << "the free input";

    auto held = s.Unlink(link);
    EXPECT_EQ(selector.GetInputCount(), 2);
    EXPECT_EQ(selector.GetKind(), kKindTemplate);
    EXPECT_EQ(selector.m_outputs[0]->GetType(), kKindTemplate);

    // With no data input linked, the kind can come from the other side: the Float consumer settles
    // it.
    TestComponent& consumer = s.Add({kKindFloat}, {});
    s.Connect(selector, 0, consumer, 0);
    EXPECT_EQ(selector.GetKind(), kKindFloat) << "the output's consumer supplies it too";
}

TEST(SelectorTest, UnlinkedInputsAreParkedAndUndoBringsTheSameConnectorsBack)
{
    Rig rig({1.0f, 2.0f, 3.0f});
    const std::vector<InputConnector*> before = Inputs(rig.selector);
    ASSERT_EQ(before.size(), 5u);

    // Unlinking from the end trims the list step by step. Without the third link, input 3 becomes
    // the free one and input 4 is parked; without the second, input 2 is free and input 3 is
    // parked too. That leaves three inputs and two parked connectors.
    auto third = rig.s.Unlink(rig.links[2]);
    auto second = rig.s.Unlink(rig.links[1]);
    EXPECT_EQ(rig.selector.GetInputCount(), 3) << "one unlinked input remains below the linked one";
    EXPECT_EQ(rig.selector.GetParked().size(), 2u);
    EXPECT_EQ(rig.selector.m_inputs[2].get(), before[2]);

    // Undo runs in the reverse order of the unlinking, so each link finds its input restored to
    // the end of the list. release() gives up the test's ownership before the link goes back into
    // the schematic.
    second.release()->Reattach();
    third.release()->Reattach();
    EXPECT_EQ(Inputs(rig.selector), before);
    for (int k = 0; k < rig.selector.GetInputCount(); ++k)
        EXPECT_EQ(rig.selector.m_inputs[k]->m_index, k);
    EXPECT_EQ(rig.Pull(2, 9), 3.0f);
    // The connectors also have their roles back: input 3 carries the common kind and input 4 is
    // again the free one.
    EXPECT_EQ(rig.selector.m_inputs[4]->GetType(), kKindTemplate);
    EXPECT_EQ(rig.selector.m_inputs[3]->GetType(), kKindFloat);
}

TEST(SelectorTest, PushesPassOnlyFromTheSelectedInputAndAnIndexChangeSendsANewWave)
{
    Rig rig({1.0f, 2.0f});
    const int fired = DataSchematic::Fires(*rig.sink, 0);
    // Setting the value sends nothing by itself. The push at input 1 makes the selector look at
    // the Index, find 1, which means input 2, and drop the push.
    rig.index->m_ints[0] = 1;
    rig.selector.L2R_TriggerId(20, 1);
    EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), fired) << "input 1 is not selected";
    rig.selector.L2R_TriggerId(21, 2);
    // A push that passes keeps its wave number, here 21.
    EXPECT_EQ(DataSchematic::FireWaves(*rig.sink, 0).back(), 21);

    rig.selector.L2R_TriggerId(22, 0); // the same Index again
    EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), fired + 1);
    rig.index->m_ints[0] = 0;
    rig.selector.L2R_TriggerId(23, 0);
    EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), fired + 2);
    EXPECT_NE(DataSchematic::FireWaves(*rig.sink, 0).back(), 23) << "a change of Index sends a new wave";
}

TEST(SelectorTest, ThePayloadCountsTheExtraInputsAndTheKind)
{
    Rig rig({1.0f, 2.0f, 3.0f, 4.0f});
    ASSERT_EQ(rig.selector.GetInputCount(), 6);
    // Two little-endian 32-bit values: the number of inputs beyond the Index and the free one, 6 -
    // 2 = 4, then the common kind.
    const Bytes stored = Concat({Le32(4), Le32(kKindFloat)});
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { rig.selector.SaveData(ar); }), stored);

    auto& loaded = rig.s.Make<CInstSelector>(137);
    EXPECT_EQ(ReadBytes(stored, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), 0u);
    ASSERT_EQ(loaded.GetInputCount(), 6);
    EXPECT_EQ(loaded.GetKind(), kKindFloat);
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(loaded.m_inputs[k]->GetType(), kKindFloat);
    EXPECT_EQ(loaded.m_inputs[5]->GetType(), kKindTemplate);
    EXPECT_EQ(loaded.m_inputs[5]->m_y, 2 * 5 + 3);

    // The refused payloads are a count of all one bits, a count of 255, which would make 255 + 2 =
    // 257 inputs, and an unknown kind 99. The largest count that loads is 254, for 256 inputs.
    for (const Bytes& bad : {Concat({Le32(0xFFFFFFFF), Le32(2)}), Concat({Le32(255), Le32(2)}),
                             Concat({Le32(1), Le32(99)})}) {
        auto& refused = rig.s.Make<CInstSelector>(137);
        EXPECT_THROW(ReadBytes(bad, [&](CArchive& ar) { refused.LoadData(ar, 86); }), CArchiveException);
    }
    auto& largest = rig.s.Make<CInstSelector>(137);
    ReadBytes(Concat({Le32(254), Le32(kKindFloat)}), [&](CArchive& ar) { largest.LoadData(ar, 86); });
    ASSERT_EQ(largest.GetInputCount(), 256);
    TestComponent& source = rig.s.Add({}, {kKindFloat});
    EXPECT_EQ(largest.GetInputConnector(255), largest.m_inputs[255].get());
    // Input 255 is the free one, and linking it would normally add another. Input numbers must fit
    // in one byte, 0 to 255, so the list stops growing here.
    rig.s.Connect(source, 0, largest, 255);
    EXPECT_EQ(largest.GetInputCount(), 256) << "no spare beyond what one byte numbers";
    EXPECT_EQ(largest.GetInputConnector(256), nullptr);
}

TEST(SelectorTest, StreamCompilationCopiesTheSelectedInputIntoItsOwnSlot)
{
    DataSchematic s;
    auto& selector = s.Make<CInstSelector>(137);
    TestComponent& index = s.Add({}, {kKindInt});
    s.Link(index, 0, selector, 0);
    std::vector<StreamSource*> sources;
    for (int k = 0; k < 2; ++k) {
        auto& source = s.Emplace<StreamSource>(s.Record(900, {}, {{kKindMono}}));
        selector.GetInputConnector(static_cast<std::int16_t>(k + 1));
        s.Connect(source, 0, selector, k + 1);
        sources.push_back(&source);
    }
    ASSERT_EQ(selector.GetKind(), kKindMono);
    index.m_ints[0] = 1;
    int offset = 4160;
    selector.R2L_AllocateOffsets(1, &offset, 0);
    // Repeating pass 1 must not reserve anything more. The offset moves by three slots of 16
    // bytes: one for the selector, which takes the first at 4160, and one for each of the two
    // sources.
    selector.R2L_AllocateOffsets(1, &offset, 0);
    EXPECT_EQ(selector.R2L_GetOffset(0), 4160);
    EXPECT_EQ(offset, 4160 + 16 * 3);
    const int second = sources[1]->m_offsets[0];

    std::uint8_t buffer[64] = {};
    CCompileTarget target(nullptr, sizeof buffer);
    int position = 0;
    selector.R2L_Compile(2, &target, 1, buffer, &position, 0);
    selector.R2L_Compile(2, &target, 1, buffer, &position, 0);
    // The copy is a load from the selected source's slot and a store to the selector's own, each
    // made of three instruction bytes and a 32-bit offset: 2 x 7 = 14. The second call of pass 2
    // adds nothing.
    ASSERT_EQ(position, 14);
    const Bytes expected = Concat({Bytes{0x0F, 0x28, 0x85}, Le32(static_cast<std::uint32_t>(second)),
                                   Bytes{0x0F, 0x29, 0x85}, Le32(4160)});
    EXPECT_EQ(Bytes(buffer, buffer + 14), expected);
    EXPECT_EQ(sources[1]->m_compiles[1], 1);
    EXPECT_EQ(sources[0]->m_compiles[1], 0) << "the other inputs contribute no code";

    // The target's limit is 20 although the buffer holds 64. A copy from position 10 would end at
    // 24, so nothing is written, the position stays and the overflow is recorded.
    CCompileTarget full(nullptr, 20);
    position = 10;
    selector.R2L_Compile(3, &full, 1, buffer, &position, 0);
    EXPECT_EQ(position, 10) << "no half copy when the room is short";
    EXPECT_TRUE(full.HasOverflowed());
}

TEST(SelectorTest, InitialisationWatchesAndRecordsOnlyTheSelectedBranch)
{
    DataSchematic s;
    auto& selector = s.Make<CInstSelector>(137);
    TestComponent& index = s.Add({}, {kKindInt});
    s.Link(index, 0, selector, 0);
    std::vector<StreamSource*> sources;
    for (int k = 0; k < 3; ++k) {
        auto& source = s.Emplace<StreamSource>(s.Record(900, {}, {{kKindPoly}}));
        selector.GetInputConnector(static_cast<std::int16_t>(k + 1));
        s.Connect(source, 0, selector, k + 1);
        sources.push_back(&source);
    }
    index.m_ints[0] = 1;
    BindingContext context;
    // While the context collects, only the selected branch is visited, with watching on.
    selector.R2L_InitData(1, &context, 0);
    EXPECT_EQ(sources[1]->m_watchSeen, std::vector<bool>{true});
    EXPECT_TRUE(sources[0]->m_watchSeen.empty()) << "the first pass reaches the selected branch only";
    // With collecting off, the pass visits all three branches, but the watch flag is on only for
    // the selected one. The selector has to put the flag back afterwards, or whatever is
    // initialised next would see it switched off.
    context.m_collect = false;
    selector.R2L_InitData(2, &context, 0);
    EXPECT_EQ(sources[0]->m_watchSeen, std::vector<bool>{false});
    EXPECT_EQ(sources[1]->m_watchSeen, (std::vector<bool>{true, true}));
    EXPECT_EQ(sources[2]->m_watchSeen, std::vector<bool>{false});
    EXPECT_TRUE(context.m_watch);

    CSoundProcess process(&s.Synth(), 8192);
    selector.R2L_InitDataAt(3, &process, 2, 0);
    // The repeated pass 3 reaches no source again: each list below has a single entry. The release
    // record flag is handled like the watch flag, switched off for unselected branches and
    // restored at the end.
    selector.R2L_InitDataAt(3, &process, 2, 0);
    EXPECT_EQ(sources[0]->m_releaseRecordsSeen, std::vector<bool>{false}) << "lane values, no release records";
    EXPECT_EQ(sources[1]->m_releaseRecordsSeen, std::vector<bool>{true});
    EXPECT_EQ(sources[2]->m_releaseRecordsSeen, std::vector<bool>{false});
    EXPECT_TRUE(process.m_addReleaseRecords);
}

TEST(SelectorTest, ChangingTheIndexOfAMonoSelectorSwitchesTheAudioWithOneRelink)
{
    StartWaveTablesForTests();
    StreamSchematic engine;
    auto& selector = engine.Add<CInstSelector>(137);
    TestComponent& index = engine.Schematic().Add({}, {kKindInt});
    engine.Schematic().Link(index, 0, selector, 0);
    for (int k = 1; k <= 2; ++k) {
        selector.GetInputConnector(static_cast<std::int16_t>(k));
        CInstVstInput& input = engine.Input(selector, k);
        // Called by hand so that the selector takes in the new link before the next round asks for
        // input 2 and before the kind is checked.
        selector.m_inputs[k]->LinksChanged();
        (void)input;
    }
    engine.Output(selector, 0);
    ASSERT_EQ(selector.GetKind(), kKindMono);
    engine.Compile();
    // Kept to show later that switching inputs leaves the data block where it is.
    std::uint8_t* block = engine.Synth().m_pMainProcess->GetDataBlock();
    // Two constant channels with different values, so the output alone tells which input is heard.
    const Channel first(4, 0.25f);
    const Channel second(4, -0.5f);
    EXPECT_EQ(engine.Run(4, {first, second})[0], first);

    const int relinks = engine.Synth().m_lastRelinkId;
    index.m_ints[0] = 1;
    selector.L2R_TriggerId(engine.Synth().NewUniqueId(), 0);
    EXPECT_NE(engine.Synth().m_lastRelinkId, relinks);
    EXPECT_EQ(engine.Synth().m_pMainProcess->GetDataBlock(), block) << "no new layout";
    EXPECT_EQ(engine.Run(4, {first, second})[0], second);

    const int after = engine.Synth().m_lastRelinkId;
    selector.L2R_TriggerId(engine.Synth().NewUniqueId(), 0);
    EXPECT_EQ(engine.Synth().m_lastRelinkId, after) << "the unchanged Index does nothing";
}

TEST(SelectorTest, TheBlockGrowsWithItsInputsAndItsLineLeavesTheSelectedInput)
{
    Rig rig({10.0f, 20.0f, 30.0f});
    // At 10 pixels a unit, the left edge is (4 - 1) x 10 = 30, the top 6 x 10 = 60, the width 8 x
    // 10 = 80 and the height (2 x 5 + 3) x 10 = 130.
    rig.selector.m_x = 4;
    rig.selector.m_y = 6;
    // Five inputs: half-height 6, one unit left of the grid position, 8 units wide.
    EXPECT_EQ(BlockScreenRect(rig.selector, 10.0f), (std::array<int, 4>{30, 60, 80, 130}));

    // Index 1 selects input 2, on row 7. The line thus starts at y = 60 + 70 = 130 and ends at the
    // output's 60 + 30 = 90, running from x = 40 to 40 + 60 = 100.
    rig.Pull(1, 50);
    const auto lines = DrawnBlock(rig.selector, 10.0f);
    ASSERT_GE(lines.size(), 3u);
    // The shadow 0.4 units right and down, then the body: 6 units wide, 2 x 5 + 3 units high, rounded.
    EXPECT_EQ(lines[0].rfind("FillPath(SolidBrush(0x80808080), Path(M 44,69 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("L 104,189 C 104,191.761 101.761,194 99,194"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("FillPath(SolidBrush(0xFF606060), Path(M 40,65 ", 0), 0u) << lines[1];
    // The body's bottom edge is 60 + 130 = 190, and the shadow's lies 4 pixels lower at 194.
    EXPECT_NE(lines[1].find("L 100,185 C 100,187.761 97.7614,190 95,190"), std::string::npos) << lines[1];
    // From the left edge at the selected input (row 2 x 1 + 5) to the output (row 3), in the Float link colour.
    EXPECT_EQ(lines[2], "DrawLine(Pen(0x8000C000, 4), 40, 130, 100, 90)");
}

TEST(SelectorTest, ABlockDrawnWithoutASelectionComputesItFirst)
{
    Rig rig({10.0f, 20.0f});
    rig.Pull(1, 50);
    // Discards the selection of input 2, so the drawing has to work out a new one.
    auto held = rig.s.Unlink(rig.selector.m_inputs[0]->GetLink(0));
    ASSERT_EQ(rig.selector.GetSelection(), -2);
    const auto lines = DrawnBlock(rig.selector, 2.0f);
    EXPECT_EQ(rig.selector.GetSelection(), 0) << "an unlinked Index reads as 0";
    // At 2 pixels a unit, the first data input on row 5 gives y = 10 and the output on row 3 gives
    // 6. The old selection on row 7 would have started the line at 14.
    EXPECT_EQ(CountContaining(lines, "DrawLine(Pen(0x8000C000, 0.8), 0, 10, 12, 6)"), 1);
}
