/*
 * Checks how a wireless receiver merges its transmitters while plug-in code is generated, by
 * calling the allocation, initialisation and compile passes directly. A request enters at the
 * receiver, or at the consumer linked to it, and travels on to the stream sources behind the
 * transmitters, which count what reaches them. Offsets must be allocated before compiling, since
 * the emitted code addresses the slots handed out then. Where code is produced, it is compared
 * with the expected bytes and in places also run on lanes set by hand.
 */
#include "model/wireless/CInstWirelessIn.h"

#include "engine/CCompileTarget.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"
#include "support/StreamSource.h"
#include "support/SummingCode.h"
#include "support/WirelessTree.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// A slot is 16 bytes, four float lanes. Starting at 16 keeps the first one clear of offset 0, the
// silence cell.
constexpr int kFirstOffset = 16;

// `count` Mono transmitters in the root module, each fed by a stream source; the receiver "r" in A feeds the
// input of a consumer, through which the compile passes arrive as they do from the engine.
class WirelessSummingTest : public ::testing::Test {
protected:
    // Bus names go to the sources by position; sources beyond the end of busNames keep their
    // default.
    void Build(int count, int kind = kKindMono, std::vector<std::vector<std::string>> busNames = {})
    {
        // Every end gets the same kind suffix. With a count of 2 and kind k the description reads
        // "O:t0#k O:t1#k [A I:r#k ]".
        const std::string k = "#" + std::to_string(kind);
        std::string description;
        for (int i = 0; i < count; ++i)
            description += "O:t" + std::to_string(i) + k + " ";
        m_tree.Build(description + "[A I:r" + k + " ]", m_tree.Root());
        // The sources receive this raw pointer; holding the record by unique_ptr keeps its address
        // stable when the vector grows.
        ComponentTypeRecord* record = m_records.emplace_back(MakeTypeRecord(500, {}, {{kind}})).get();
        for (int i = 0; i < count; ++i) {
            auto source = std::make_unique<StreamSource>(&m_tree.Synth(), &m_tree.Root(), record);
            StreamSource& placed = *source;
            m_tree.Root().GetContainer()->AddComponent(std::move(source));
            if (i < static_cast<int>(busNames.size()))
                placed.m_busNames = busNames[static_cast<std::size_t>(i)];
            m_tree.Link(placed, 0, m_tree.Out("t" + std::to_string(i)), 0);
            m_sources.push_back(&placed);
        }
        m_consumer = &m_tree.AddComponent(m_tree.Module("A"), {kind}, {});
        m_tree.Link(m_tree.In("r"), 0, *m_consumer, 0);
        // Has to come last, when both ends are in the tree; until then the receiver has no
        // transmitters to pass requests to.
        m_tree.Synth().RelinkWireless();
    }

    InputConnector& Consumer() { return *m_consumer->m_inputs[0]; }
    CInstWirelessIn& Receiver() { return m_tree.In("r"); }

    Bytes Compile(int wave, int stage)
    {
        // The buffer is larger than any code expected here and is cut to the final position, so
        // the result holds just the bytes written and is empty when a stage emits nothing.
        Bytes buffer(256, 0xCC);
        int position = 0;
        CCompileTarget target(m_runner.Data(), static_cast<int>(buffer.size()));
        Consumer().R2L_Compile(wave, &target, stage, buffer.data(), &position);
        buffer.resize(static_cast<std::size_t>(position));
        return buffer;
    }

    // Asks the receiver directly, without going through the consumer as Compile does.
    Bytes BusCompile(const std::string& bus, int wave, int stage)
    {
        Bytes buffer(256, 0xCC);
        int position = 0;
        CCompileTarget target(m_runner.Data(), static_cast<int>(buffer.size()));
        Receiver().R2L_BusCompile(bus, wave, &target, stage, buffer.data(), &position, 0);
        buffer.resize(static_cast<std::size_t>(position));
        return buffer;
    }

    WirelessTree m_tree;
    std::vector<std::unique_ptr<ComponentTypeRecord>> m_records;
    // Not owned; the tree's root container holds the sources. Entry i feeds transmitter "t" + i.
    std::vector<StreamSource*> m_sources;
    // Null until Build has run, so tests that set up the tree themselves must not use Consumer()
    // or Compile().
    TestComponent* m_consumer = nullptr;
    // Its memory is also the compile target's data, so emitted code can be run on the very slots
    // it addresses.
    CodeRunner m_runner;
};

// With one transmitter there is nothing to add: only the source takes a slot, the receiver answers
// with the transmitter's offset, and no code is emitted, though the source is still compiled.
TEST_F(WirelessSummingTest, OneTransmitterMakesTheReceiverTransparent)
{
    Build(1);
    int offset = kFirstOffset;
    Consumer().R2L_AllocateOffsets(1, &offset);
    EXPECT_EQ(offset, kFirstOffset + 16);
    EXPECT_EQ(Receiver().R2L_GetOffset(0), m_tree.Out("t0").m_inputs[0]->R2L_GetOffset());
    EXPECT_EQ(Consumer().R2L_GetOffset(), kFirstOffset);
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ(Compile(1, stage), Bytes());
    EXPECT_EQ(m_sources[0]->m_compiles[1], 1);
}

TEST_F(WirelessSummingTest, ThreeTransmittersAreSummedIntoTheReceiversSlot)
{
    Build(3);
    int offset = kFirstOffset;
    Consumer().R2L_AllocateOffsets(1, &offset);
    const int sum = Receiver().R2L_GetOffset(0);
    // The receiver takes its own slot before asking the transmitters, so the sum lies at 16 and
    // the sources follow at 32, 48 and 64.
    EXPECT_EQ(sum, kFirstOffset);
    EXPECT_EQ(Consumer().R2L_GetOffset(), sum);
    const int a = m_sources[0]->R2L_GetOffset(0), b = m_sources[1]->R2L_GetOffset(0),
              c = m_sources[2]->R2L_GetOffset(0);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({32, 48, 64}));

    EXPECT_EQ(Compile(1, 0), Bytes());
    const Bytes stage1 = Compile(1, 1);
    EXPECT_EQ(stage1, SummingBytes({a, b, c}, sum));
    // Two terms take 21 bytes in the bus test, so a further term costs 7.
    EXPECT_EQ(stage1.size(), 28u);
    EXPECT_EQ(Compile(1, 2), Bytes());
    EXPECT_EQ(Compile(1, 3), Bytes());

    // The second lane gives 2 + 0.25 + 10 = 12.25. All values and sums are exact in float, so
    // equality is a fair check.
    SetLanes(m_runner, a, {1, 2, 3, 4});
    SetLanes(m_runner, b, {0.25f, 0.25f, 0.25f, 0.25f});
    SetLanes(m_runner, c, {-1, 10, -100, 1000});
    m_runner.RunFramed(stage1);
    EXPECT_EQ(LanesAt(m_runner, sum), (std::array<float, 4>{0.25f, 12.25f, -96.75f, 1004.25f}));
}

// A repeated request in the same wave must not move the offset. Wave 1 takes one slot for the sum
// and two for the sources, going from 16 to 64; wave 2 allocates afresh, with its sum at 64 and
// the end at 112.
TEST_F(WirelessSummingTest, TheSlotIsAllocatedOncePerWave)
{
    Build(2);
    int offset = kFirstOffset;
    Receiver().R2L_AllocateOffsets(1, &offset, 0);
    EXPECT_EQ(offset, kFirstOffset + 3 * 16);
    Receiver().R2L_AllocateOffsets(1, &offset, 0);
    EXPECT_EQ(offset, kFirstOffset + 3 * 16);
    Receiver().R2L_AllocateOffsets(2, &offset, 0);
    EXPECT_EQ(Receiver().R2L_GetOffset(0), kFirstOffset + 3 * 16);
    EXPECT_EQ(offset, kFirstOffset + 6 * 16);
}

TEST_F(WirelessSummingTest, InitialisationReachesEveryTransmitterOncePerWaveAndLane)
{
    Build(2);
    Receiver().R2L_InitData(1, nullptr, 0);
    Receiver().R2L_InitData(1, nullptr, 0);
    EXPECT_EQ(m_sources[1]->m_initDataCalls, 1);
    // A lane is skipped only if already done in this wave, so the second 0 is dropped while 1 and
    // 3 pass.
    for (int lane : {0, 0, 1, 3})
        Receiver().R2L_InitDataAt(2, nullptr, lane, 0);
    EXPECT_EQ(m_sources[1]->m_initLanes, std::vector<int>({0, 1, 3}));
}

TEST_F(WirelessSummingTest, AStreamReceiverTakesNoPartInSingleValues)
{
    Build(2, kKindStream);
    int offset = kFirstOffset;
    Receiver().R2L_AllocateOffsets(1, &offset, 0);
    EXPECT_EQ(offset, kFirstOffset);
    EXPECT_EQ(Receiver().R2L_GetOffset(0), 0);
    Bytes buffer(64);
    int position = 0;
    CCompileTarget target(m_runner.Data(), 64);
    Receiver().R2L_Compile(1, &target, 1, buffer.data(), &position, 0);
    EXPECT_EQ(position, 0);
    Receiver().R2L_InitData(1, nullptr, 0);
    // Both counters must be zero, as neither the compile nor the initialisation was passed on.
    EXPECT_EQ(m_sources[0]->m_compiles[1] + m_sources[0]->m_initDataCalls, 0);
}

TEST_F(WirelessSummingTest, WithoutTransmittersNothingHappens)
{
    // Calls the tree's own Build, not the fixture's, so there are no sources and no consumer, and
    // the receiver is asked directly.
    m_tree.Build("[A I:r#6 ]", m_tree.Root());
    m_tree.Synth().RelinkWireless();
    int offset = kFirstOffset;
    Receiver().R2L_AllocateOffsets(1, &offset, 0);
    Receiver().R2L_BusAllocateOffsets("L", 1, &offset, 0);
    EXPECT_EQ(offset, kFirstOffset);
    EXPECT_EQ(Receiver().R2L_GetOffset(0), 0);
    EXPECT_EQ(Receiver().R2L_BusGetOffset("L", 0), 0);
    EXPECT_EQ(BusCompile("L", 1, 1), Bytes());
}

TEST_F(WirelessSummingTest, BusEntriesAreSummedPerName)
{
    Build(2, kKindBus, {{"L", "R"}, {"R"}});
    int offset = kFirstOffset;
    Receiver().R2L_BusAllocateOffsets("L", 1, &offset, 0);
    // Sources first (3 slots), then one slot per collected name: L, R, R.
    EXPECT_EQ(offset, kFirstOffset + 6 * 16);
    // Sources fill 16 to 63, so the collected names start at 64: L there, the first R at 80 and
    // the second at 96. The repeated name is not merged, and the sum for R goes to its first slot.
    EXPECT_EQ(Receiver().R2L_BusGetOffset("L", 0), 64);
    EXPECT_EQ(Receiver().R2L_BusGetOffset("X", 0), 0);
    const int l0 = m_sources[0]->R2L_BusGetOffset("L", 0), r0 = m_sources[0]->R2L_BusGetOffset("R", 0),
              r1 = m_sources[1]->R2L_BusGetOffset("R", 0);

    const Bytes left = BusCompile("L", 2, 1);
    const Bytes right = BusCompile("R", 2, 1);
    // The second source carries no L: its offset answer is 0, the silence cell, which adds nothing.
    EXPECT_EQ(left, SummingBytes({l0, 0}, 64));
    EXPECT_EQ(right, SummingBytes({r0, r1}, 80));
    EXPECT_EQ(BusCompile("X", 2, 1).size(), 21u);
    EXPECT_EQ(BusCompile("Y", 2, 1), Bytes());

    SetLanes(m_runner, l0, {1, 2, 3, 4});
    SetLanes(m_runner, r0, {5, 5, 5, 5});
    SetLanes(m_runner, r1, {0, 1, 0, 1});
    Bytes code = left;
    code.insert(code.end(), right.begin(), right.end());
    // Both sums run as one block. R gives 5 + 0 and 5 + 1 in alternating lanes, while L keeps its
    // values because its second term is silence.
    m_runner.RunFramed(code);
    EXPECT_EQ(LanesAt(m_runner, 64), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(LanesAt(m_runner, 80), (std::array<float, 4>{5, 6, 5, 6}));
    // The silence cell must still be zero afterwards, or each sum that uses it for a missing name
    // would be off.
    EXPECT_EQ(LanesAt(m_runner, 0), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(WirelessSummingTest, BusRequestsReachEveryTransmitter)
{
    Build(2, kKindBus, {{"L"}, {"L"}});
    Receiver().R2L_BusInitData("L", 1, nullptr, 0, 0);
    Receiver().R2L_BusInitData("L", 1, nullptr, 0, 0);
    Receiver().R2L_InitSound("L", 0, nullptr, 0);
    Receiver().R2L_InitSound("L", 0, nullptr, 0);
    // Data initialisation is passed on once per wave, but InitSound has no such guard and arrives
    // on both calls.
    EXPECT_EQ(m_sources[1]->m_busInitCalls, 1);
    EXPECT_EQ(m_sources[1]->m_initSoundCalls, 2);
    BusCompile("L", 3, 0);
    EXPECT_EQ(m_sources[0]->m_busCompiles[0], 2);
    EXPECT_EQ(m_sources[1]->m_busCompiles[0], 1);
}

} // namespace
