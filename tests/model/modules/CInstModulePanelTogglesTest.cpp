// Switching a module's panels: the questions about its panel GUIs, the record toggles, the front-panel and
// properties toggles with their animation steps, and the moves of a closing properties panel.
#include "model/modules/CInstModule.h"
#include "model/modules/ImplicitModulePanels.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/EditorSettings.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"
#include "support/TestPanelGui.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvane;
using namespace korvane::test;

namespace {

// Registers test panel GUIs with modules, flips the panel toggles and checks which panel is shown,
// what size the module reports and where it ends up. Panel() builds and registers a GUI, which can
// put it on show at once; the toggles then move between front panel, properties panel and none.
// The GUI records the sizes it is given, so a test can count animation steps. The animation
// choices live in the global editor settings, which the fixture copies on construction and puts
// back on destruction.
class PanelTogglesTest : public ::testing::Test {
protected:
    PanelTogglesTest() : m_saved(GetEditorSettings()) {}
    ~PanelTogglesTest() override { GetEditorSettings() = m_saved; }

    TestPanelGui& Panel(CInstModule& module, bool properties, int width, int height)
    {
        // Held by pointer because the module is given the GUI's address: growing the vector must
        // not move a registered panel.
        m_panels.push_back(std::make_unique<TestPanelGui>(m_schematic, module, properties));
        TestPanelGui& panel = *m_panels.back();
        panel.m_moduleWidth = width;
        panel.m_moduleHeight = height;
        module.SetModuleGui(&panel);
        // Drops any sizes recorded during registration, so that later entries come from the
        // toggles under test.
        panel.m_sizes.clear();
        return panel;
    }

    void Animate(bool on, int speed)
    {
        GetEditorSettings().m_animateModules = on;
        GetEditorSettings().m_moduleAnimationSpeed = speed;
    }

    EditorSettings m_saved;
    SchematicBuilder m_schematic;
    // Declared after m_schematic and so destroyed before it: the panels go while the modules they
    // were registered with still exist.
    std::vector<std::unique_ptr<TestPanelGui>> m_panels;
};

TEST_F(PanelTogglesTest, PropertiesToggleRemembersAndRestoresTheFrontPanel)
{
    Animate(false, 1);
    CInstModule& module = m_schematic.AddModule(20, 20);
    TestPanelGui& front = Panel(module, false, 10, 6);
    TestPanelGui& properties = Panel(module, true, 20, 8);
    module.m_flags = CInstModule::kPropertiesPinned;
    ASSERT_EQ(module.GetShownPanel(), &front);

    module.ToggleProperties();
    EXPECT_EQ(module.GetShownPanel(), &properties);
    // The front panel stays remembered while the properties cover it; the second toggle returns to
    // it.
    EXPECT_EQ(module.GetFrontPanelGui(), &front);
    EXPECT_EQ(module.m_flags & CInstModule::kPropertiesPinned, 0);
    EXPECT_EQ(module.GetWidth(), 20);

    module.ToggleProperties();
    EXPECT_EQ(module.GetShownPanel(), &front);

    // Front panel toggles: off, on, and from the properties panel straight to the front panel.
    module.ToggleFrontPanel();
    EXPECT_EQ(module.GetShownPanel(), nullptr);
    // Switching off also empties the remembered front panel, so the next toggle has to find the
    // GUI among the registered ones.
    EXPECT_EQ(module.GetFrontPanelGui(), nullptr);
    module.ToggleFrontPanel();
    EXPECT_EQ(module.GetShownPanel(), &front);
    module.ToggleProperties();
    module.ToggleFrontPanel();
    EXPECT_EQ(module.GetShownPanel(), &front);
}

TEST_F(PanelTogglesTest, QuestionsAboutPanelGuis)
{
    CInstModule& module = m_schematic.AddModule();
    EXPECT_FALSE(module.HasPropertiesGui());
    EXPECT_EQ(module.CountFrontPanelGuis(), 0);
    EXPECT_EQ(module.GetPanelGuiFlag(), 0);
    ComponentList list;
    EXPECT_FALSE(module.CollectPanelGuiObjects(list));

    TestPanelGui& first = Panel(module, false, 6, 3);
    TestPanelGui& shown = Panel(module, false, 6, 3); // the last front panel registered is shown
    Panel(module, true, 20, 8);
    EXPECT_TRUE(module.HasPropertiesGui());
    EXPECT_EQ(module.CountFrontPanelGuis(), 2);

    // The flag is the first front-panel GUI's.
    EXPECT_EQ(module.GetPanelGuiFlag(), 1);
    module.TogglePanelGuiFlag();
    // The toggle goes to the first GUI, although the second is the one on show.
    EXPECT_EQ(first.m_visible, 0);
    EXPECT_EQ(shown.m_visible, 1);
    EXPECT_EQ(module.GetPanelGuiFlag(), 0);

    TestComponent& item = m_schematic.Add({}, {});
    shown.m_guiObjects = {&item};
    EXPECT_TRUE(module.CollectPanelGuiObjects(list));
    EXPECT_EQ(list, ComponentList{&item});
}

TEST_F(PanelTogglesTest, WirelessTargetOnlyWhenThePanelReachesExactlyOneTransmitter)
{
    CInstModule& module = m_schematic.AddModule();
    std::vector<CInstWirelessIn*> receivers;
    CInstWirelessOut* target = nullptr;
    EXPECT_FALSE(module.FindPanelWirelessTarget(receivers, target));

    TestPanelGui& front = Panel(module, false, 6, 3);
    auto& transmitter = static_cast<CInstWirelessOut&>(m_schematic.Create(401, 2, 2, &module));
    transmitter.SetInputType(0, 7);
    CInstModule& inner = m_schematic.AddModule(10, 2, &module);
    auto& receiver = static_cast<CInstWirelessIn&>(m_schematic.Create(402, 2, 2, &inner));
    receiver.SetOutputType(0, 7);
    // Called once both ends exist with the same type 7; the receiver it must reach sits one module
    // deeper.
    transmitter.Relink();

    front.m_wirelessOutputs = {&transmitter};
    EXPECT_TRUE(module.FindPanelWirelessTarget(receivers, target));
    EXPECT_EQ(target, &transmitter);
    EXPECT_EQ(receivers, std::vector<CInstWirelessIn*>{&receiver});

    // Two transmitters: none is the target.
    front.m_wirelessOutputs = {&transmitter, &transmitter};
    // Both results are reset so that leftovers from the successful call cannot pass for new ones.
    // The list above names one transmitter twice: entries count, not distinct objects.
    receivers.clear();
    target = nullptr;
    EXPECT_FALSE(module.FindPanelWirelessTarget(receivers, target));
    EXPECT_EQ(target, nullptr);
}

// A properties panel's full size, the speed setting, and the step in columns or rows that they
// should give.
struct StepCase {
    int width, height, speed, step;
};

// From 6 by 3 to the properties panel's size: the step is max(1, trunc(max area * 0.0025)) times the speed.
TEST_F(PanelTogglesTest, AnimationStepsFollowTheLargerArea)
{
    // 30 * 20 = 600, times 0.0025, is 1.5, cut to 1; 39 * 20 = 780 gives 1.95, still 1; 40 * 20 =
    // 800 gives 2, which speed 3 turns into 6. If a speed of 0 were multiplied in as it is, the
    // step would be 0 and the size would stand still.
    const StepCase cases[] = {
        {30, 20, 1, 1}, // area 600
        {39, 20, 1, 1}, // 780: still 1
        {40, 20, 1, 2}, // 800: 2
        {40, 20, 3, 6},
        {30, 20, 0, 1}, // a speed of 0 counts as 1: the animation ends
        {30, 20, -5, 1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " speed " << c.speed);
        Animate(true, c.speed);
        CInstModule& module = m_schematic.AddModule(20, 20);
        TestPanelGui& properties = Panel(module, true, c.width, c.height);
        module.ToggleFrontPanel(); // nothing to show: no panel
        ASSERT_EQ(module.GetShownPanel(), nullptr);
        properties.m_sizes.clear();

        module.ToggleProperties();
        ASSERT_EQ(module.GetShownPanel(), &properties);
        ASSERT_FALSE(properties.m_sizes.empty());
        // The first step is capped at the full width. For 40 by 20 at step 6 it gives 12 by 3.
        EXPECT_EQ(properties.m_sizes.front()[0], std::min(6 + c.step, c.width));
        EXPECT_EQ(properties.m_sizes.front()[1], 3);
        // The width grows first with the old height, then the height with the new width.
        const int widthSteps = (c.width - 6 + c.step - 1) / c.step;
        // Both counts round up, because the last step may be shorter. For 40 by 20 at step 6: (34
        // + 5) / 6 = 6 width steps and (17 + 5) / 6 = 3 height steps, so nine sizes.
        const int heightSteps = (c.height - 3 + c.step - 1) / c.step;
        EXPECT_EQ(static_cast<int>(properties.m_sizes.size()), widthSteps + heightSteps);
        EXPECT_EQ(properties.m_sizes[static_cast<std::size_t>(widthSteps - 1)], (std::array<int, 2>{c.width, 3}));
        EXPECT_EQ(properties.m_sizes.back(), (std::array<int, 2>{c.width, c.height}));
        EXPECT_EQ(module.GetWidth(), c.width);
    }
}

TEST_F(PanelTogglesTest, ClosingAnimationShrinksTheModuleOwnSizeAndMovesItBack)
{
    Animate(true, 1);
    CInstModule& module = m_schematic.AddModule(20, 30);
    TestPanelGui& properties = Panel(module, true, 12, 7);
    module.m_width = 6;
    module.m_height = 3;
    module.m_movedLeft = 4;
    module.m_movedUp = 2;
    ASSERT_TRUE(module.IsPropertiesShown());

    module.ToggleProperties();
    EXPECT_EQ(module.GetShownPanel(), nullptr);
    // Closing works on the module's own size, so the panel is sent no sizes.
    EXPECT_TRUE(properties.m_sizes.empty());
    EXPECT_EQ(module.m_width, 6);
    EXPECT_EQ(module.m_height, 3);
    // Step 1: one column back per width step and one row per height step until the amounts are used up.
    EXPECT_EQ(module.m_x, 24);
    // The start (20, 30) plus the moved amounts 4 and 2 gives (24, 32); an amount that has reached
    // 0 moves the module no further on that axis.
    EXPECT_EQ(module.m_y, 32);
    EXPECT_EQ(module.m_movedLeft, 0);
    EXPECT_EQ(module.m_movedUp, 0);
}

TEST_F(PanelTogglesTest, RecordTogglesSwitchTheImplicitPanels)
{
    Animate(false, 1);
    CInstModule& module = m_schematic.AddModule();
    EXPECT_TRUE(module.CanEditFrontPanel());
    module.ToggleFrontPanelRecord();
    ASSERT_TRUE(module.IsFrontPanelRecordOn());
    CInstCustom* gui = module.GetFrontPanelRecordGui();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(module.IsFrontPanelRecordGui(gui));
    EXPECT_TRUE(module.IsFrontPanelRecordInput(module.GetFrontPanelRecordInput()));
    EXPECT_TRUE(module.IsFrontPanelRecordOutput(module.GetFrontPanelRecordOutput()));
    EXPECT_FALSE(module.IsFrontPanelRecordGui(nullptr));
    EXPECT_FALSE(module.IsPropertiesRecordGui(gui));
    EXPECT_EQ(module.GetShownPanel()->GetPanelComponent(), gui);
    EXPECT_TRUE(module.CanEditFrontPanel());

    module.ToggleFrontPanelRecord();
    EXPECT_FALSE(module.IsFrontPanelRecordOn());
    EXPECT_EQ(module.GetShownPanel(), nullptr);
    EXPECT_EQ(module.GetFrontPanelRecordGui(), gui); // kept until the module goes
    module.ToggleFrontPanelRecord();
    EXPECT_TRUE(module.IsFrontPanelRecordOn());
    EXPECT_EQ(module.GetShownPanel()->GetPanelComponent(), gui);

    module.TogglePropertiesRecord();
    ASSERT_TRUE(module.IsPropertiesRecordOn());
    EXPECT_TRUE(module.IsPropertiesRecordGui(module.GetPropertiesRecordGui()));
    EXPECT_EQ(module.GetPropertiesRecordOutput()->GetCaption(), "Properties");
    // The record toggle made the panel available without showing it; that takes this separate
    // toggle.
    module.ToggleProperties();
    EXPECT_TRUE(module.IsPropertiesShown());
    module.TogglePropertiesRecord();
    EXPECT_FALSE(module.IsPropertiesRecordOn());
    // Switching off the record whose panel is on show falls back to the front panel.
    EXPECT_EQ(module.GetShownPanel()->GetPanelComponent(), gui);
}

TEST_F(PanelTogglesTest, EditingNeedsTheRecordOrNoOwnGuiAndTheMode)
{
    QuietMessages quiet;
    CInstModule& module = m_schematic.AddModule();
    Panel(module, true, 20, 8);
    GetEditorSettings().m_advancedMode = true;
    EXPECT_FALSE(module.CanEditProperties()); // an own properties GUI and no record
    EXPECT_TRUE(module.CanEditFrontPanel());

    GetEditorSettings().m_advancedMode = false;
    CInstModule& plain = m_schematic.AddModule();
    m_schematic.Create(11, 2, 2, &plain); // a Float: basic
    // Compared with the module's own answer and not with a fixed value: in basic mode, without a
    // properties GUI of its own, the two have to agree whatever the contents.
    EXPECT_EQ(plain.CanEditProperties(), plain.IsEditableInBasicMode());
    m_schematic.Create(118, 2, 6, &plain);
    EXPECT_EQ(plain.CanEditProperties(), plain.IsEditableInBasicMode());
}

} // namespace
