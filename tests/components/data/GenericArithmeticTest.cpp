/*
 * Checks the add, multiply, divide and modulus components in three ways: values pulled as float or
 * integer, arrays kept after a push, and the kinds their connectors take from links. A pull
 * computes float and integer results from the linked sources at once, but an array result exists
 * only after a trigger has built it. Rig links two sources and a sink before it initialises the
 * component. The kind tests build their schematics by hand, since there the links themselves are
 * what matters.
 */
#include "components/data/GenericArithmetic.h"
#include "model/values/ArrayValues.h"
#include "registry/ConnectionKind.h"
#include "runtime/CFloatBuffer.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace korvane;
using namespace korvane::test;

namespace {

struct Rig {
    // Sources and sink are linked before Initialise(), so the component already has its links and
    // their kinds by then.
    Rig(int typeId, int kind0 = kKindFloat, int kind1 = kKindFloat) : component(s.Create(typeId))
    {
        a = &s.Source(component, 0, kind0);
        b = &s.Source(component, 1, kind1);
        sink = &s.Sink(component);
        component.Initialise();
    }
    // The values are set after Initialise(), so a result that matches them was read from the
    // sources at the pull.
    Rig(int typeId, float x, float y) : Rig(typeId)
    {
        a->m_floats[0] = x;
        b->m_floats[0] = y;
    }

    // Must stay declared before component: members are initialised in this order, and the
    // component is created from the schematic.
    DataSchematic s;
    CInstCustom& component;
    TestComponent* a = nullptr;
    TestComponent* b = nullptr;
    TestComponent* sink = nullptr;
};

} // namespace

TEST(GenericArithmeticTest, ValuePulls)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int typeId;
        float a;
        float b;
        float asFloat;
        int asInt;
    };
    // The lowest int, -2^31, which a float holds exactly.
    const float minInt = -2147483648.0f;
    // Integer results drop the fraction toward zero, so -7 / 2 gives -3 and a remainder keeps the
    // sign of the dividend. A zero divisor gives -1, and modulus truncates before it tests, so 0.5
    // counts as zero. 65536 * 65536 is 2^32, whose low 32 bits are 0. The lowest int divided by -1
    // stays the lowest int, and 1e20 is limited to INT_MAX, which leaves 1 modulo 3.
    const Case cases[] = {
        {127, 1.5f, 2.0f, 3.5f, 0}, // Add answers no integer of its own
        {164, 3.0f, 4.0f, 12.0f, 12},
        {164, 65536.0f, 65536.0f, 4294967296.0f, 0},
        {174, 7.0f, 2.0f, 3.5f, 3},
        {174, -7.0f, 2.0f, -3.5f, -3},
        {174, 7.0f, 0.0f, inf, -1},
        {174, minInt, -1.0f, 2147483648.0f, INT_MIN},
        {173, 7.9f, 2.2f, 1.0f, 1},
        {173, -7.0f, 3.0f, -1.0f, -1},
        {173, 7.0f, 0.0f, 0.0f, -1},
        {173, 7.0f, 0.5f, 0.0f, -1}, // the divisor truncates to 0
        {173, minInt, -1.0f, 0.0f, 0},
        {173, 1e20f, 3.0f, static_cast<float>(INT_MAX % 3), INT_MAX % 3},
    };
    for (const Case& c : cases) {
        Rig rig(c.typeId, c.a, c.b);
        SCOPED_TRACE(rig.component.GetDisplayName() + " of " + std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(rig.component.R2L_GetFloat(1, 0), c.asFloat);
        EXPECT_EQ(rig.component.R2L_GetInt(1, 0), c.asInt);
    }
    // Kept out of the table because NaN never compares equal, not even to itself.
    Rig nan(174, 0.0f, 0.0f);
    EXPECT_TRUE(std::isnan(nan.component.R2L_GetFloat(1, 0)));
}

TEST(GenericArithmeticTest, MultiplyScalesAGraphByAFloat)
{
    Rig rig(164, kKindGraph, kKindFloat);
    // Nothing has been pushed yet, so there is no result to offer.
    EXPECT_EQ(rig.component.R2L_GetGraph(1, 0), nullptr);
    CFloatBuffer graph(3);
    graph.GetData()[0] = 1.0f;
    graph.GetData()[1] = -2.0f;
    graph.GetData()[2] = 4.0f;
    rig.a->m_graphs[0] = &graph;
    rig.b->m_floats[0] = 2.5f;
    rig.component.L2R_TriggerId(2, 1); // a push at either input recomputes
    const CFloatBuffer* result = rig.component.R2L_GetGraph(3, 0);
    // Stops the test here, before a null result is read.
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetCount(), 3);
    EXPECT_EQ(result->GetData()[0], 2.5f);
    EXPECT_EQ(result->GetData()[1], -5.0f);
    EXPECT_EQ(result->GetData()[2], 10.0f);
    EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 1);

    rig.a->m_graphs[0] = nullptr; // a missing graph keeps the result, the push still goes on
    rig.component.L2R_TriggerId(4, 0);
    // Compares addresses: the same buffer is still offered, not an equal copy.
    EXPECT_EQ(rig.component.R2L_GetGraph(5, 0), result);
    EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 2);

    CFloatBuffer empty;
    rig.a->m_graphs[0] = &empty;
    rig.component.L2R_TriggerId(6, 0);
    result = rig.component.R2L_GetGraph(7, 0);
    // An empty graph differs from a missing one: it replaces the result with a single 0.
    ASSERT_EQ(result->GetCount(), 1);
    EXPECT_EQ(result->GetData()[0], 0.0f);

    // Two floats have no graph to scale, so even a push builds nothing.
    Rig floats(164);
    floats.component.L2R_TriggerId(1, 0);
    EXPECT_EQ(floats.component.R2L_GetGraph(2, 0), nullptr);
}

TEST(GenericArithmeticTest, DivideAndModulusKeepTheElementwiseResultOfAFloatArray)
{
    FloatArrayValue values{7.0f, -7.5f, 1.0f};
    // Divide keeps fractions: -7.5 / 2 is -3.75. Modulus truncates first, so -7.5 becomes -7 and
    // leaves -1.
    const std::pair<int, std::vector<float>> cases[] = {{174, {3.5f, -3.75f, 0.5f}}, {173, {1.0f, -1.0f, 1.0f}}};
    for (const auto& [typeId, expected] : cases) {
        Rig rig(typeId, kKindFloatArray, kKindFloat);
        rig.a->m_floatArrays[0] = &values;
        rig.b->m_floats[0] = 2.0f;
        rig.component.L2R_TriggerId(1, 1); // input 1: recorded, not passed on, nothing built
        EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 0);
        EXPECT_EQ(rig.component.R2L_GetGraph(2, 0), nullptr);
        // The trigger at input 1 has already used up wave 1, so even input 0, which would build
        // the result, is skipped.
        rig.component.L2R_TriggerId(1, 0); // the same wave again is ignored
        EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 0);
        // A new wave at input 0 both builds the array and passes the push on.
        rig.component.L2R_TriggerId(3, 0);
        EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 1);
        const CFloatBuffer* result = rig.component.R2L_GetGraph(4, 0);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->GetCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(result->GetData()[i], expected[static_cast<std::size_t>(i)]) << typeId << " element " << i;

        // While input 1 is no Float the result is not offered.
        rig.component.m_inputs[1]->SetType(kKindInt);
        // The kind is checked at the pull, so a result that was already built is withheld as well.
        EXPECT_EQ(rig.component.R2L_GetGraph(5, 0), nullptr);
    }
}

TEST(GenericArithmeticTest, APushIsPassedOnOncePerWave)
{
    for (int typeId : {127, 164, 174, 173}) {
        Rig rig(typeId, 1.0f, 2.0f);
        rig.component.L2R_TriggerId(5, 0);
        // Same wave id as the line before, so the sink must see only one of the two.
        rig.component.L2R_TriggerId(5, 0);
        EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 1) << typeId;
    }
}

TEST(GenericArithmeticTest, MultiplyDivideAndModulusFollowTheirLinksKindsAndReturnToTemplate)
{
    for (int typeId : {164, 174, 173}) {
        DataSchematic s;
        CInstCustom& c = s.Create(typeId);
        EXPECT_EQ(c.m_inputs[0]->GetType(), kKindTemplate);
        TestComponent& graph = s.Add({}, {kKindGraph});
        TestComponent& x = s.Add({}, {kKindFloat});
        TestComponent& consumer = s.Add({kKindTemplate}, {});
        // The consumer's own connector is Template; this entry is how it names the kind it wants.
        consumer.m_linkedTypes[0] = kKindFloatArray;
        TestComponent& floatConsumer = s.Add({kKindFloat}, {});
        CLink* in0 = s.Connect(graph, 0, c, 0);
        s.Connect(x, 0, c, 1);
        s.Connect(c, 0, consumer, 0); // a Template consumer that wants a Float Array
        // Linked second, so its Float must not replace the kind the output took from the first
        // consumer.
        s.Connect(c, 0, floatConsumer, 0);
        EXPECT_EQ(c.m_inputs[0]->GetType(), kKindGraph);
        EXPECT_EQ(c.m_inputs[1]->GetType(), kKindFloat);
        EXPECT_EQ(c.m_outputs[0]->GetType(), kKindFloatArray) << "the first consumer with a concrete kind";

        // The handle owns the link while it is detached.
        auto held = s.Unlink(in0);
        EXPECT_EQ(c.m_inputs[0]->GetType(), kKindTemplate);
        // release() gives up that ownership before the link goes back in; otherwise the handle
        // would delete an attached link at the end of the loop body.
        held.release()->Reattach();
        EXPECT_EQ(c.m_inputs[0]->GetType(), kKindGraph);
        EXPECT_EQ(c.m_inputs[0]->GetLinkCount(), 1) << "a change of kind keeps the link";
    }
}

TEST(GenericArithmeticTest, AddStaysTemplateAndOffersTheKindChooserForBothInputs)
{
    DataSchematic s;
    CInstCustom& add = s.Create(127);
    TestComponent& x = s.Add({}, {kKindFloat});
    TestComponent& y = s.Add({}, {kKindInt});
    x.m_floats[0] = 1.25f;
    y.m_ints[0] = 2;
    s.Connect(x, 0, add, 0);
    s.Connect(y, 0, add, 1);
    TestComponent& consumer = s.Add({kKindFloat}, {});
    s.Connect(add, 0, consumer, 0);
    // Unlike the other three, add does not take its kinds from its links.
    EXPECT_EQ(add.m_inputs[0]->GetType(), kKindTemplate);
    EXPECT_EQ(add.m_outputs[0]->GetType(), kKindTemplate);
    EXPECT_TRUE(add.IsInputTemplate(0));
    add.SetInputType(0, kKindFloat);
    EXPECT_EQ(add.m_inputs[0]->GetType(), kKindFloat);
    // A chosen kind does not close the choice: the input still counts as a template and can be set
    // again.
    EXPECT_TRUE(add.IsInputTemplate(0));
    add.SetOutputType(0, kKindInt);
    // The chooser works for inputs only, so setting the output's kind has no effect.
    EXPECT_EQ(add.m_outputs[0]->GetType(), kKindTemplate);
    // The Int source is read as a float: 1.25 + 2 = 3.25.
    EXPECT_EQ(consumer.m_inputs[0]->R2L_GetFloat(3), 3.25f) << "a Float consumer receives the float sum";
}
