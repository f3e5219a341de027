/*
 * Checks how a data output puts its value where compiled sound code can read it. The output first
 * reserves a slot of four float lanes in the data block, then binds the lanes of a process and
 * writes the value into them, and later triggers rewrite the bound lanes. The output and the
 * process know each other through bindings and listeners, so either one going away has to clear
 * the other's side. The last case runs generated code against such slots.
 */
#include "model/connectors/OutputValueSlot.h"

#include "engine/BindingContext.h"
#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"
#include "support/StreamSource.h"
#include "support/SummingCode.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvane;
using namespace korvane::test;

namespace {

// The cases start reserving here, so the first slot lies at kCell and the next one 16 bytes
// further on.
constexpr int kCell = CSoundProcess::kFirstCellOffset;

class OutputValueSlotTest : public ::testing::Test {
protected:
    TestComponent& Source(int kind) { return m_schematic.Add({}, {kind}); }

    // Reads one lane of a slot. The offset is in bytes and a lane takes four of them, so lane 3
    // starts 12 bytes into the slot. Copying the bytes avoids reading the block through a float
    // pointer.
    float LaneOf(CSoundProcess& process, int offset, int lane)
    {
        float value = 0;
        std::memcpy(&value, process.GetDataBlock() + offset + 4 * lane, sizeof value);
        return value;
    }

    SchematicBuilder m_schematic;
};

// A wave can reach the same output along several links, so a repeated id must not reserve again.
// The second call with 7 leaves the offset at kCell + 16, while wave 8 counts as a new pass and
// moves the slot there.
TEST_F(OutputValueSlotTest, TheSlotIsReservedOncePerWave)
{
    OutputConnector& output = *Source(kKindFloat).m_outputs[0];
    EXPECT_EQ(output.m_pValueSlot, nullptr);
    // Without a slot the offset reads as 0.
    EXPECT_EQ(output.GetValueSlotOffset(), 0);
    int offset = kCell;
    output.R2L_AllocateOffsets(7, &offset);
    output.R2L_AllocateOffsets(7, &offset);
    EXPECT_EQ(offset, kCell + 16);
    EXPECT_EQ(output.R2L_GetOffset(), kCell);
    output.R2L_AllocateOffsets(8, &offset);
    EXPECT_EQ(output.GetValueSlotOffset(), kCell + 16);
}

TEST_F(OutputValueSlotTest, EachLaneGetsABindingHoldingTheValue)
{
    TestComponent& source = Source(kKindFloat);
    source.m_floats[0] = 0.25f;
    OutputConnector& output = *source.m_outputs[0];
    CSoundProcess process(&m_schematic.Synth());
    int offset = kCell;
    output.R2L_AllocateOffsets(1, &offset);
    for (int lane = 0; lane < 4; ++lane)
        output.R2L_InitDataAt(1, &process, lane);
    // An assertion rather than an expectation, because the loop below indexes the four bindings.
    ASSERT_EQ(output.m_pValueSlot->m_bindings.size(), 4u);
    for (int lane = 0; lane < 4; ++lane) {
        const FloatBinding& binding = *output.m_pValueSlot->m_bindings[static_cast<std::size_t>(lane)];
        EXPECT_EQ(binding.m_pValue, reinterpret_cast<float*>(process.GetDataBlock() + kCell) + lane);
        EXPECT_EQ(binding.m_lane, lane);
        EXPECT_EQ(LaneOf(process, kCell, lane), 0.25f);
    }
    // Four lanes were bound, but the process lists the output once.
    EXPECT_EQ(process.GetListeners(), std::vector<OutputConnector*>({&output}));
}

TEST_F(OutputValueSlotTest, IntsAndBooleansAreStoredAsFloats)
{
    TestComponent& ints = Source(kKindInt);
    TestComponent& booleans = Source(kKindBoolean);
    ints.m_ints[0] = -3;
    booleans.m_booleans[0] = true;
    CSoundProcess process(&m_schematic.Synth());
    int offset = kCell;
    // The offset carries over from one source to the next, so the Int slot lies at kCell and the
    // Boolean slot at kCell + 16.
    for (TestComponent* source : {&ints, &booleans}) {
        source->m_outputs[0]->R2L_AllocateOffsets(1, &offset);
        source->m_outputs[0]->R2L_InitDataAt(1, &process, 2);
    }
    EXPECT_EQ(LaneOf(process, kCell, 2), -3.0f);
    EXPECT_EQ(LaneOf(process, kCell + 16, 2), 1.0f);
}

// Once wave 5 has put the output on the list, a second call adds no duplicate, and binding lane 0
// under the same id does nothing. Lane 1 is bound all the same: the other lanes skip the wave
// check, which is what lets one wave bind lanes 0 to 3 in turn.
TEST_F(OutputValueSlotTest, InitialisationListAndLanesShareTheLastWave)
{
    OutputConnector& output = *Source(kKindFloat).m_outputs[0];
    CSoundProcess process(&m_schematic.Synth());
    BindingContext context;
    output.R2L_InitData(5, &context);
    output.R2L_InitData(5, &context);
    EXPECT_EQ(context.m_dataOutputs, std::vector<OutputConnector*>({&output}));
    output.R2L_InitDataAt(5, &process, 0);
    EXPECT_EQ(output.m_pValueSlot->m_bindings.size(), 0u);
    output.R2L_InitDataAt(5, &process, 1);
    EXPECT_EQ(output.m_pValueSlot->m_bindings.size(), 1u);
}

TEST_F(OutputValueSlotTest, ATriggerWritesTheNewValueIntoEveryProcessUnlessValuesAreHeld)
{
    TestComponent& source = Source(kKindFloat);
    source.m_floats[0] = 0.25f;
    OutputConnector& output = *source.m_outputs[0];
    CSoundProcess first(&m_schematic.Synth()), second(&m_schematic.Synth());
    int offset = kCell;
    output.R2L_AllocateOffsets(1, &offset);
    output.R2L_InitDataAt(1, &first, 0);
    output.R2L_InitDataAt(2, &second, 3);
    source.m_floats[0] = 0.75f;
    // While values are held a trigger leaves the stored lane alone, so it still reads 0.25
    // although the source already answers 0.75. The next trigger after the hold writes the new
    // value into both processes.
    m_schematic.Synth().m_valueWriteHold = true;
    output.L2R_TriggerId(3);
    EXPECT_EQ(LaneOf(first, kCell, 0), 0.25f);
    m_schematic.Synth().m_valueWriteHold = false;
    output.L2R_TriggerId(4);
    EXPECT_EQ(LaneOf(first, kCell, 0), 0.75f);
    EXPECT_EQ(LaneOf(second, kCell, 3), 0.75f);
}

// A String output keeps no slot of its own. Reserving, initialising and asking for the offset all
// go to the owner, so the output's slot pointer stays null and its debug text empty.
TEST_F(OutputValueSlotTest, OtherKindsHandTheRequestsToTheirOwner)
{
    ComponentTypeRecord* record = m_schematic.Record(500, {}, {{kKindString}});
    StreamSource& owner = m_schematic.Emplace<StreamSource>(record);
    OutputConnector& output = *owner.m_outputs[0];
    CSoundProcess process(&m_schematic.Synth());
    int offset = kCell;
    output.R2L_AllocateOffsets(1, &offset);
    output.R2L_InitData(1, nullptr);
    output.R2L_InitDataAt(1, &process, 2);
    EXPECT_EQ(owner.m_offsets[0], kCell);
    EXPECT_EQ(output.R2L_GetOffset(), kCell);
    EXPECT_EQ(owner.m_initDataCalls, 1);
    EXPECT_EQ(owner.m_initLanes, std::vector<int>({2}));
    EXPECT_EQ(output.m_pValueSlot, nullptr);
    EXPECT_EQ(output.DebugText(), "");
}

TEST_F(OutputValueSlotTest, AProcessThatGoesAwayTakesItsBindingsAlong)
{
    TestComponent& source = Source(kKindFloat);
    OutputConnector& output = *source.m_outputs[0];
    CSoundProcess staying(&m_schematic.Synth());
    auto* leaving = new CSoundProcess(&m_schematic.Synth());
    int offset = kCell;
    output.R2L_AllocateOffsets(1, &offset);
    output.R2L_InitDataAt(1, &staying, 0);
    output.R2L_InitDataAt(1, leaving, 1);
    output.R2L_InitDataAt(2, leaving, 2);
    leaving->Detach(nullptr);
    // Of the three bindings, the two for lanes 1 and 2 belonged to the detached process, so one
    // remains.
    ASSERT_EQ(output.m_pValueSlot->m_bindings.size(), 1u);
    EXPECT_EQ(output.m_pValueSlot->m_bindings[0]->m_pProcess, &staying);
    // A process deleted without detaching lets go as well.
    auto* deleted = new CSoundProcess(&m_schematic.Synth());
    // Lane 0 needs a wave id not used before; with an old one the binding would be skipped and the
    // check after the delete would prove nothing.
    output.R2L_InitDataAt(3, deleted, 0);
    delete deleted;
    EXPECT_EQ(output.m_pValueSlot->m_bindings.size(), 1u);
    // A trigger now walks the remaining bindings, so one left over from either lost process would
    // make it write into a block that is no longer there.
    source.m_floats[0] = 2.0f;
    output.L2R_TriggerId(4);
    EXPECT_EQ(LaneOf(staying, kCell, 0), 2.0f);
}

TEST_F(OutputValueSlotTest, AnOutputThatGoesAwayLeavesTheProcessesListeners)
{
    CSoundProcess process(&m_schematic.Synth());
    TestComponent& source = Source(kKindFloat);
    int offset = kCell;
    source.m_outputs[0]->R2L_AllocateOffsets(1, &offset);
    source.m_outputs[0]->R2L_InitDataAt(1, &process, 0);
    EXPECT_EQ(process.GetListeners().size(), 1u);
    // Taking the component out hands over its ownership, and the reset destroys it together with
    // its output. The process must have dropped its pointer to that output by then.
    m_schematic.Container().RemoveComponent(&source).reset();
    EXPECT_TRUE(process.GetListeners().empty());
}

TEST_F(OutputValueSlotTest, DebugTextListsTheBindings)
{
    TestComponent& source = Source(kKindFloat);
    source.m_floats[0] = 1.5f;
    OutputConnector& output = *source.m_outputs[0];
    EXPECT_EQ(output.DebugText(), "");
    CSoundProcess process(&m_schematic.Synth());
    int offset = kCell;
    output.R2L_AllocateOffsets(1, &offset);
    output.R2L_InitDataAt(1, &process, 0);
    output.R2L_InitDataAt(1, &process, 1);
    // The text gives each lane's address as a decimal number, so the expected string has to be
    // built from the block of this run.
    const auto address = [&](int lane) {
        return std::to_string(reinterpret_cast<std::intptr_t>(process.GetDataBlock() + kCell + 4 * lane));
    };
    EXPECT_EQ(output.DebugText(), "**** Output ****\r\nn=2\r\n*(" + address(0) + ")=1.500000\r\n*(" + address(1) +
                                      ")=1.500000\r\n");
}

TEST_F(OutputValueSlotTest, CompiledCodeReadsDataValuesAndSeesTriggeredChangesWithoutARecompile)
{
    // Two Float outputs feed one Mono input: the input sums their slots in stage 1.
    TestComponent& consumer = m_schematic.Add({kKindMono}, {});
    TestComponent& a = Source(kKindFloat);
    TestComponent& b = Source(kKindFloat);
    m_schematic.Link(a, 0, consumer, 0);
    m_schematic.Link(b, 0, consumer, 0);
    a.m_floats[0] = 1.0f;
    b.m_floats[0] = 0.5f;
    InputConnector& input = *consumer.m_inputs[0];
    CSoundProcess process(&m_schematic.Synth());
    int offset = kCell;
    // Reserving through the input also reserves for the linked outputs: the sum goes to kCell, a's
    // slot is at kCell + 16 and b's at kCell + 32, as the expected bytes below show.
    input.R2L_AllocateOffsets(1, &offset);
    Bytes code(64);
    int position = 0;
    CCompileTarget target(process.GetDataBlock(), static_cast<int>(code.size()));
    input.R2L_Compile(1, &target, 1, code.data(), &position);
    // The buffer starts larger than needed, and the position left by the compile step is the
    // length actually written.
    code.resize(static_cast<std::size_t>(position));
    EXPECT_EQ(code, SummingBytes({kCell + 16, kCell + 32}, kCell));
    for (int lane = 0; lane < 4; ++lane)
        input.R2L_InitDataAt(1, &process, lane);

    CodeRunner runner;
    runner.RunFramed(code, 0, process.GetDataBlock());
    // 1.0 from a plus 0.5 from b.
    EXPECT_EQ(LaneOf(process, kCell, 3), 1.5f);
    b.m_floats[0] = 4.0f;
    // The trigger rewrites b's slot in the data block, and the same code bytes then sum 1.0 and
    // 4.0 to 5.0 in the four lanes.
    b.m_outputs[0]->L2R_TriggerId(2);
    runner.RunFramed(code, 1, process.GetDataBlock());
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(LaneOf(process, kCell, lane), 5.0f);
}

} // namespace
