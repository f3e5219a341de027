// The implicit panel records: real components owned by the module outside its container, their three states, the
// links kept out of the container's list, and their place in the wireless View chain.
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ImplicitModulePanels.h"
#include "model/modules/ModulePanelGui.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::test;

namespace {

// Whether every link of the record sits in both connectors' lists.
bool Hooked(const ImplicitPanel& record)
{
    for (int i = 0; i < record.GetLinkCount(); ++i) {
        const CLink* link = record.GetLink(i);
        // The link is looked up by its address, and both ends must hold it: a link known to one
        // connector only does not count as hooked.
        const auto& starts = link->GetStart()->m_links.Items();
        const auto& ends = link->GetEnd()->m_links.Items();
        if (std::find(starts.begin(), starts.end(), link) == starts.end() ||
            std::find(ends.begin(), ends.end(), link) == ends.end())
            return false;
    }
    return true;
}

// Stricter than the opposite of Hooked: the connectors at both ends must hold no links at all, so
// a half-hooked record fails both checks. A record without links passes both, which is why the
// tests also check the link count.
bool Unhooked(const ImplicitPanel& record)
{
    for (int i = 0; i < record.GetLinkCount(); ++i) {
        const CLink* link = record.GetLink(i);
        if (link->GetStart()->GetLinkCount() != 0 || link->GetEnd()->GetLinkCount() != 0)
            return false;
    }
    return true;
}

TEST(ImplicitModulePanelsTest, FrontPanelRecordIsWiredOutsideTheContainer)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule(4, 4);
    module.ShowFrontPanelRecord();
    ImplicitFrontPanel& record = *module.GetFrontPanelRecord();

    ASSERT_NE(record.GetGui(), nullptr);
    ASSERT_NE(record.GetInput(), nullptr);
    ASSERT_NE(record.GetOutput(), nullptr);
    EXPECT_EQ(record.GetGui()->GetTypeId(), 16);
    EXPECT_EQ(record.GetGui()->GetParent(), &module);
    EXPECT_EQ(record.GetInput()->m_outputs[0]->GetType(), 7);
    EXPECT_EQ(record.GetOutput()->m_inputs[0]->GetType(), 7);
    EXPECT_EQ(record.GetLinkCount(), 2);
    // The chain runs from the wireless input through the GUI to the wireless output, so the view
    // passes the panel on its way.
    EXPECT_EQ(record.GetLink(0)->GetStart(), record.GetInput()->m_outputs[0].get());
    EXPECT_EQ(record.GetLink(0)->GetEnd(), record.GetGui()->m_inputs[0].get());
    EXPECT_EQ(record.GetLink(1)->GetStart(), record.GetGui()->m_outputs[0].get());
    EXPECT_EQ(record.GetLink(1)->GetEnd(), record.GetOutput()->m_inputs[0].get());
    EXPECT_TRUE(Hooked(record));
    // The record's parts have the module as parent but must not appear among its contents, neither
    // as components nor as links.
    EXPECT_EQ(module.GetContainer()->GetComponentCount(), 0);
    EXPECT_EQ(module.GetContainer()->GetLinkCount(), 0);
    EXPECT_EQ(module.GetShownPanel()->GetPanelComponent(), record.GetGui());
}

TEST(ImplicitModulePanelsTest, ShowHideAndSuspendMoveBetweenTheThreeStates)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule(4, 4);
    module.ShowPropertiesRecord();
    ImplicitPropertiesPanel& record = *module.GetPropertiesRecord();
    EXPECT_EQ(record.GetOutput()->GetCaption(), "Properties");
    // One link here, against two in the front panel record.
    EXPECT_EQ(record.GetLinkCount(), 1);

    // Shown again: only the suspension ends.
    record.m_suspended = 1;
    // The flag was set by hand while the links stayed hooked, so showing has only the flag to
    // clear and must not hook the links a second time.
    record.Show(true);
    EXPECT_TRUE(record.IsShown());
    EXPECT_FALSE(record.IsSuspended());
    EXPECT_TRUE(Hooked(record));

    record.Show(false);
    EXPECT_FALSE(record.IsShown());
    EXPECT_TRUE(Unhooked(record));
    // A hidden record does not count as a Properties GUI of the module, although the object still
    // exists.
    EXPECT_FALSE(module.HasPropertiesGui());
    record.Show(false);
    EXPECT_FALSE(record.IsShown());
    // Suspending a hidden record leaves it hidden, not suspended.
    record.Suspend();
    EXPECT_FALSE(record.IsSuspended());

    // Coming back from hidden hooks the links into the connectors again, but still not into the
    // container's list.
    record.Show(true);
    EXPECT_TRUE(Hooked(record));
    EXPECT_TRUE(module.HasPropertiesGui());
    EXPECT_EQ(module.GetContainer()->GetLinkCount(), 0);
    // Suspending a shown record unhooks its links as hiding does; the difference is the flag,
    // which marks it as due to return.
    record.Suspend();
    EXPECT_TRUE(record.IsSuspended());
    EXPECT_FALSE(record.IsShown());
    EXPECT_TRUE(Unhooked(record));
    // Hiding a suspended record ends the suspension as well, leaving it plainly hidden.
    record.Show(false);
    EXPECT_FALSE(record.IsSuspended());
    EXPECT_FALSE(record.IsShown());
}

TEST(ImplicitModulePanelsTest, AnOwnModuleGuiSuspendsTheRecordUntilItLeaves)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule(4, 4);
    module.ShowFrontPanelRecord();
    ImplicitFrontPanel& record = *module.GetFrontPanelRecord();

    // Type 16 is the type of the record's own GUI. Placing one in the container makes the record
    // step aside, and the shown panel changes to the placed component.
    CInstCustom& own = schematic.Create(16, 2, 2, &module);
    EXPECT_TRUE(record.IsSuspended());
    EXPECT_TRUE(Unhooked(record));
    EXPECT_EQ(module.GetShownPanel()->GetPanelComponent(), &own);
    EXPECT_EQ(module.CountFrontPanelGuis(), 1);

    // Removing the last own GUI brings the record back without a call to Show. The reference own
    // is not used after this.
    module.GetContainer()->RemoveComponent(&own);
    EXPECT_TRUE(record.IsShown());
    EXPECT_TRUE(Hooked(record));
    EXPECT_EQ(module.GetContainer()->GetLinkCount(), 0);
}

TEST(ImplicitModulePanelsTest, RecordInputReceivesTheViewOfTheTransmitterAbove)
{
    SchematicBuilder schematic;
    CInstModule& top = schematic.AddModule(4, 4);
    auto& transmitter = static_cast<CInstWirelessOut&>(schematic.Create(401, 2, 2, &top));
    // The transmitter's input gets kind 7, the kind of the record's wireless input.
    transmitter.SetInputType(0, 7);
    CInstModule& inner = schematic.AddModule(20, 4, &top);
    inner.ShowFrontPanelRecord();
    // Receivers are matched by the relink pass, so it has to run after the record is shown, and
    // again after it is hidden below.
    schematic.Synth().RelinkWireless();
    EXPECT_EQ(transmitter.GetReceivers(), std::vector<CInstWirelessIn*>{inner.GetFrontPanelRecordInput()});

    // Hidden, the record offers no receiver.
    inner.ToggleFrontPanelRecord();
    schematic.Synth().RelinkWireless();
    EXPECT_TRUE(transmitter.GetReceivers().empty());
}

} // namespace
