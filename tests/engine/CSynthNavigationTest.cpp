// The engine root's module navigation for the editor: the module left and the module entered, the navigation
// index kept for the navigation strip, the properties panel entered and left again; and the monitor flag handed to
// the editor's environment.
#include "engine/CSynth.h"
#include "engine/EditorEnvironment.h"
#include "model/modules/CInstModule.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// Records what the navigation tells the components of a module.
class ViewProbe : public test::TestComponent {
public:
    using TestComponent::TestComponent;
    void OnViewLeave() override { log->push_back(name + ":leave"); }
    void OnViewEnter() override { log->push_back(name + ":enter"); }
    void DetachFromWindow() override { log->push_back(name + ":detach"); }
    void AttachToWindow(SchematicWindow*, float zoom, float x, float y) override
    {
        log->push_back(name + ":attach " + std::to_string(static_cast<int>(zoom)) + " " +
                       std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
    }

    std::vector<std::string>* log = nullptr;
    std::string name;
};

class SynthNavigationTest : public ::testing::Test {
protected:
    // The root holds module A, A holds module B; each holds a probe.
    SynthNavigationTest() : m_a(m_schematic.AddModule()), m_b(m_schematic.AddModule(0, 0, &m_a))
    {
        Probe(m_schematic.Root(), "root");
        Probe(m_a, "A");
        Probe(m_b, "B");
    }
    void Probe(CInstModule& module, const std::string& name)
    {
        auto probe = std::make_unique<ViewProbe>(&Synth(), &module, m_schematic.Record(500, {}, {}));
        probe->log = &m_log;
        probe->name = name;
        module.GetContainer()->AddComponent(std::move(probe));
    }
    CSynth& Synth() { return m_schematic.Synth(); }
    void Show(CInstModule& module) { Synth().ShowModule(&module, nullptr, 8.0f, 3, 5); }
    void ShowProperties(CInstModule& module) { Synth().ShowModuleProperties(&module, nullptr, 4.0f, 1, 2); }

    test::SchematicBuilder m_schematic;
    CInstModule& m_a;
    CInstModule& m_b;
    std::vector<std::string> m_log;
};

TEST_F(SynthNavigationTest, TheNavigationIndexFollowsTheModulesEntered)
{
    EXPECT_EQ(Synth().m_navIndex, -1);
    Show(m_a);
    EXPECT_EQ(Synth().m_navIndex, 0);
    Show(m_b);
    EXPECT_EQ(Synth().m_navIndex, 1);
    // Going up is no step into a child.
    Show(m_a);
    EXPECT_EQ(Synth().m_navIndex, 1);
    Show(m_schematic.Root());
    EXPECT_EQ(Synth().m_navIndex, -1);
    EXPECT_EQ(Synth().m_pPropertiesOwner, nullptr);
}

TEST_F(SynthNavigationTest, ThePropertiesPanelIsEnteredAndLeftByTheNavigationRules)
{
    Show(m_a);
    m_log.clear();
    // The properties panel of B lies inside B: B becomes the current module and its properties owner.
    ShowProperties(m_b);
    EXPECT_EQ(Synth().m_pCurrentModule, &m_b);
    EXPECT_EQ(Synth().m_pPropertiesOwner, &m_b);
    EXPECT_EQ(Synth().m_navIndex, 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:leave", "A:detach", "B:attach 4 1 2", "B:enter"}));

    // Deeper and back: going to the owner's parent gives index 0 again; the owner stays until the root is shown.
    Show(m_a);
    EXPECT_EQ(Synth().m_navIndex, 0);
    EXPECT_EQ(Synth().m_pPropertiesOwner, &m_b);
    Show(m_b);
    EXPECT_EQ(Synth().m_navIndex, 1);
    Show(m_schematic.Root());
    EXPECT_EQ(Synth().m_navIndex, -1);
    EXPECT_EQ(Synth().m_pPropertiesOwner, nullptr);

    // From the root, the properties of a module further down.
    m_log.clear();
    ShowProperties(m_b);
    EXPECT_EQ(m_log, (std::vector<std::string>{"root:leave", "root:detach", "B:attach 4 1 2", "B:enter"}));
    EXPECT_EQ(Synth().m_navIndex, 0);
    Synth().ShowModuleProperties(nullptr, nullptr, 1.0f, 0, 0);
    EXPECT_EQ(Synth().m_pCurrentModule, &m_b);
}

TEST(SynthMonitorTest, TheMonitorFlagGoesToTheEnvironmentWhenThereIsOne)
{
    class MonitorLog : public EditorEnvironment {
    public:
        void SetModified(bool) override {}
        void SetMonitorMode(bool monitor) override { flags.push_back(monitor); }
        std::vector<bool> flags;
    };
    test::SchematicBuilder schematic;
    schematic.Synth().SetMonitorMode(true);
    MonitorLog environment;
    schematic.Synth().SetEnvironment(&environment);
    schematic.Synth().SetMonitorMode(true);
    schematic.Synth().SetMonitorMode(false);
    EXPECT_EQ(environment.flags, (std::vector<bool>{true, false}));
    schematic.Synth().SetEnvironment(nullptr);
}

} // namespace
} // namespace korvane
