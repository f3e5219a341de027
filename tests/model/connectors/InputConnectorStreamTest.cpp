/*
 * Checks how an input connector pulls audio streams and bus entries over its links, both as
 * offsets handed out and as machine code emitted. A pull first allocates offsets, which gives the
 * input and its sources 16-byte slots, and then compiles stage by stage; the summing code contains
 * those offsets, so allocation has to come first. Each request carries a wave number, and a repeat
 * under the same wave is mostly cut short, which is why the tests raise the number when they want
 * fresh work. Two fixtures share this pattern: one uses sources that just count requests and runs
 * the resulting bytes, the other uses sources that emit code of their own and compares bytes.
 */
#include "model/connectors/InputConnector.h"

#include "engine/CCompileTarget.h"
#include "registry/ConnectionKind.h"
#include "support/StreamSource.h"
#include "support/StreamTestComponent.h"
#include "support/SummingCode.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::test;

namespace {

// Offset 0 is the shared silence cell: layouts start above it.
constexpr int kFirstOffset = 16;

class InputStreamTest : public ::testing::Test {
protected:
    // A consumer whose input 0 (of the kind) is fed by `count` stream sources, in link order.
    InputConnector& Input(int kind, int count, int sourceKind = kKindMono)
    {
        // The consumer goes into the schematic before its sources, and links are made in loop
        // order, so m_sources[i] is the source behind link i of a test's first call.
        TestComponent& consumer = m_schematic.Add({kind}, {});
        ComponentTypeRecord* record = m_schematic.Record(500, {}, {{sourceKind}});
        for (int i = 0; i < count; ++i) {
            auto source = std::make_unique<StreamSource>(&m_schematic.Synth(), &m_schematic.Root(), record);
            // The raw pointer is kept before the move hands ownership to the container; m_sources
            // never owns anything.
            m_sources.push_back(source.get());
            m_schematic.Container().AddComponent(std::move(source));
            m_schematic.Link(*m_sources.back(), 0, consumer, 0);
        }
        return *consumer.m_inputs[0];
    }

    // Returns just the bytes the input emitted: the buffer starts as 0xCC filler and is cut to the
    // position the compile advanced to. An empty result therefore means that nothing was written,
    // neither by the input nor by its sources.
    Bytes Compile(InputConnector& input, int wave, int stage)
    {
        Bytes buffer(256, 0xCC);
        int position = 0;
        CCompileTarget target(m_runner.Data(), static_cast<int>(buffer.size()));
        input.R2L_Compile(wave, &target, stage, buffer.data(), &position);
        buffer.resize(static_cast<std::size_t>(position));
        return buffer;
    }

    // Same procedure as Compile, for one named bus entry.
    Bytes BusCompile(InputConnector& input, const std::string& bus, int wave, int stage)
    {
        Bytes buffer(256, 0xCC);
        int position = 0;
        CCompileTarget target(m_runner.Data(), static_cast<int>(buffer.size()));
        input.R2L_BusCompile(bus, wave, &target, stage, buffer.data(), &position);
        buffer.resize(static_cast<std::size_t>(position));
        return buffer;
    }

    SchematicBuilder m_schematic;
    std::vector<StreamSource*> m_sources;
    CodeRunner m_runner;
};

TEST_F(InputStreamTest, ThreeMonoLinksAreSummedByStageOneCode)
{
    InputConnector& input = Input(kKindMono, 3);
    int offset = kFirstOffset;
    // Four slots from offset 16: the sum goes to 16 and the three sources write to 32, 48 and 64,
    // leaving the next free offset at 80.
    input.R2L_AllocateOffsets(1, &offset);
    // The input's own slot comes first, then the sources'.
    EXPECT_EQ(offset, kFirstOffset + 4 * 16);
    EXPECT_EQ(input.R2L_GetOffset(), 16);
    EXPECT_EQ(m_sources[0]->R2L_GetOffset(0), 32);
    EXPECT_EQ(m_sources[2]->R2L_GetOffset(0), 64);

    EXPECT_EQ(Compile(input, 1, 0), Bytes());
    const Bytes stage1 = Compile(input, 1, 1);
    // Each instruction takes 7 bytes: one load, two additions and one store make 4 * 7 = 28. In
    // general n links need 7 * (n + 1) bytes, so two links give the 21 seen in other tests.
    EXPECT_EQ(stage1.size(), 28u);
    EXPECT_EQ(stage1, SummingBytes({32, 48, 64}, 16));
    EXPECT_EQ(Compile(input, 1, 2), Bytes());
    EXPECT_EQ(Compile(input, 1, 3), Bytes());

    SetLanes(m_runner, 32, {1, 2, 3, 4});
    SetLanes(m_runner, 48, {10, 20, 30, 40});
    SetLanes(m_runner, 64, {0.5f, -2, 100, 0.25f});
    // Lane by lane the result is 1 + 10 + 0.5 = 11.5, 2 + 20 - 2 = 20, 3 + 30 + 100 = 133 and 4 +
    // 40 + 0.25 = 44.25. The cell at offset 0 must come out untouched, since unconnected streams
    // read it as silence.
    m_runner.RunFramed(stage1);
    EXPECT_EQ(LanesAt(m_runner, 16), (std::array<float, 4>{11.5f, 20, 133, 44.25f}));
    EXPECT_EQ(LanesAt(m_runner, 0), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(InputStreamTest, ARepeatedWaveAllocatesAndCompilesOnce)
{
    InputConnector& input = Input(kKindPoly, 2);
    int offset = kFirstOffset;
    input.R2L_AllocateOffsets(1, &offset);
    // The second call has the same wave and must not move the offset: it stays at 16 + 48 = 64.
    // Wave 2 then allocates anew, so the input's own slot becomes 64.
    input.R2L_AllocateOffsets(1, &offset);
    EXPECT_EQ(offset, kFirstOffset + 3 * 16);
    input.R2L_AllocateOffsets(2, &offset);
    EXPECT_EQ(input.R2L_GetOffset(), kFirstOffset + 3 * 16);

    EXPECT_EQ(Compile(input, 2, 1).size(), 21u);
    // The same wave and stage again: only the first link hears it, and nothing is emitted.
    EXPECT_EQ(Compile(input, 2, 1), Bytes());
    // Three requests over two compiles mean that the first link is asked more than once within a
    // single compile. The second link hears only the compile that emits code, so its count is the
    // one that shows the early stop.
    EXPECT_EQ(m_sources[0]->m_compiles[1], 3);
    EXPECT_EQ(m_sources[1]->m_compiles[1], 1);
}

TEST_F(InputStreamTest, OneLinkIsAPlainForward)
{
    InputConnector& input = Input(kKindMono, 1);
    int offset = kFirstOffset;
    // With a single link there is nothing to add up, so the input takes no slot of its own. Its
    // offset is the source's, 16, and no summing state is created.
    input.R2L_AllocateOffsets(1, &offset);
    EXPECT_EQ(offset, kFirstOffset + 16);
    EXPECT_EQ(input.R2L_GetOffset(), kFirstOffset);
    EXPECT_EQ(Compile(input, 1, 1), Bytes());
    EXPECT_EQ(m_sources[0]->m_compiles[1], 1);
    EXPECT_EQ(input.m_pStreamSum, nullptr);
}

TEST_F(InputStreamTest, KindsOutsideTheStreamPathDoNothing)
{
    InputConnector& input = Input(kKindTrigger, 2, kKindTrigger);
    // For a kind without a stream the offset passes through unchanged, the input answers 0, which
    // is the silence cell, and the sources are not asked to compile.
    int offset = kFirstOffset;
    input.R2L_AllocateOffsets(1, &offset);
    EXPECT_EQ(offset, kFirstOffset);
    EXPECT_EQ(Compile(input, 1, 1), Bytes());
    EXPECT_EQ(input.R2L_GetOffset(), 0);
    EXPECT_EQ(m_sources[0]->m_compiles[1], 0);
}

TEST_F(InputStreamTest, InitialisationPassesOnOncePerWaveAndLane)
{
    InputConnector& input = Input(kKindMono, 2);
    // Two calls under wave 1 reach the second source once.
    input.R2L_InitData(1, nullptr);
    input.R2L_InitData(1, nullptr);
    EXPECT_EQ(m_sources[1]->m_initDataCalls, 1);
    // The init wave is shared: the first lane of the same wave is skipped (last lane 0), the others pass.
    for (int lane : {0, 1, 1, 2})
        input.R2L_InitDataAt(1, nullptr, lane);
    EXPECT_EQ(m_sources[1]->m_initLanes, std::vector<int>({1, 2}));
    // Identical arguments arrive both times: this request has no guard against repeats, unlike the
    // two above.
    input.R2L_InitSound("L", 0, nullptr);
    input.R2L_InitSound("L", 0, nullptr);
    EXPECT_EQ(m_sources[1]->m_initSoundCalls, 2);
}

TEST_F(InputStreamTest, SummingCodeThatDoesNotFitFailsTheCompileWithoutWriting)
{
    InputConnector& input = Input(kKindMono, 2);
    int offset = kFirstOffset;
    input.R2L_AllocateOffsets(1, &offset);
    // The buffer has 65 bytes but the target allows 64, so it is the target's limit that decides.
    // From position 44 the 21 bytes of a two-link sum would end at 65, one too many; the overflow
    // is flagged, the position stays and no partial code is left behind.
    Bytes buffer(65, 0xCC);
    int position = 44;
    CCompileTarget tight(m_runner.Data(), 64);
    input.R2L_Compile(1, &tight, 1, buffer.data(), &position);
    EXPECT_TRUE(tight.HasOverflowed());
    EXPECT_EQ(position, 44);
    EXPECT_EQ(buffer, Bytes(65, 0xCC));
    // Exactly enough room is enough.
    CCompileTarget exact(m_runner.Data(), 65);
    // Wave 2 is needed here, because wave 1 has already been compiled and a repeat would emit
    // nothing.
    input.R2L_Compile(2, &exact, 1, buffer.data(), &position);
    EXPECT_FALSE(exact.HasOverflowed());
    EXPECT_EQ(position, 65);
}

TEST_F(InputStreamTest, FloatArraysAddElementByElement)
{
    TestComponent& consumer = m_schematic.Add({kKindFloatArray}, {});
    // The arrays differ in length and the third source answers null. Missing elements count as
    // nothing, so the result has the longest length: 1 + 10, 2 + 20 and 3 alone.
    FloatArrayValue a = {1, 2, 3}, b = {10, 20};
    for (FloatArrayValue* values : {&a, &b, static_cast<FloatArrayValue*>(nullptr)}) {
        TestComponent& source = m_schematic.Add({}, {kKindFloatArray});
        source.m_floatArrays[0] = values;
        m_schematic.Link(source, 0, consumer, 0);
    }
    EXPECT_EQ(*consumer.m_inputs[0]->R2L_GetFloatArray(1), FloatArrayValue({11, 22, 3}));
    // A second wave must give the same sums. Had it added onto the previous result, this would be
    // 22, 44, 6.
    EXPECT_EQ(*consumer.m_inputs[0]->R2L_GetFloatArray(2), FloatArrayValue({11, 22, 3}));
}

TEST_F(InputStreamTest, OneFloatArrayLinkAnswersTheSourcesOwnArray)
{
    TestComponent& consumer = m_schematic.Add({kKindFloatArray}, {});
    TestComponent& source = m_schematic.Add({}, {kKindFloatArray});
    FloatArrayValue values = {4, 5};
    source.m_floatArrays[0] = &values;
    m_schematic.Link(source, 0, consumer, 0);
    // Compares addresses, not contents: a single link passes the source's array on without a copy.
    // An input without links answers null.
    EXPECT_EQ(consumer.m_inputs[0]->R2L_GetFloatArray(1), &values);
    EXPECT_EQ(m_schematic.Add({kKindFloatArray}, {}).m_inputs[0]->R2L_GetFloatArray(1), nullptr);
}

// ---- Bus entries ----

class InputBusTest : public InputStreamTest {
protected:
    // Makes one bus source per list and gives it those entry names. It indexes m_sources from 0,
    // so it must be the first call in a test that adds sources; after another one the names would
    // land on the wrong components.
    InputConnector& BusInput(std::vector<std::vector<std::string>> names)
    {
        InputConnector& input = Input(kKindBus, static_cast<int>(names.size()), kKindBus);
        for (std::size_t i = 0; i < names.size(); ++i)
            m_sources[i]->m_busNames = names[i];
        return input;
    }
};

TEST_F(InputBusTest, EveryCollectedEntryTakesItsOwnSlotAfterTheSources)
{
    InputConnector& input = BusInput({{"L", "R"}, {"L", "R"}});
    int offset = kFirstOffset;
    input.R2L_BusAllocateOffsets("L", 1, &offset);
    // The two sources take four slots, 16 to 79, and the input adds one for each name it collects.
    // Equal names are not merged, so L and R appear twice, from 80 to 128, and the end is 16 + 8 *
    // 16 = 144.
    EXPECT_EQ(offset, kFirstOffset + 8 * 16);
    EXPECT_EQ(input.GetBusCache().m_entryNames, std::vector<std::string>({"L", "R", "L", "R"}));
    EXPECT_EQ(input.GetBusCache().m_entryOffsets, std::vector<int>({80, 96, 112, 128}));
    // With duplicate names the first match answers, 96 and not 128. An unknown name answers 0, the
    // silence cell.
    EXPECT_EQ(input.R2L_BusGetOffset("R"), 96);
    EXPECT_EQ(input.R2L_BusGetOffset("X"), 0);
}

TEST_F(InputBusTest, StageOneSumsEachEntryIntoTheSlotItClaims)
{
    InputConnector& input = BusInput({{"L", "R"}, {"L", "R"}});
    int offset = kFirstOffset;
    input.R2L_BusAllocateOffsets("L", 1, &offset);
    const int sourceL0 = m_sources[0]->R2L_BusGetOffset("L", 0);
    const int sourceL1 = m_sources[1]->R2L_BusGetOffset("L", 0);
    const int sourceR0 = m_sources[0]->R2L_BusGetOffset("R", 0);
    const int sourceR1 = m_sources[1]->R2L_BusGetOffset("R", 0);

    EXPECT_EQ(BusCompile(input, "R", 2, 0), Bytes());
    // Compiling under wave 2 after allocating under wave 1 is what frees the entries to be claimed
    // again. R is asked for first and so takes the slot at 80 that belonged to L.
    const Bytes right = BusCompile(input, "R", 2, 1);
    const Bytes left = BusCompile(input, "L", 2, 1);
    // Names were blanked by the new wave: R claims the first entry, L the second.
    EXPECT_EQ(right, SummingBytes({sourceR0, sourceR1}, 80));
    EXPECT_EQ(left, SummingBytes({sourceL0, sourceL1}, 96));
    // The lookup follows the new claim: before the compile, L was at 80. A consumer has to read
    // the offset after the claim, or it would play the wrong entry.
    EXPECT_EQ(input.R2L_BusGetOffset("L"), 96);

    // Both L sources add up to 1 + {2, 3, 4, 5} = {3, 4, 5, 6} at 96, and both R sources to -1 +
    // 0.5 = -0.5 at 80. Swapped slots would show at once.
    SetLanes(m_runner, sourceL0, {1, 1, 1, 1});
    SetLanes(m_runner, sourceL1, {2, 3, 4, 5});
    SetLanes(m_runner, sourceR0, {-1, -1, -1, -1});
    SetLanes(m_runner, sourceR1, {0.5f, 0.5f, 0.5f, 0.5f});
    Bytes both = right;
    both.insert(both.end(), left.begin(), left.end());
    m_runner.RunFramed(both);
    EXPECT_EQ(LanesAt(m_runner, 80), (std::array<float, 4>{-0.5f, -0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(LanesAt(m_runner, 96), (std::array<float, 4>{3, 4, 5, 6}));
}

TEST_F(InputBusTest, AnEntryNoSourceCarriesGetsNoCodeAndTheSilenceCellStaysSilent)
{
    InputConnector& input = BusInput({{"L"}, {"L"}});
    int offset = kFirstOffset;
    input.R2L_BusAllocateOffsets("L", 1, &offset);
    Bytes code = BusCompile(input, "L", 2, 1);
    const Bytes extra = BusCompile(input, "X", 2, 1);
    EXPECT_EQ(extra.size(), 21u); // the second slot is still free and takes X
    code.insert(code.end(), extra.begin(), extra.end());
    // Two sources with one name each give two entry slots, which L and X now hold. Y finds none
    // free and gets no code instead of a store to offset 0, which would break the silence that
    // other inputs read.
    EXPECT_EQ(BusCompile(input, "Y", 2, 1), Bytes());
    SetLanes(m_runner, m_sources[0]->R2L_BusGetOffset("L", 0), {7, 7, 7, 7});
    m_runner.RunFramed(code);
    EXPECT_EQ(LanesAt(m_runner, 0), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(InputBusTest, RequestsPassOnOncePerWaveAndName)
{
    InputConnector& input = BusInput({{"L"}, {"L"}});
    int offset = kFirstOffset;
    input.R2L_BusAllocateOffsets("L", 1, &offset);
    // No source has an R, so this request adds no slots: two for the sources and two for the
    // entries, all from the first call, make the 4 * 16.
    input.R2L_BusAllocateOffsets("R", 1, &offset);
    EXPECT_EQ(offset, kFirstOffset + 4 * 16);
    input.R2L_BusInitData("L", 1, nullptr, 0);
    input.R2L_BusInitData("L", 1, nullptr, 1);
    input.R2L_BusInitData("R", 1, nullptr, 0);
    // The second L request differs only in its last argument and is dropped, while R is a new name
    // under the same wave and passes. That makes two calls, not three.
    EXPECT_EQ(m_sources[1]->m_busInitCalls, 2);
    // Bus compiles have no early stop: every request reaches every link.
    BusCompile(input, "L", 2, 2);
    BusCompile(input, "L", 2, 2);
    EXPECT_EQ(m_sources[1]->m_busCompiles[2], 2);
}

TEST_F(InputBusTest, BusValuesCombineOverTheLinks)
{
    TestComponent& consumer = m_schematic.Add({kKindBus}, {});
    struct BusValues : TestComponent {
        using TestComponent::TestComponent;
        float R2L_BusGetFloat(std::string, int, int) override { return m_float; }
        int R2L_BusGetInt(std::string, int, int) override { return m_int; }
        // Puts the requested name in front of the text, so the result also shows that the name
        // reached each source.
        std::string R2L_BusGetString(std::string bus, int, int) override { return bus + m_text; }
        float m_float = 0;
        int m_int = 0;
        std::string m_text;
    };
    ComponentTypeRecord* record = m_schematic.Record(500, {}, {{kKindBus}});
    std::vector<BusValues*> sources;
    for (int i = 0; i < 2; ++i) {
        auto source = std::make_unique<BusValues>(&m_schematic.Synth(), &m_schematic.Root(), record);
        sources.push_back(source.get());
        m_schematic.Container().AddComponent(std::move(source));
        m_schematic.Link(*sources.back(), 0, consumer, 0);
    }
    sources[0]->m_float = 0.1f;
    sources[1]->m_float = 0.2f;
    sources[0]->m_int = 16777217;
    sources[1]->m_int = -1;
    sources[0]->m_text = "a";
    sources[1]->m_text = "b";
    InputConnector& input = *consumer.m_inputs[0];
    EXPECT_EQ(input.R2L_BusGetFloat("x", 1), 0.1f + 0.2f);
    // The ints are added as single-precision floats. 16777217 is 2^24 + 1, which a float cannot
    // hold, so it becomes 16777216, and minus 1 gives 16777215; integer addition would give
    // 16777216.
    EXPECT_EQ(input.R2L_BusGetInt("x", 1), 16777215);
    EXPECT_EQ(input.R2L_BusGetString("x", 1), "xaxb");
}

// ---- With stream components that emit code of their own ----

class InputStreamSourceCodeTest : public ::testing::Test {
protected:
    // The source's stage code is a single 7-byte store into its own output slot, so its share of
    // the emitted bytes is easy to tell from the sum.
    StreamTestComponent& Source()
    {
        return m_schematic.Emplace<StreamTestComponent>(m_schematic.Record(500, {}, {{kKindMono}}), "movaps out0,xmm0;");
    }
    InputConnector& Input(int kind, int links)
    {
        auto& consumer = m_schematic.Add({kind}, {});
        for (int i = 0; i < links; ++i)
            m_schematic.Link(Source(), 0, consumer, 0);
        return *consumer.m_inputs[0];
    }
    Bytes Compile(InputConnector& input, int wave, int stage)
    {
        Bytes buffer(256, 0);
        // The target has no data block behind it: the bytes are compared here and never run.
        CCompileTarget target(nullptr, 256);
        int position = 0;
        input.R2L_Compile(wave, &target, stage, buffer.data(), &position);
        buffer.resize(static_cast<std::size_t>(position));
        return buffer;
    }

    SchematicBuilder m_schematic;
};

TEST_F(InputStreamSourceCodeTest, OneLinkForwardsEveryPass)
{
    InputConnector& input = Input(kKindMono, 1);
    // The offset reappears in the expected code: 5000 is 0x1388, stored low byte first as 88 13 00
    // 00.
    int size = 5000;
    input.R2L_AllocateOffsets(1, &size);
    EXPECT_EQ(5016, size);
    EXPECT_EQ(5000, input.R2L_GetOffset());
    // The source's own stage code: movaps out0,xmm0 with out0 at 5000.
    EXPECT_EQ((Bytes{0x0F, 0x29, 0x85, 0x88, 0x13, 0x00, 0x00}), Compile(input, 1, 1));
}

TEST_F(InputStreamSourceCodeTest, TheSumFollowsTheSourcesCodeInStageOne)
{
    InputConnector& input = Input(kKindMono, 3);
    int size = 4160;
    input.R2L_AllocateOffsets(1, &size);
    EXPECT_EQ(4160 + 16 + 3 * 16, size);
    // The sources' stores come first, 3 * 7 = 21 bytes, and the 28 bytes of the sum follow. The
    // order matters, as the sum loads what those stores have just written.
    Bytes stage1 = Compile(input, 1, 1);
    ASSERT_EQ(3u * 7 + 28, stage1.size());
    // movaps xmm0,[ebp+4176]; addps xmm0,[ebp+4192]; addps xmm0,[ebp+4208]; movaps [ebp+4160],xmm0
    const Bytes sum = {0x0F, 0x28, 0x85, 0x50, 0x10, 0, 0, 0x0F, 0x58, 0x85, 0x60, 0x10, 0, 0,
                       0x0F, 0x58, 0x85, 0x70, 0x10, 0, 0, 0x0F, 0x29, 0x85, 0x40, 0x10, 0, 0};
    EXPECT_EQ(sum, Bytes(stage1.end() - 28, stage1.end()));
    for (int stage : {0, 2, 3})
        EXPECT_TRUE(Compile(input, 1, stage).empty()) << stage;
    // Stage one was already compiled under wave 1, so neither the sources nor the sum emit again.
    EXPECT_TRUE(Compile(input, 1, 1).empty());
}

TEST_F(InputStreamSourceCodeTest, SummingCodeThatDoesNotFitIsNotWrittenAtAll)
{
    InputConnector& input = Input(kKindMono, 2);
    int size = 4160;
    input.R2L_AllocateOffsets(1, &size);
    Bytes buffer(30, 0xAA);
    CCompileTarget target(nullptr, 30); // the two sources' 14 bytes fit, the 21 bytes of the sum do not
    int position = 0;
    input.R2L_Compile(1, &target, 1, buffer.data(), &position);
    EXPECT_TRUE(target.HasOverflowed());
    // What the sources wrote before the overflow stays: two stores of 7 bytes. The sum would end
    // at 14 + 21 = 35, beyond 30, so it is left out whole and the last 16 bytes keep their filler.
    EXPECT_EQ(14, position);
    EXPECT_EQ(Bytes(16, 0xAA), Bytes(buffer.begin() + 14, buffer.end()));
}

} // namespace
