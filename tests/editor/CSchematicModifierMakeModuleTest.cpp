// "Make Module" on a stream graph: the new module's place, its generic inputs and outputs in their columns, the
// links re-made across its border; the wrapped graph compiles and renders the same samples, and removing the new
// module gives back the saved schematic bytes.
#include "editor/CSchematicModifier.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "support/ArchiveBytes.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvane {
namespace {

using test::Channel;

constexpr int kAdd = 15;
constexpr int kMultiply = 20;
constexpr int kGenericInput = 138;
constexpr int kGenericOutput = 139;

// out = (in0 + in1) x in2, with Add at grid (10, 10) and Multiply at (20, 10) at zoom 8.
class MakeModuleTest : public ::testing::Test {
protected:
    MakeModuleTest()
    {
        m_add = m_schematic.Create(kAdd);
        m_multiply = m_schematic.Create(kMultiply);
        m_add->m_x = 10;
        m_add->m_y = 10;
        m_multiply->m_x = 20;
        m_multiply->m_y = 10;
        m_schematic.Input(*m_add, 0);
        m_schematic.Input(*m_add, 1);
        m_schematic.Link(*m_add, 0, *m_multiply, 0);
        m_schematic.Input(*m_multiply, 1);
        m_schematic.Output(*m_multiply, 0);
        m_controller.SetSynth(&m_schematic.Synth());
        m_controller.SetZoomAndOrigin(0.0f, 0.0f, 8.0f);
        m_schematic.Compile();
    }
    std::vector<Channel> Render()
    {
        const std::vector<Channel> inputs{{1, 2, 3, 4}, {0.5f, -1, 2, 8}, {2, 3, -1, 0.25f}};
        return m_schematic.Run(4, inputs);
    }
    test::Bytes Saved()
    {
        return test::StoredBytes([&](CArchive& ar) { m_schematic.Synth().GetRootModule()->GetContainer()->SaveBin(ar); });
    }
    std::vector<ComponentHandle> Wrapped() { return {ComponentHandle(m_add), ComponentHandle(m_multiply)}; }

    test::StreamSchematic m_schematic;
    CInstCustom* m_add = nullptr;
    CInstCustom* m_multiply = nullptr;
    CSchematicModifier m_controller;
};

std::pair<int, int> At(const CInstCustom* component)
{
    return {component->m_x, component->m_y};
}

TEST_F(MakeModuleTest, TheModuleHoldsCopiesAndGenericPinsInTheirColumns)
{
    const ComponentHandle made = m_controller.MakeModule(Wrapped());
    ASSERT_TRUE(made.IsModule());
    auto& module = static_cast<CInstModule&>(*made.GetComponent());
    // Bounds (72, 80, 128, 32): the module at (72 + 64 - 32, 80 + 16 - 12) = (104, 84) pixels, grid (13, 11).
    EXPECT_EQ(At(&module), std::make_pair(13, 11));
    // Inside: the copies where the originals are; inputs at x = max(72 - 256, 8) = 8 pixels (grid 1), outputs at
    // min(72 + 128 + 128, 800) = 328 pixels (grid 41), rows from 32 pixels (grid 4) four units apart.
    const SchematicContainer& inside = *module.GetContainer();
    ASSERT_EQ(inside.GetComponentCount(), 6);
    EXPECT_EQ(inside.GetComponent(0)->GetTypeId(), kAdd);
    EXPECT_EQ(At(inside.GetComponent(0)), std::make_pair(10, 10));
    EXPECT_EQ(inside.GetComponent(1)->GetTypeId(), kMultiply);
    EXPECT_EQ(At(inside.GetComponent(1)), std::make_pair(20, 10));
    const std::vector<std::pair<int, int>> inputs{{1, 4}, {1, 8}, {1, 12}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inside.GetComponent(2 + i)->GetTypeId(), kGenericInput);
        EXPECT_EQ(At(inside.GetComponent(2 + i)), inputs[i]);
    }
    EXPECT_EQ(inside.GetComponent(5)->GetTypeId(), kGenericOutput);
    EXPECT_EQ(At(inside.GetComponent(5)), std::make_pair(41, 4));
    // Inner links: the copied one, one from each input pin, one into the output pin.
    EXPECT_EQ(inside.GetLinkCount(), 5);
    EXPECT_EQ(module.GetInputCount(), 3);
    EXPECT_EQ(module.GetOutputCount(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(module.GetInputConnector(static_cast<std::int16_t>(i))->GetLinkCount(), 1);
    EXPECT_EQ(module.GetOutputConnector(0)->GetLinkCount(), 1);
    // The originals keep their links until the edit action removes them.
    EXPECT_EQ(m_multiply->GetOutputConnector(0)->GetLinkCount(), 1);
}

TEST_F(MakeModuleTest, TheWrappedGraphRendersTheSameSamples)
{
    const std::vector<Channel> before = Render();
    ASSERT_EQ(before[0], (Channel{3, 3, -5, 3}));
    const ComponentHandle made = m_controller.MakeModule(Wrapped());
    ASSERT_FALSE(made.IsNull());
    m_controller.RemoveComponents(Wrapped());
    m_schematic.Compile();
    EXPECT_EQ(Render(), before);
    for (const ComponentHandle& gone : Wrapped())
        gone.DeleteComponent();
}

TEST_F(MakeModuleTest, RemovingTheNewModuleGivesBackTheSavedBytes)
{
    const test::Bytes before = Saved();
    const ComponentHandle made = m_controller.MakeModule(Wrapped());
    ASSERT_FALSE(made.IsNull());
    EXPECT_NE(Saved(), before);
    m_controller.RemoveComponents({made});
    EXPECT_EQ(Saved(), before);
    made.DeleteComponent();
}

TEST_F(MakeModuleTest, NothingIsMadeWhenItCannotFit)
{
    EXPECT_TRUE(m_controller.MakeModule({}).IsNull());
    CInstModule& root = *m_schematic.Synth().GetRootModule();
    // 130 components fed from outside need 130 pins besides their copies: 260 do not fit in a module.
    auto& source = m_schematic.Schematic().Add({}, {6}, 0, 0);
    std::vector<ComponentHandle> many;
    for (int i = 0; i < 130; ++i) {
        auto& sink = m_schematic.Schematic().Add({6}, {}, 10 + i % 100, 20 + i / 100 * 5);
        m_schematic.Schematic().Link(source, 0, sink, 0);
        many.emplace_back(&sink);
    }
    const int count = root.GetContainer()->GetComponentCount();
    EXPECT_TRUE(m_controller.MakeModule(many).IsNull());
    EXPECT_EQ(root.GetContainer()->GetComponentCount(), count);
    many.resize(120); // 240 fit
    const ComponentHandle made = m_controller.MakeModule(many);
    ASSERT_FALSE(made.IsNull());
    EXPECT_EQ(made.GetInputCount(), 120);
    // A full parent takes no module.
    while (root.GetContainer()->GetComponentCount() < SchematicContainer::kMaxComponents)
        m_schematic.Schematic().Add({}, {}, 100, 100);
    EXPECT_TRUE(m_controller.MakeModule(Wrapped()).IsNull());
    EXPECT_EQ(root.GetContainer()->GetComponentCount(), SchematicContainer::kMaxComponents);
}

} // namespace
} // namespace korvane
