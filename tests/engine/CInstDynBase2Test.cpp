// The stream component base: data-block layout, stage code, lane initialisation, the binding walk and the graph
// walks, checked on small graphs of test components.
#include "assembler/CAssCode.h"
#include "assembler/CCode.h"
#include "engine/BindingContext.h"
#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "registry/ConnectionKind.h"
#include "support/QuietMessages.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace korvane {
namespace {

using test::FramesTestComponent;
using test::StreamTestComponent;

// Layouts start here. Smaller offsets belong to the reserved head of the block, whose cell at
// offset 0 is the zero cell that unlinked inputs read.
constexpr int kFirst = CSoundProcess::kFirstCellOffset;

// The walks under test take an id and skip a component that has already seen it, so the tests
// choose their ids with care: a new id starts a new pass, a repeated one checks the guard.
class StreamBaseTest : public ::testing::Test {
protected:
    ComponentTypeRecord* Pins(int inputs, int outputs, int kind = kKindMono)
    {
        return m_schematic.Record(500, std::vector<test::PinSpec>(inputs, {kind}),
                                  std::vector<test::PinSpec>(outputs, {kind}));
    }
    StreamTestComponent& Stream(int inputs, int outputs, const std::string& text)
    {
        return m_schematic.Emplace<StreamTestComponent>(Pins(inputs, outputs), text);
    }
    std::int32_t VarOffset(CInstDynBase2& component, const std::string& name)
    {
        // A missing variable answers -12345 rather than 0, because 0 is a valid offset: that of
        // the zero cell.
        const CVar* var = component.m_pCode->FindVar(name);
        return var ? var->GetDataOffset() : -12345;
    }
    // Lays out the graph behind the component from the first free offset; answers the size.
    int Layout(CInstDynBase2& root, int id)
    {
        int size = kFirst;
        root.R2L_AllocateOffsets(id, &size, 0);
        return size;
    }

    test::SchematicBuilder m_schematic;
};

// The layout of a component reserves its own outputs, then walks upstream, then places its own
// variables. Each cell takes 16 bytes, so the order here is gain's out0, source's out0, source's k
// at +32 and gain's g at +48, 64 bytes in all. An input takes no cell and is bound to its source's
// output.
TEST_F(StreamBaseTest, OwnOutputsComeBeforeUpstreamCellsAndVariablesAfter)
{
    auto& source = Stream(0, 1, "float k=3.0; movaps xmm0,k; movaps out0,xmm0;");
    auto& gain = Stream(1, 1, "float g=2.0; movaps xmm0,in0; mulps xmm0,g; movaps out0,xmm0;");
    m_schematic.Link(source, 0, gain, 0);

    EXPECT_EQ(kFirst + 64, Layout(gain, 7));
    EXPECT_EQ(kFirst, gain.R2L_GetOffset(0));
    EXPECT_EQ(kFirst, VarOffset(gain, "out0"));
    EXPECT_EQ(kFirst + 16, source.R2L_GetOffset(0));
    EXPECT_EQ(kFirst + 32, VarOffset(source, "k"));
    EXPECT_EQ(kFirst + 48, VarOffset(gain, "g"));
    // The input reads its source's output cell.
    EXPECT_EQ(kFirst + 16, VarOffset(gain, "in0"));
}

TEST_F(StreamBaseTest, AnUnlinkedInputReadsTheZeroCell)
{
    auto& gain = Stream(2, 1, "movaps xmm0,in0; addps xmm0,in1; movaps out0,xmm0;");
    Layout(gain, 1);
    EXPECT_EQ(0, VarOffset(gain, "in0"));
    EXPECT_EQ(0, VarOffset(gain, "in1"));
}

TEST_F(StreamBaseTest, OnlyExactPinNamesAreBoundToPins)
{
    // Names that begin like pin names but name no pin of this component are variables with cells of their own.
    auto& c = Stream(1, 1,
                     "float index=1.0; float output2=2.0; float in5=3.0; float out1=4.0; float inc=5.0; "
                     "float outer=6.0; movaps xmm0,in0; addps xmm0,index; addps xmm0,output2; addps xmm0,in5; "
                     "addps xmm0,out1; addps xmm0,inc; addps xmm0,outer; movaps out0,xmm0;");
    // One output cell and six variable cells are expected. A name wrongly taken for a pin would
    // get no cell, and the size would come out smaller.
    const int size = Layout(c, 1);
    EXPECT_EQ(kFirst + 16 + 6 * 16, size);
    std::set<std::int32_t> cells;
    for (const char* name : {"index", "output2", "in5", "out1", "inc", "outer"}) {
        SCOPED_TRACE(name);
        const std::int32_t offset = VarOffset(c, name);
        EXPECT_GE(offset, kFirst + 16);
        EXPECT_LT(offset, size);
        cells.insert(offset);
    }
    // The set drops duplicates, so six entries mean that no two variables share a cell.
    EXPECT_EQ(6u, cells.size());
    EXPECT_EQ(kFirst, VarOffset(c, "out0"));
    EXPECT_EQ(0, VarOffset(c, "in0"));

    // Their initial values go into their own cells; the zero cell stays zero.
    CSoundProcess process(&m_schematic.Synth(), size);
    for (int lane = 0; lane < 4; ++lane)
        c.R2L_InitDataAt(1, &process, lane, 0);
    const std::uint8_t* block = process.GetDataBlock();
    // A variable wrongly bound to offset 0 would write its initial value here, and every unlinked
    // input would then read that value instead of silence.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, block[i]);
    float value = 0.0f;
    // Adding 12 bytes selects lane 3, the last lane of the cell, so this also shows that the
    // initialisation got that far.
    std::memcpy(&value, block + VarOffset(c, "outer") + 12, 4);
    EXPECT_EQ(6.0f, value);
}

// The source is reached through both left and right. Laying it out twice would move its cells
// after left had been bound to them, and compiling it twice would run its code twice per sample.
TEST_F(StreamBaseTest, AComponentReachedTwiceIsLaidOutAndCompiledOnce)
{
    auto& source = Stream(0, 1, "float k=1.0; movaps xmm0,k; movaps out0,xmm0;");
    auto& left = Stream(1, 1, "movaps xmm0,in0; movaps out0,xmm0;");
    auto& right = Stream(1, 1, "movaps xmm0,in0; movaps out0,xmm0;");
    auto& sum = Stream(2, 1, "movaps xmm0,in0; addps xmm0,in1; movaps out0,xmm0;");
    m_schematic.Link(source, 0, left, 0);
    m_schematic.Link(source, 0, right, 0);
    m_schematic.Link(left, 0, sum, 0);
    m_schematic.Link(right, 0, sum, 1);

    Layout(sum, 3);
    EXPECT_EQ(1, source.m_layouts);
    std::vector<std::uint8_t> buffer(1000);
    CCompileTarget target(nullptr, 1000);
    // All four stages use id 3, the id the layout has already used. The guard for compiling is
    // thus separate from that of the layout and tells stages apart; otherwise only the first stage
    // would be emitted.
    for (int stage = 0; stage < 4; ++stage) {
        int position = 0;
        sum.R2L_Compile(3, &target, stage, buffer.data(), &position, 0);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), source.m_compiledStages);
    // The sources' code comes first, so the first bytes of stage 1 are the source's own.
    int position = 0;
    // Id 4 starts a new pass, since id 3 has already been used up for stage 1.
    sum.R2L_Compile(4, &target, 1, buffer.data(), &position, 0);
    const CCode& code = *source.m_pCode;
    ASSERT_GT(code.GetStageLength(1), 0);
    EXPECT_EQ(0, std::memcmp(buffer.data(), code.GetStageCode(1), static_cast<std::size_t>(code.GetStageLength(1))));
    EXPECT_EQ(source.m_pCode->GetStageLength(1) + left.m_pCode->GetStageLength(1) +
                  right.m_pCode->GetStageLength(1) + sum.m_pCode->GetStageLength(1),
              position);
}

// Compiling b goes upstream to a and from there back to b, which has already seen id 2 and adds
// nothing. The recursion ends there, and each component's code is counted once.
TEST_F(StreamBaseTest, AFeedbackLoopStopsWhereItStarted)
{
    auto& a = Stream(1, 1, "movaps xmm0,in0; movaps out0,xmm0;");
    auto& b = Stream(1, 1, "movaps xmm0,in0; movaps out0,xmm0;");
    m_schematic.Link(a, 0, b, 0);
    m_schematic.Link(b, 0, a, 0);
    std::vector<std::uint8_t> buffer(1000);
    CCompileTarget target(nullptr, 1000);
    int position = 0;
    b.R2L_Compile(2, &target, 1, buffer.data(), &position, 0);
    EXPECT_EQ(a.m_pCode->GetStageLength(1) + b.m_pCode->GetStageLength(1), position);
}

TEST_F(StreamBaseTest, StageCodeThatDoesNotFitIsRefused)
{
    auto& c = Stream(0, 1, "float k=1.0; movaps xmm0,k; movaps out0,xmm0;");
    const int length = c.m_pCode->GetStageLength(1);
    // The buffer has room for the whole stage while the target is told one byte less. A write that
    // ignores the limit therefore stays within the vector and is seen as a changed 0xAA.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length), 0xAA);
    CCompileTarget target(nullptr, length - 1);
    int position = 0;
    c.R2L_Compile(1, &target, 1, buffer.data(), &position, 0);
    EXPECT_TRUE(target.HasOverflowed());
    // The position must not move on refusal; nothing is emitted in part.
    EXPECT_EQ(0, position);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xAA; }));
}

TEST_F(StreamBaseTest, GetOffsetPastTheOutputsShowsTheCaption)
{
    test::QuietMessages quiet;
    auto& c = Stream(0, 1, "movaps out0,xmm0;");
    c.SetCaption("Osc");
    Layout(c, 1);
    // The component has one output, so index 1 is out of range. The answer is then 0, the zero
    // cell, together with a message that names the component by its caption.
    EXPECT_EQ(0, c.R2L_GetOffset(1));
    EXPECT_EQ(std::vector<std::string>{"CInstDynBase2::R2L_GetOffset> error: outIndex>=m_outOffsets.GetSize()\r\n"
                                       "caption=Osc"},
              test::TakeMessageTexts());
    // Only the low 16 bits name the connector.
    EXPECT_EQ(kFirst, c.R2L_GetOffset(0x70000));
}

// The first instance assembles its text and fills the class cell. The second takes its code from
// there and ignores its own text: w does not exist and v is 1.0, not 2.0. It still receives an
// object of its own, with itself as the owner, so the two instances can be bound to different
// offsets.
TEST_F(StreamBaseTest, SharedCodeComesFromTheFirstInstance)
{
    std::unique_ptr<CCode> classCell;
    auto& first = Stream(0, 1, "float v=1.0; movaps xmm0,v; movaps out0,xmm0;");
    auto& second = Stream(0, 1, "float v=2.0; float w=3.0; movaps xmm0,w; movaps out0,xmm0;");
    first.AssembleShared(classCell);
    second.AssembleShared(classCell);
    ASSERT_TRUE(classCell);
    ASSERT_NE(classCell.get(), second.m_pCode.get());
    EXPECT_EQ(&second, second.m_pCode->GetOwner());
    EXPECT_EQ(nullptr, second.m_pCode->FindVar("w"));
    EXPECT_EQ(1.0f, static_cast<CFloatVar*>(second.m_pCode->FindVar("v"))->GetValue());
    // The class's object is sized exactly; each instance's own code has room beyond it.
    EXPECT_EQ(classCell->GetStageLength(1), classCell->GetStageCapacity(1));
    // Code built for an instance has a capacity 20 bytes above its length, while the shared object
    // has none to spare.
    EXPECT_EQ(first.BuildCode(first.m_text)->GetStageCapacity(1), classCell->GetStageLength(1) + 20);
}

TEST_F(StreamBaseTest, LaneInitialisationWritesEveryLaneOnce)
{
    auto& c = Stream(1, 1, "float k=2.5; int n=7; movaps xmm0,k; movaps out0,xmm0;");
    const int size = Layout(c, 5);
    CSoundProcess process(&m_schematic.Synth(), size);
    for (int lane = 0; lane < 4; ++lane)
        c.R2L_InitDataAt(5, &process, lane, 0);
    // A second write would not show in the data, as the values are the same; the recorded lanes
    // reveal it.
    c.R2L_InitDataAt(5, &process, 3, 0); // the same pass and lane again does nothing
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), c.m_initLanes);
    const std::uint8_t* block = process.GetDataBlock();
    // Both the float and the integer initial value must be repeated in each lane, 4 bytes apart.
    for (int lane = 0; lane < 4; ++lane) {
        float k = 0.0f;
        std::int32_t n = 0;
        std::memcpy(&k, block + VarOffset(c, "k") + 4 * lane, 4);
        std::memcpy(&n, block + VarOffset(c, "n") + 4 * lane, 4);
        EXPECT_EQ(2.5f, k);
        EXPECT_EQ(7, n);
    }
}

// The walk goes upstream first, so the source's k and out0 come before this component's g and
// out0, and in0 is left out. The second call with id 9 must add nothing, or the list would hold
// every name twice.
TEST_F(StreamBaseTest, TheBindingWalkListsEveryVariableButTheInputs)
{
    auto& source = Stream(0, 1, "float k=1.0; movaps xmm0,k; movaps out0,xmm0;");
    auto& c = Stream(1, 1, "float g=2.0; movaps xmm0,in0; mulps xmm0,g; movaps out0,xmm0;");
    m_schematic.Link(source, 0, c, 0);
    BindingContext context;
    c.R2L_InitData(9, &context, 0);
    c.R2L_InitData(9, &context, 0);
    std::vector<std::string> names;
    for (const CVar* var : context.m_variables)
        names.push_back(var->GetName());
    EXPECT_EQ((std::vector<std::string>{"k", "out0", "g", "out0"}), names);
}

// A frame output takes a whole kFrameCellSize instead of 16 bytes. The two frame cells come first
// and the 16 bytes of state follow them.
TEST_F(StreamBaseTest, FrameCellsGetTheFirstLanePointerOnly)
{
    auto& frames = m_schematic.Emplace<FramesTestComponent>(Pins(0, 2, kKindFrame));
    int size = kFirst;
    frames.R2L_AllocateOffsets(4, &size, 0);
    EXPECT_EQ(kFirst + 2 * CFramesBase::kFrameCellSize + 16, size);
    EXPECT_EQ(kFirst + 2 * CFramesBase::kFrameCellSize, frames.m_stateOffset);
    EXPECT_EQ(kFirst + CFramesBase::kFrameCellSize, frames.R2L_GetOffset(1));

    CSoundProcess process(&m_schematic.Synth(), size);
    for (int lane = 0; lane < 4; ++lane)
        frames.R2L_InitDataAt(4, &process, lane, 0);
    // The loop asks for four lanes, but the component's own initialisation runs for lane 0 alone.
    EXPECT_EQ(std::vector<int>{0}, frames.m_initLanes);
    for (int output = 0; output < 2; ++output) {
        std::uint8_t* cell = process.GetDataBlock() + frames.R2L_GetOffset(output);
        std::uint8_t* pointers[4];
        // The head of a frame cell is read as four pointers of 4 bytes, which relies on a 32-bit
        // build. The first one points just past this head, at cell + 16, where the frame data
        // begins; the others stay null.
        std::memcpy(pointers, cell, 16);
        EXPECT_EQ(cell + 16, pointers[0]);
        EXPECT_EQ(nullptr, pointers[1]);
        EXPECT_EQ(nullptr, pointers[3]);
    }
}

// The direction of the first call decides the order: the downstream walk lists rootDown first, the
// upstream walk rootUp. Each still finds the roots on both sides.
TEST_F(StreamBaseTest, CompileRootsAreFoundUpstreamAndDownstream)
{
    auto& rootUp = m_schematic.Add({}, {kKindMono});
    auto& a = Stream(1, 1, "movaps xmm0,in0; movaps out0,xmm0;");
    auto& b = Stream(1, 1, "movaps xmm0,in0; movaps out0,xmm0;");
    auto& rootDown = m_schematic.Add({kKindMono}, {});
    m_schematic.Link(rootUp, 0, a, 0);
    m_schematic.Link(a, 0, b, 0);
    m_schematic.Link(b, 0, rootDown, 0);

    ComponentList list;
    a.L2R_GetCompileInsts(11, &list, 0);
    EXPECT_EQ((ComponentList{&rootDown, &rootUp}), list);
    list.clear();
    a.R2L_GetCompileInsts(11, &list, 0);
    // The id 11 was used up by the walk in the other direction, so the list stays empty. A caller
    // that wants a fresh answer needs a new id, as with 12 below.
    EXPECT_TRUE(list.empty()); // one guard for both directions
    b.R2L_GetCompileInsts(12, &list, 0);
    EXPECT_EQ((ComponentList{&rootUp, &rootDown}), list);
}

TEST_F(StreamBaseTest, RunningIsAskedDownstreamOncePerId)
{
    auto& a = Stream(0, 1, "movaps out0,xmm0;");
    auto& idle = m_schematic.Add({kKindMono}, {});
    auto& running = m_schematic.Add({kKindMono}, {});
    running.m_running = true;
    m_schematic.Link(a, 0, idle, 0);
    EXPECT_FALSE(a.L2R_AmIRunning(1, 0));
    m_schematic.Link(a, 0, running, 0);
    EXPECT_TRUE(a.L2R_AmIRunning(2, 0));
    // A repeated id answers false even though a running component is linked. False can therefore
    // mean already asked, and only the first answer for an id counts.
    EXPECT_FALSE(a.L2R_AmIRunning(2, 0));
}

TEST_F(StreamBaseTest, OffsetChangeRebindsTheInputWithoutARecompile)
{
    auto& first = Stream(0, 1, "movaps out0,xmm0;");
    auto& second = Stream(0, 1, "movaps out0,xmm0;");
    auto& c = Stream(1, 1, "movaps xmm0,in0; movaps out0,xmm0;");
    CLink* link = m_schematic.Link(first, 0, c, 0);
    Layout(c, 1);
    // The second source is laid out by hand from 9000, far from the first one's cells, so the
    // offset found in the input tells which source it is bound to.
    int size = 9000;
    second.R2L_AllocateOffsets(1, &size, 0);
    EXPECT_EQ(first.R2L_GetOffset(0), VarOffset(c, "in0"));
    c.m_inputs[0]->RemoveLink(link);
    link->RemoveEverywhere();
    m_schematic.Link(second, 0, c, 0);
    // Relinking alone is followed by this notification, which makes the component look up its
    // source's offset again. Id 2 is new; no layout or compile of c runs in between.
    c.L2R_OffsetChange(2, 0);
    EXPECT_EQ(9000, VarOffset(c, "in0"));
}

// A hosted plug-in stand-in: lists itself, once per walk.
class HostedPluginStub : public StreamTestComponent {
public:
    using StreamTestComponent::StreamTestComponent;
    void R2L_GetHostedPlugins(int wave, ComponentList* list, int connector) override
    {
        // This check has to come before the base call: the stub never stores the wave itself, so
        // it relies on the base walk to record it. Checked afterwards, the stub would always find
        // the wave already seen and never list itself.
        if (wave == m_vstCollectId)
            return;
        StreamTestComponent::R2L_GetHostedPlugins(wave, list, connector);
        // Adding itself after the upstream walk puts its sources ahead of it in the list.
        list->push_back(this);
    }
};

// The inner stub feeds both inputs of the outer one and is reached twice, but must be listed once.
// The end component is an ordinary stream component: it passes the walk on and does not appear in
// the list.
TEST_F(StreamBaseTest, HostedPluginsAreListedSourcesFirst)
{
    auto& inner = m_schematic.Emplace<HostedPluginStub>(Pins(0, 1), "movaps out0,xmm0;");
    auto& outer = m_schematic.Emplace<HostedPluginStub>(Pins(2, 1), "movaps out0,xmm0;");
    auto& end = Stream(1, 1, "movaps out0,xmm0;");
    m_schematic.Link(inner, 0, outer, 0);
    m_schematic.Link(inner, 0, outer, 1);
    m_schematic.Link(outer, 0, end, 0);
    ComponentList list;
    end.R2L_GetHostedPlugins(3, &list, 0);
    EXPECT_EQ((ComponentList{&inner, &outer}), list);
}

} // namespace
} // namespace korvane
