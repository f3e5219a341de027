// The module's boundary: pulls and pushes cross nested modules through their inner input and output components,
// the boundary rule for indices, and the passes over a module's contents.
#include "drawing/DrawContext.h"
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kFloatIn = 3;
constexpr int kFloatOut = 5;
constexpr int kTriggerIn = 112;
constexpr int kTriggerOut = 113;

// source S -> module M [ in -> module N [ in -> out ] -> out ] -> consumer C, once for Float and once for Trigger.
class NestedModulesTest : public ::testing::Test {
protected:
    // The initialisers run in the order the members are declared: the builder must exist before
    // anything is added to it, and the outer module before the inner one that names it as parent.
    NestedModulesTest()
        : m_source(m_schematic.Add({}, {kKindFloat, kKindTrigger})),
          m_consumer(m_schematic.Add({kKindFloat, kKindTrigger}, {})), m_outer(m_schematic.AddModule(10, 10)),
          m_inner(m_schematic.AddModule(10, 10, &m_outer))
    {
        for (int pin = 0; pin < 2; ++pin) {
            const int inType = pin == 0 ? kFloatIn : kTriggerIn;
            const int outType = pin == 0 ? kFloatOut : kTriggerOut;
            // In both modules pin 0 is created first and at 2, pin 1 second and at 4. The links
            // below count on connector number pin belonging to the pair of that pin.
            CInstCustom& outerIn = m_schematic.Create(inType, 1, 2 + 2 * pin, &m_outer);
            CInstCustom& outerOut = m_schematic.Create(outType, 30, 2 + 2 * pin, &m_outer);
            CInstCustom& innerIn = m_schematic.Create(inType, 1, 2 + 2 * pin, &m_inner);
            CInstCustom& innerOut = m_schematic.Create(outType, 30, 2 + 2 * pin, &m_inner);
            // Five links per pin. A module's connector takes the link on the outside, its In or
            // Out component the one on the inside.
            m_schematic.Link(m_source, pin, m_outer, pin);
            m_schematic.Link(outerIn, 0, m_inner, pin);
            m_schematic.Link(innerIn, 0, innerOut, 0);
            m_schematic.Link(m_inner, pin, outerOut, 0);
            m_schematic.Link(m_outer, pin, m_consumer, pin);
        }
        m_source.m_floats[0] = 3.5f;
    }

    SchematicBuilder m_schematic;
    TestComponent& m_source;
    TestComponent& m_consumer;
    CInstModule& m_outer;
    CInstModule& m_inner;
};

TEST_F(NestedModulesTest, PullsAndPushesCrossBothBoundaries)
{
    // The request runs right to left through both modules until the source answers 3.5, under a
    // new id so that it counts as a new wave.
    EXPECT_FLOAT_EQ(m_consumer.m_inputs[0]->R2L_GetFloat(m_schematic.Synth().NewUniqueId()), 3.5f);

    // The trigger runs the other way. Wave 77 must arrive unchanged, and on connector 1, which
    // shows that the two pins do not cross.
    m_source.m_outputs[1]->L2R_TriggerId(77);
    ASSERT_EQ(m_consumer.Count("L2R_TriggerId"), 1);
    EXPECT_EQ(m_consumer.m_received.back().wave, 77);
    EXPECT_EQ(m_consumer.m_received.back().connector, 1);
}

TEST_F(NestedModulesTest, OuterIndicesAtOrBeyondTheCountAnswerEmptyWithoutReachingInside)
{
    const int pullsBefore = m_source.m_stringPulls;
    // With two inputs and two outputs, 2 is the first index past the end. What counts as empty
    // depends on the call: 0, an empty string, or -1 for the cursor.
    EXPECT_EQ(m_outer.R2L_GetFloat(1, 5), 0.0f);
    EXPECT_EQ(m_outer.R2L_GetString(2, 2, nullptr), "");
    EXPECT_EQ(m_outer.L2R_GetMouseCursor(3, 9, 0.0f, 0.0f), -1);
    m_outer.L2R_TriggerId(4, 2);
    EXPECT_EQ(m_consumer.Count("L2R_TriggerId"), 0);
    EXPECT_EQ(m_source.m_stringPulls, pullsBefore);
    // An allocation would move the offset on through the pointer; 4160 comes back unchanged
    // because nothing is laid out for index 2.
    int offset = 4160;
    m_outer.R2L_AllocateOffsets(6, &offset, 2);
    EXPECT_EQ(offset, 4160);
    EXPECT_EQ(m_outer.R2L_GetOffset(7), 0);
    // Only the low 16 bits count: 0x10000 is outer output 0.
    EXPECT_FLOAT_EQ(m_outer.R2L_GetFloat(5, 0x10000), 3.5f);
}

TEST_F(NestedModulesTest, NegativeIndicesFaultExceptForTheStringPulls)
{
    // The low 16 bits are read as a signed number, so 0xFFFF means -1 and faults, where a large
    // positive index would answer empty.
    EXPECT_THROW(m_outer.R2L_GetFloat(1, 0xFFFF), CInvalidArgException);
    EXPECT_THROW(m_outer.L2R_TriggerId(1, -1), CInvalidArgException);
    EXPECT_EQ(m_outer.R2L_GetString(1, -1, nullptr), "");
}

TEST_F(NestedModulesTest, ConnectorQueriesAskTheInnerComponents)
{
    // The typed pairs were never given a kind: their Fixed bit is clear, so they count as generic.
    EXPECT_TRUE(m_outer.IsInputTemplate(0));
    EXPECT_TRUE(m_outer.IsOutputTemplate(1));
    EXPECT_FALSE(m_outer.IsInputTemplate(2));
    EXPECT_FALSE(m_outer.IsOutputStream(-1));
    // Changing the kind on the inner In component alone changes what the module answers: input 0
    // becomes a stream and stops counting as generic.
    m_outer.GetInnerInput(0)->SetOutputType(0, kKindStream);
    EXPECT_TRUE(m_outer.IsInputStream(0));
    EXPECT_FALSE(m_outer.IsInputTemplate(0));
}

TEST_F(NestedModulesTest, CompileCollectionReachesTheInsideOncePerWave)
{
    TestComponent& producer = m_schematic.PlaceIn(m_outer, m_schematic.Record(500, {}, {{kKindMono}}));
    CInstCustom& monoOut = m_schematic.Create(76, 40, 2, &m_outer);
    CLink* link = m_schematic.Link(producer, 0, monoOut, 0);
    // The fixture's outputs are 0 and 1 and the new Mono Out comes last, so the index is 2.
    const int index = m_outer.GetOutputCount() - 1;

    ComponentList list;
    m_outer.R2L_GetCompileInsts(40, &list, index);
    link->m_lastL2RId = -1; // the link's own once-per-wave guard must not be what stops the second request
    // Wave 40 again: with the link's guard reset, the module itself has to stop the request, so
    // the producer's count stays at 1. Wave 41 is new and passes.
    m_outer.R2L_GetCompileInsts(40, &list, index);
    EXPECT_EQ(producer.Count("R2L_GetCompileInsts"), 1);
    m_outer.R2L_GetCompileInsts(41, &list, index);
    EXPECT_EQ(producer.Count("R2L_GetCompileInsts"), 2);
    EXPECT_TRUE(m_outer.IsVoiceSection(41));
}

// Records the drawing context's variable offset at the moment a draw arrives.
class DrawProbe : public TestComponent {
public:
    using TestComponent::TestComponent;
    // Draws are counted with or without a context, offsets noted only with one. The offset is
    // copied at once because the module restores the context after the inside has drawn.
    void L2R_Draw(int, graphics::Graphics*, float, float, float, int, void* context, graphics::RectF*) override
    {
        ++m_draws;
        if (context)
            m_offsets.push_back(static_cast<DrawContext*>(context)->m_varOffset);
    }
    int m_draws = 0;
    std::vector<int> m_offsets;
};

TEST(CInstModuleDrawTest, DrawRaisesTheVariableOffsetOnlyWhileTheInsideDraws)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    CInstCustom& viewIn = schematic.Create(60, 1, 2, &module);
    // The container takes ownership of the probe, so the reference is taken before the move leaves
    // the pointer empty.
    auto probe = std::make_unique<DrawProbe>(&schematic.Synth(), &module, schematic.Record(500, {{kKindView}}, {}));
    DrawProbe& placed = *probe;
    module.GetContainer()->AddComponent(std::move(probe));
    schematic.Link(viewIn, 0, placed, 0);
    // The base 12 is added to the 5 already in the context: the inside sees 17, and the caller
    // finds 5 again afterwards.
    module.SetVarBase(12);

    DrawContext context;
    context.m_varOffset = 5;
    module.L2R_Draw(1, nullptr, 0.0f, 0.0f, 8.0f, 0, &context, nullptr);
    ASSERT_EQ(placed.m_offsets.size(), 1u);
    EXPECT_EQ(placed.m_offsets[0], 17);
    EXPECT_EQ(context.m_varOffset, 5);
    // Without a context the draw passes unchanged.
    module.L2R_Draw(2, nullptr, 0.0f, 0.0f, 8.0f, 0, nullptr, nullptr);
    EXPECT_EQ(placed.m_draws, 2);
}

// A component that takes part in the variable numbering with one variable.
class OneVariable : public TestComponent {
public:
    using TestComponent::TestComponent;
    // With one variable per component, a base equals the number of variables placed before it in
    // the same module.
    int GetVarCount() override { return 1; }
    void SetVarBase(int base) override { m_base = base; }
    int m_base = -1;
};

TEST(CInstModulePassesTest, VariableNumberingGivesEachComponentTheRunningSum)
{
    SchematicBuilder schematic;
    ComponentTypeRecord* record = schematic.Record(500, {}, {});
    const auto place = [&](CInstModule& module) -> OneVariable& {
        auto component = std::make_unique<OneVariable>(&schematic.Synth(), &module, record);
        OneVariable& placed = *component;
        module.GetContainer()->AddComponent(std::move(component));
        return placed;
    };
    CInstModule& outer = schematic.AddModule();
    OneVariable& first = place(outer);
    CInstModule& inner = schematic.AddModule(0, 0, &outer);
    OneVariable& innerFirst = place(inner);
    OneVariable& innerSecond = place(inner);
    OneVariable& last = place(outer);

    // The order of placing decides: first takes 0, the inner module with its two variables 1, and
    // last 1 + 2 = 3, for a total of 4.
    EXPECT_EQ(outer.GetVarCount(), 4);
    EXPECT_EQ(first.m_base, 0);
    EXPECT_EQ(inner.m_varBase, 1);
    // Bases start again at 0 inside a module because drawing adds the module's own base:
    // innerSecond ends at 1 + 1 = 2 in the outer count.
    EXPECT_EQ(innerFirst.m_base, 0);
    EXPECT_EQ(innerSecond.m_base, 1);
    EXPECT_EQ(inner.m_varCount, 2);
    EXPECT_EQ(last.m_base, 3);
}

TEST(CInstModulePassesTest, InitialiseReachesEveryInnerComponentAndRelinksFixedAudioInputs)
{
    SchematicBuilder schematic;
    TestComponent& source = schematic.Add({}, {kKindPoly});
    CInstModule& module = schematic.AddModule();
    auto* input = static_cast<CInstAllIn*>(&schematic.Create(138, 1, 2, &module));
    TestComponent& inside = schematic.PlaceIn(module, schematic.Record(500, {}, {}));
    schematic.Link(source, 0, module, 0);
    input->SetOutputType(0, kKindPoly);
    module.m_inputs[0]->SetType(kKindPoly);
    // Linking and setting the kinds may already have sent messages to the source; they are dropped
    // so that the count at the end covers the initialise pass alone.
    source.m_received.clear();

    module.InitialiseQuiet();
    EXPECT_EQ(inside.m_initialiseCalls, 1);
    // The module's hold and the component's own.
    EXPECT_EQ(inside.m_redrawHoldDuringInitialise, 2);
    EXPECT_EQ(schematic.Synth().m_redrawHold, 0);
    // The fixed Poly input asks the outside source to take Poly.
    EXPECT_EQ(source.Count("R2L_SetInOutType"), 1);
}

TEST(CInstModuleIdentityTest, NamesSizesAndDeveloperComponent)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    EXPECT_EQ(module.GetDisplayName(), "Module");
    EXPECT_TRUE(module.IsModule());
    EXPECT_TRUE(module.IsResizable());
    EXPECT_EQ(module.GetRefreshLevel(), 3);
    // The position is the level passed in. Levels 2 and 3 both become 3, 4 jumps to 6 and 5 falls
    // to 0.
    const int mapped[] = {1, 2, 3, 3, 6, 0};
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(module.MapRefreshLevel(level), mapped[level]) << level;

    int index = -1;
    // A search that finds nothing still writes the index, here from -1 to 0, so the returned null
    // is what tells a miss.
    EXPECT_EQ(module.FindComponentByType(405, &index), nullptr);
    EXPECT_EQ(index, 0);
    module.SetZoom(0.5f);
    EXPECT_EQ(module.GetZoom(), 1.0f);
    module.SetZoom(1.0f);
    EXPECT_EQ(module.GetZoom(), 1.0f);
}

TEST(CInstModuleSyncTest, CountsCopiesAcrossTheTree)
{
    SchematicBuilder schematic;
    CInstModule& a = schematic.AddModule();
    CInstModule& b = schematic.AddModule();
    CInstModule& c = schematic.AddModule(0, 0, &b);
    a.m_syncId = 3;
    b.m_syncId = 3;
    c.m_syncId = 3;
    // The count includes the module itself and goes down into other modules: a, b, and c inside b
    // make 3.
    EXPECT_EQ(a.CountSyncedCopies(), 3);
    EXPECT_TRUE(a.HasSyncedCopies());
    // Id 0 means not synchronised, so a has no copies, while b and c still share 3.
    a.m_syncId = 0;
    EXPECT_EQ(a.CountSyncedCopies(), 0);
    EXPECT_FALSE(a.HasSyncedCopies());
    // The excluded module's own subtree is not searched: b's only copy lies inside it.
    EXPECT_FALSE(b.HasSyncedCopies());
}

TEST(CInstModuleLinksTest, AddLinkChecksBothConnectors)
{
    SchematicBuilder schematic;
    TestComponent& a = schematic.Add({}, {kKindFloat});
    TestComponent& b = schematic.Add({kKindFloat}, {});
    CInstModule& root = schematic.Root();
    // The last two arguments are the output of a and the input of b. Both components have just
    // connector 0, so this call fails at the start side and the next at the end side.
    root.AddLink(&a, &b, 1, 0);
    root.AddLink(&a, &b, 0, 1);
    EXPECT_EQ(schematic.Container().GetLinkCount(), 0);
    root.AddLink(&a, &b, 0, 0);
    ASSERT_EQ(schematic.Container().GetLinkCount(), 1);
    EXPECT_EQ(b.m_inputs[0]->GetLinkCount(), 1);
}

TEST(CInstModuleShapeTest, MonoOrMidiAndInstrumentShape)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    EXPECT_FALSE(module.HasOnlyMonoOrMidiConnectors());
    schematic.Create(73, 1, 2, &module);  // MIDI In
    schematic.Create(76, 20, 2, &module); // Mono Out
    schematic.Create(76, 20, 4, &module);
    // One MIDI input with two Mono outputs is the instrument shape; the Float input added below
    // breaks both answers.
    EXPECT_TRUE(module.HasOnlyMonoOrMidiConnectors());
    EXPECT_TRUE(module.IsMidiInStereoOut());
    schematic.Create(3, 1, 6, &module); // Float In
    EXPECT_FALSE(module.HasOnlyMonoOrMidiConnectors());
    EXPECT_FALSE(module.IsMidiInStereoOut());
}

TEST(CInstModuleUndoTest, DetachAndAttachTakeTickersAndDetachableSourcesAlong)
{
    class Ticker : public TestComponent {
    public:
        using TestComponent::TestComponent;
        bool IsTicker() override { return true; }
        void DetachLinks() override { ++m_detached; }
        void AttachLinks() override { ++m_attached; }
        void OnRemove() override { ++m_removed; }
        void OnRestore() override { ++m_restored; }
        int m_detached = 0, m_attached = 0, m_removed = 0, m_restored = 0;
    };
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    // The ticker goes one level below the module that is detached, so the calls have to reach
    // through a nested module.
    CInstModule& inner = schematic.AddModule(0, 0, &module);
    auto ticker = std::make_unique<Ticker>(&schematic.Synth(), &inner, schematic.Record(500, {}, {}));
    Ticker& t = *ticker;
    inner.GetContainer()->AddComponent(std::move(ticker));
    TestComponent& outside = schematic.Add({}, {});
    // Both are registered as wireless sources, but only the ticker lies inside the module, so
    // detaching notes a single source.
    schematic.Synth().AddWirelessSource(&outside);
    schematic.Synth().AddWirelessSource(&t);

    module.DetachLinks();
    EXPECT_EQ(t.m_detached, 1);
    EXPECT_EQ(t.m_removed, 1);
    ASSERT_EQ(module.m_detachedSources.size(), 1u);
    // Attaching restores the noted source and empties the list, so nothing is left over for a
    // later detach.
    module.AttachLinks();
    EXPECT_EQ(t.m_attached, 1);
    EXPECT_EQ(t.m_restored, 1);
    EXPECT_TRUE(module.m_detachedSources.empty());
}

} // namespace
