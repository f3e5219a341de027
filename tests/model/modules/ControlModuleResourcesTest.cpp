// The built-in control modules ("MODULE" resources 184 to 188): each loads to its tree (counts, connector kinds,
// the "Properties" order index, no synchronisation id), attaches to its owner with proxy pins and a captured
// layout, and its "Label" sub-module draws the caption followed by ":".
#include "components/data/ValueComponents.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ModulePanelGui.h"
#include "model/wireless/CInstWirelessIn.h"
#include "platform/Resources.h"
#include "resources/ModuleResources.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <bit>

using namespace korvane;
using namespace korvane::test;

namespace {

Bytes FloatBytes(float value)
{
    return StoredBytes([&](CArchive& ar) { ar << value; });
}

struct ResourceCase {
    int number;
    std::string caption;
    int components, links;
    std::vector<int> inputKinds;
    int outputKind;
    // Where the "Properties" wireless input lies: the top module's component, or inside sub-module 0.
    int propertiesIndex;
    bool propertiesInSubModule;
    int orderIndex;
};

const ResourceCase kResources[] = {
    {184, "EditControl", 6, 5, {1, 1}, 1, 4, false, 1},
    {185, "ColourControl", 6, 5, {13, 1}, 13, 4, false, 0},
    {186, "PushButton", 4, 2, {9, 1}, 9, 8, true, 2},
    {187, "CheckBox", 6, 5, {15, 1}, 15, 4, false, 3},
    {188, "Drop List", 8, 6, {3, 1, 1, 1}, 3, 4, false, 2},
};

TEST(ControlModuleResourcesTest, EachResourceLoadsToItsTree)
{
    SchematicBuilder schematic;
    for (const ResourceCase& c : kResources) {
        SCOPED_TRACE(c.caption);
        std::unique_ptr<CInstModule> module = CInstModule::LoadModuleResource(c.number, &schematic.Synth());
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->GetCaption(), c.caption);
        EXPECT_EQ(module->m_syncId, 0);
        EXPECT_EQ(module->GetParent(), nullptr);
        EXPECT_EQ(module->GetContainer()->GetComponentCount(), c.components);
        EXPECT_EQ(module->GetContainer()->GetLinkCount(), c.links);
        ASSERT_EQ(module->GetInputCount(), static_cast<int>(c.inputKinds.size()));
        for (std::size_t i = 0; i < c.inputKinds.size(); ++i)
            EXPECT_EQ(module->m_inputs[i]->GetType(), c.inputKinds[i]) << "input " << i;
        ASSERT_EQ(module->GetOutputCount(), 1);
        EXPECT_EQ(module->m_outputs[0]->GetType(), c.outputKind);
        EXPECT_EQ(module->GetShownPanel(), nullptr);

        CInstModule* holder = module.get();
        if (c.propertiesInSubModule)
            holder = static_cast<CInstModule*>(module->GetContainer()->GetComponent(0));
        CInstCustom* properties = holder->GetContainer()->GetComponent(c.propertiesIndex);
        ASSERT_TRUE(properties->IsWirelessInput());
        EXPECT_EQ(properties->GetCaption(), "Properties");
        EXPECT_EQ(properties->m_outputs[0]->GetType(), 7);
        EXPECT_EQ(static_cast<CInstWirelessIn*>(properties)->m_orderIndex, c.orderIndex);
    }
}

TEST(ControlModuleResourcesTest, EditControlSubModulesKeepTheirConnectorOrderAndPanels)
{
    SchematicBuilder schematic;
    std::unique_ptr<CInstModule> module = CInstModule::LoadModuleResource(184, &schematic.Synth());
    ASSERT_NE(module, nullptr);
    auto& editBox = static_cast<CInstModule&>(*module->GetContainer()->GetComponent(0));
    EXPECT_EQ(editBox.GetCaption(), "Edit Box");
    EXPECT_EQ(editBox.GetContainer()->GetComponentCount(), 13);
    EXPECT_EQ(editBox.GetContainer()->GetLinkCount(), 15);
    ASSERT_EQ(editBox.GetInnerInputCount(), 2);
    EXPECT_EQ(editBox.GetInnerInput(0), editBox.GetContainer()->GetComponent(10));
    EXPECT_EQ(editBox.GetInnerInput(1), editBox.GetContainer()->GetComponent(7));
    EXPECT_EQ(editBox.m_inputs[0]->GetType(), 7);
    EXPECT_EQ(editBox.m_inputs[1]->GetType(), 1);
    ASSERT_NE(editBox.GetShownPanel(), nullptr);
    EXPECT_EQ(editBox.GetWidth(), 13);
    EXPECT_EQ(editBox.GetHeight(), 6);
    EXPECT_FLOAT_EQ(editBox.GetZoom(), 8.0f);

    auto& label = static_cast<CInstModule&>(*module->GetContainer()->GetComponent(5));
    EXPECT_EQ(label.GetCaption(), "Label");
    EXPECT_EQ(label.GetContainer()->GetComponentCount(), 14);
    EXPECT_EQ(label.GetContainer()->GetLinkCount(), 15);
}

TEST(ControlModuleResourcesTest, AFloatAttachesTheEditControlAndCapturesItsLayout)
{
    SchematicBuilder schematic;
    auto& owner = static_cast<CInstFloat&>(schematic.Create(11, 2, 2));
    owner.SetValue(0.5f);
    CAttachedModule holder(&owner, CInstModule::LoadModuleResource(184, &schematic.Synth()), 0);
    CInstModule& module = *holder.GetModule();
    for (int i = 0; i < module.GetInnerInputCount(); ++i)
        EXPECT_TRUE(module.GetInnerInput(i)->IsAttachedProxy());
    EXPECT_TRUE(module.GetInnerOutput(0)->IsAttachedProxy());
    // Two panel items (the Edit Box's and the Label's Module GUIs) and one "Properties" input.
    ASSERT_EQ(holder.m_layout.size(), 2u * CAttachedModule::kLayoutValues);
    EXPECT_EQ(holder.m_orderIndexes, std::vector<std::int16_t>{1});
    // The edit box's fitted size is its panel's module size: 13 by 6.
    EXPECT_EQ(holder.m_layout[2], 13u);
    EXPECT_EQ(holder.m_layout[3], 6u);

    // The saved layout returns after a release and a new attach; a changed one is applied.
    holder.m_layout[0] = std::bit_cast<std::uint32_t>(3.0f);
    std::unique_ptr<CInstModule> released = holder.Attach(nullptr);
    EXPECT_EQ(std::bit_cast<float>(holder.m_layout[0]), 4.0f); // captured again on release
    holder.m_layout[0] = std::bit_cast<std::uint32_t>(3.0f);
    holder.Attach(std::move(released));
    ComponentList items;
    holder.CollectPanelGuis(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(dynamic_cast<ModulePanelGui*>(items[0])->GetViewX(), 3.0f);
}

// Format 54 kept no panel size: applying such entries keeps the items' own panel sizes.
TEST(ControlModuleResourcesTest, AVersion54LayoutKeepsTheItemsPanelSizes)
{
    SchematicBuilder schematic;
    auto& owner = static_cast<CInstFloat&>(schematic.Create(11, 2, 2));
    CAttachedModule holder(&owner, nullptr, 0);
    const Bytes entry = Concat({FloatBytes(2.0f), FloatBytes(0.5f), {13, 0, 0, 0}, {6, 0, 0, 0}});
    EXPECT_EQ(ReadBytes(Concat({entry, entry}), [&](CArchive& ar) { holder.LoadBin(ar, 54); }), 0u);
    holder.Attach(CInstModule::LoadModuleResource(184, &schematic.Synth()));
    ComponentList items;
    holder.CollectPanelGuis(items);
    ASSERT_EQ(items.size(), 2u);
    for (CInstCustom* item : items) {
        auto* gui = dynamic_cast<ModulePanelGui*>(item);
        EXPECT_EQ(gui->GetViewX(), 2.0f);
        EXPECT_EQ(gui->GetViewY(), 0.5f);
        EXPECT_EQ(gui->GetPanelWidth(), 9.0f);
        EXPECT_EQ(gui->GetPanelHeight(), 2.0f);
    }
}

// The "Label" sub-module's text is the owner's caption followed by ":", and the view reaches the text only for a
// caption that is not empty.
TEST(ControlModuleResourcesTest, TheLabelShowsTheCaptionAndAColon)
{
    SchematicBuilder schematic;
    for (const std::string caption : {"Gain", ""}) {
        auto& owner = static_cast<CInstFloat&>(schematic.Create(11, 2, 2));
        owner.SetCaption(caption);
        CAttachedModule holder(&owner, CInstModule::LoadModuleResource(184, &schematic.Synth()), 0);
        // The proxies took the places of the module inputs and outputs at the end of the container.
        SchematicContainer& top = *holder.GetModule()->GetContainer();
        CInstModule* found = nullptr;
        for (int i = 0; i < top.GetComponentCount(); ++i)
            if (top.GetComponent(i)->IsModule() && top.GetComponent(i)->GetCaption() == "Label")
                found = static_cast<CInstModule*>(top.GetComponent(i));
        ASSERT_NE(found, nullptr);
        CInstModule& label = *found;
        CInstCustom& text = *label.GetContainer()->GetComponent(3);
        CInstCustom& selector = *label.GetContainer()->GetComponent(10);
        EXPECT_EQ(text.m_inputs[3]->R2L_GetString(owner.NewUniqueId()), caption + ":");
        EXPECT_EQ(selector.m_outputs[0]->GetBoolean(owner.NewUniqueId()), !caption.empty()) << caption;
    }
}

TEST(ControlModuleResourcesTest, ADamagedRegisteredResourceAttachesNothing)
{
    QuietMessages quiet;
    SchematicBuilder schematic;
    const Bytes damaged{0x10, 0x00, 0x00, 0x00, 0x56, 0x00, 0x01, 0x00};
    RegisterResource("MODULE", 184, damaged);
    auto& owner = static_cast<CInstFloat&>(schematic.Create(11, 2, 2));
    EXPECT_FALSE(owner.ToggleAttachedModule() && owner.GetAttachedModuleHolder()->GetModule());
    ASSERT_NE(owner.GetAttachedModuleHolder(), nullptr);
    EXPECT_EQ(owner.GetAttachedModuleHolder()->GetModule(), nullptr);
    UnregisterResource("MODULE", 184);
    // The built-in resource serves again.
    owner.EnsureAttachedModule();
    EXPECT_NE(owner.GetAttachedModuleHolder()->GetModule(), nullptr);
}

} // namespace
