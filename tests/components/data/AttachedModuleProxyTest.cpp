// An attached module's proxy pins: what the module's inputs read of a Float owner by pin, what a trigger at any
// output makes the owner take, and the links that move onto the proxies.
#include "components/data/ValueComponents.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/CAttachedModuleProxies.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kStringInput = 2;
constexpr int kStringOutput = 4;
constexpr int kFloatOutput = 5;

class AttachedModuleProxyTest : public ::testing::Test {
protected:
    AttachedModuleProxyTest() : m_owner(static_cast<CInstFloat&>(m_schematic.Create(11, 2, 2)))
    {
        m_owner.SetValue(0.25f);
        m_owner.SetCaption("Gain");
    }

    CInstCustom& Add(CInstModule& module, int typeId, int x, int y)
    {
        CInstCustom* component = module.ComponentFactory(&m_schematic.Synth(), &module, typeId, x, y);
        module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
        return *component;
    }

    // Four String inputs (pins 0 to 3 from the top) and two outputs; input 0 feeds output 0 and a reader.
    std::unique_ptr<CInstModule> Control()
    {
        auto module = std::make_unique<CInstModule>(&m_schematic.Synth(), nullptr, GetComponentTypeRecord(1), 0, 0);
        for (int pin = 0; pin < 4; ++pin)
            m_inputs[pin] = &Add(*module, kStringInput, 1, 2 + 4 * pin);
        m_output = &Add(*module, kStringOutput, 40, 2);
        Add(*module, kFloatOutput, 40, 8);
        m_reader = &m_schematic.PlaceIn(*module, m_schematic.Record(900, {{1}}, {}), 20, 2);
        m_schematic.Link(*m_inputs[0], 0, *m_output, 0);
        m_schematic.Link(*m_inputs[0], 0, *m_reader, 0);
        module->LayoutConnectors();
        return module;
    }

    SchematicBuilder m_schematic;
    CInstFloat& m_owner;
    CInstCustom* m_inputs[4] = {};
    CInstCustom* m_output = nullptr;
    CInstCustom* m_reader = nullptr;
};

TEST_F(AttachedModuleProxyTest, PinsBecomeProxiesThatKeepTheLinks)
{
    CAttachedModule holder(&m_owner, Control(), 0);
    CInstModule& module = *holder.GetModule();
    ASSERT_EQ(module.GetInnerInputCount(), 4);
    ASSERT_EQ(module.GetInnerOutputCount(), 2);
    EXPECT_EQ(module.GetContainer()->GetComponentCount(), 7);
    for (int pin = 0; pin < 4; ++pin) {
        CInstAllIn* proxy = module.GetInnerInput(pin);
        EXPECT_TRUE(proxy->IsAttachedProxy());
        EXPECT_EQ(proxy->m_inIndex, pin);
        EXPECT_EQ(proxy->m_outputs[0]->GetType(), 1);
    }
    EXPECT_TRUE(module.GetInnerOutput(0)->IsAttachedProxy());
    // Both links of the first input now start at its proxy, in their order.
    const OutputConnector& start = *module.GetInnerInput(0)->m_outputs[0];
    ASSERT_EQ(start.GetLinkCount(), 2);
    EXPECT_EQ(start.GetLink(0)->GetEnd()->GetOwner(), module.GetInnerOutput(0));
    EXPECT_EQ(start.GetLink(1)->GetEnd()->GetOwner(), m_reader);
}

TEST_F(AttachedModuleProxyTest, ProxyInputsAnswerByPin)
{
    CAttachedModule holder(&m_owner, Control(), 0);
    CInstModule& module = *holder.GetModule();
    const int wave = m_owner.NewUniqueId();
    CInstAllIn& value = *module.GetInnerInput(0);
    EXPECT_FLOAT_EQ(value.R2L_GetFloat(wave, 0), 0.25f);
    EXPECT_EQ(value.R2L_GetInt(wave, 0), 0);
    EXPECT_TRUE(value.R2L_GetBoolean(wave, 0));
    EXPECT_EQ(value.R2L_GetString(wave, 0, nullptr), m_owner.m_outputs[0]->GetString(wave, nullptr));
    EXPECT_EQ(module.GetInnerInput(1)->R2L_GetString(wave, 0, nullptr), "Gain");
    EXPECT_EQ(module.GetInnerInput(2)->R2L_GetString(wave, 0, nullptr), "");
    EXPECT_EQ(module.GetInnerInput(3)->R2L_GetString(wave, 0, nullptr), m_owner.R2L_GetString(wave, 3, nullptr));

    // No output at the value index: the empty answers.
    holder.m_valueIndex = 5;
    EXPECT_EQ(value.R2L_GetFloat(wave, 0), 0.0f);
    EXPECT_FALSE(value.R2L_GetBoolean(wave, 0));
    EXPECT_EQ(value.R2L_GetString(wave, 0, nullptr), "");
}

TEST_F(AttachedModuleProxyTest, ATriggerAtAnyOutputMakesTheOwnerTakeOutputZero)
{
    CAttachedModule holder(&m_owner, Control(), 0);
    CInstModule& module = *holder.GetModule();
    // Output 0 passes the owner's own value through the String link: the owner takes "0.25" back unchanged;
    // a trigger at output 1 makes the owner take output 0 just the same.
    module.GetInnerOutput(1)->L2R_TriggerId(m_owner.NewUniqueId(), 0);
    EXPECT_FLOAT_EQ(m_owner.GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(holder.R2L_GetFloat(m_owner.NewUniqueId()), 0.25f);
}

TEST_F(AttachedModuleProxyTest, ReleasingCapturesAndAttachingAppliesTheLayout)
{
    CAttachedModule holder(&m_owner, nullptr, 0);
    // Nothing saved: attaching captures (the control has no "Properties" items).
    holder.Attach(Control());
    EXPECT_TRUE(holder.m_layout.empty());
    EXPECT_TRUE(holder.m_orderIndexes.empty());
    std::unique_ptr<CInstModule> released = holder.Attach(nullptr);
    EXPECT_NE(released, nullptr);
    EXPECT_EQ(holder.GetModule(), nullptr);
}

} // namespace
