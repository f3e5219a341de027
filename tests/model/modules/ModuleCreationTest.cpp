// Creating components in a module, cloning modules and building modules from "MODULE" resources.
#include "components/data/CInstEditML.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/modules/CInstAllIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/Resources.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ComponentTypeRegistry.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/TestComponent.h"
#include "support/WirelessTree.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

TEST(ModuleCreationTest, ComponentsAreCreatedAtTheNearestGridPoint)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    CInstCustom* a = module.CreateComponentAt(12, 4, 3, 8.0f);
    ASSERT_NE(a, nullptr);
    // The pixel position is divided by the zoom and rounded to the nearest cell, a half going up:
    // 12 / 8 = 1.5 gives 2 and 4 / 8 = 0.5 gives 1. Below, 11 / 8 = 1.375 gives 1 and 3 / 8 =
    // 0.375 gives 0.
    EXPECT_EQ(a->m_x, 2);
    EXPECT_EQ(a->m_y, 1);
    CInstCustom* b = module.CreateComponentAt(11, 3, 3, 8.0f);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_x, 1);
    EXPECT_EQ(b->m_y, 0);
    EXPECT_EQ(module.GetContainer()->GetComponentCount(), 2);
    // A component of type 3 counts as an input of the module that holds it, so two of them make
    // two inputs.
    EXPECT_EQ(module.GetInputCount(), 2);

    // A negative coordinate and the type id 377 are both refused with null, and the container
    // keeps its two components.
    EXPECT_EQ(module.CreateComponentAt(-1, 5, 3, 8.0f), nullptr);
    EXPECT_EQ(module.CreateComponentAt(5, 5, 377, 8.0f), nullptr);
    EXPECT_EQ(module.GetContainer()->GetComponentCount(), 2);
}

TEST(ModuleCreationTest, FromARecordTheEngineRefreshesFullyAndTheComponentIsAttachedToTheWindow)
{
    // Hears the refresh of the current module's components and the reset of the voices before a recompile.
    class RefreshProbe : public TestComponent {
    public:
        using TestComponent::TestComponent;
        void OnRefresh() override { ++refreshes; }
        void ResetVoices() override { ++resets; }
        int refreshes = 0;
        int resets = 0;
    };
    constexpr int kMultiLineEdit = 25;
    HeadlessSession session;
    // Declared before the tree, so the record outlives the probe, which is built on a plain
    // pointer to it and owned by the tree's root container.
    const auto record = MakeTypeRecord(500, {}, {});
    WirelessTree tree;
    tree.Build("O:a#" + std::to_string(kKindFloat) + " [A I:r#" + std::to_string(kKindFloat) + " ]", tree.Root());
    // Nothing is connected yet after the build, so the "a" found further down must come from the
    // creation itself.
    ASSERT_EQ(tree.TransmittersOf("r"), "");
    CSynth& synth = tree.Synth();
    CInstModule& root = tree.Root();
    auto owned = std::make_unique<RefreshProbe>(&synth, &root, record.get());
    // The container takes over the unique_ptr on the next line; this reference is what the test
    // reads the counts through.
    RefreshProbe& probe = *owned;
    root.GetContainer()->AddComponent(std::move(owned));
    synth.AddMidiToVoices(&probe);
    // Declared after the tree, the window is destroyed before it. The last lines of the test
    // therefore remove the edit and clear m_pEditorWnd by hand.
    CSchematicWnd window;
    window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
    synth.m_pEditorWnd = &window;

    // (40, 24) at zoom 8 is grid (5, 3); the view origin (3, 5) comes with the zoom.
    CInstCustom* made =
        root.CreateComponentFromRecord(40, 24, GetComponentTypeRecord(kMultiLineEdit), 8.0f, 3.0f, 5.0f);
    auto* edit = dynamic_cast<CInstEditML*>(made);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->m_x, 5);
    EXPECT_EQ(edit->m_y, 3);
    // One creation connects receiver r to transmitter a, resets the voices once and refreshes the
    // existing components once.
    EXPECT_EQ(tree.TransmittersOf("r"), "a");
    EXPECT_EQ(probe.resets, 1);
    EXPECT_EQ(probe.refreshes, 1);
    // Its edit window stands on the schematic window at ((5 + 2) * 8 - 3, (3 + 2) * 8 - 5).
    ASSERT_NE(edit->GetEditWindow(), nullptr);
    EXPECT_EQ(edit->GetEditWindow()->GetParent(), &window);
    EXPECT_EQ(edit->GetPlacement().left, 53);
    EXPECT_EQ(edit->GetPlacement().top, 35);

    // Nothing made, nothing refreshed.
    EXPECT_EQ(root.CreateComponentFromRecord(-1, 24, GetComponentTypeRecord(kMultiLineEdit), 8.0f, 0, 0), nullptr);
    // A null record is refused like the negative position above it, and the refresh count stays at
    // 1.
    EXPECT_EQ(root.CreateComponentFromRecord(8, 8, nullptr, 8.0f, 0, 0), nullptr);
    EXPECT_EQ(probe.refreshes, 1);
    // The voices were given the probe by plain pointer, so it is taken out while it still exists.
    synth.RemoveMidiToVoices(&probe);
    // RemoveComponent hands back the owning pointer, and reset destroys the edit at once, while
    // its parent window still stands.
    root.GetContainer()->RemoveComponent(edit).reset();
    synth.m_pEditorWnd = nullptr;
}

TEST(ModuleCreationTest, CloneCopiesTheWholeModuleWithItsSyncIdIntoTheTarget)
{
    SchematicBuilder schematic;
    CInstModule& source = schematic.AddModule(7, 8);
    source.SetCaption("Copy me");
    source.m_syncId = 5;
    // The cast is unchecked and relies on type id 138 creating a CInstAllIn.
    auto& in = static_cast<CInstAllIn&>(schematic.Create(138, 1, 2, &source));
    in.m_label = "level";
    CInstCustom& out = schematic.Create(5, 20, 2, &source);
    schematic.Link(in, 0, out, 0);

    CInstModule& target = schematic.AddModule();
    ComponentTypeRecord* record = schematic.Record(500, {}, {});
    // Ten placeholders take the indices 0 to 9, so the clone must be appended at index 10.
    for (int i = 0; i < 10; ++i)
        schematic.PlaceIn(target, record);
    auto* copy = static_cast<CInstModule*>(source.Clone(&target));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIndex(), 10);
    EXPECT_EQ(copy->GetParent(), &target);
    // Cloning keeps the sync id, unlike loading from a resource, which sets it to 0. The shared id
    // is what makes the source report synced copies below.
    EXPECT_EQ(copy->m_syncId, 5);
    EXPECT_EQ(copy->m_caption, "Copy me");
    EXPECT_EQ(copy->m_x, 7);
    EXPECT_EQ(copy->GetContainer()->GetLinkCount(), 1);
    EXPECT_EQ(static_cast<CInstAllIn*>(copy->GetInnerInput(0))->m_label, "level");
    EXPECT_EQ(copy->GetInputCount(), 1);
    EXPECT_EQ(copy->GetOutputCount(), 1);
    // Any hold on redrawing taken during the clone has been given back by the time it returns.
    EXPECT_EQ(schematic.Synth().m_redrawHold, 0);
    EXPECT_TRUE(source.HasSyncedCopies());

    // Without a target no container owns the copy, so the caller must; the unique_ptr frees it.
    std::unique_ptr<CInstCustom> detached(source.Clone(nullptr));
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetParent(), nullptr);
    EXPECT_EQ(static_cast<CInstModule*>(detached.get())->GetContainer()->GetComponentCount(), 2);
}

class ModuleResourceTest : public ::testing::Test {
protected:
    static constexpr int kNumber = 9001;
    // Runs even when an assertion ended the test early. The body executes before m_bytes is
    // destroyed, so the registration is gone before its bytes are.
    ~ModuleResourceTest() override { UnregisterResource("MODULE", kNumber); }

    // A resource as the program carries one: stream length, format version, then the record from the type id on.
    void Register(const Bytes& record, std::uint16_t version)
    {
        const auto length = static_cast<std::uint32_t>(record.size());
        // Both numbers are little-endian, and the length counts the record alone, without these
        // six bytes. A record of 300 bytes at version 86 begins 2C 01 00 00 56 00.
        m_bytes = Concat({{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24),
                           static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8)},
                          record});
        RegisterResource("MODULE", kNumber, m_bytes);
    }

    SchematicBuilder m_schematic;
    // Must stay alive and in place while registered: the resource refers to these bytes, which
    // lets a test damage them after the registration.
    Bytes m_bytes;
};

TEST_F(ModuleResourceTest, LoadsTheModuleAndClearsItsSyncId)
{
    CInstModule& module = m_schematic.AddModule();
    module.SetCaption("EditControl");
    module.m_syncId = 9;
    m_schematic.Create(3, 1, 2, &module);
    Register(StoredBytes([&](CArchive& ar) { module.SaveBin(ar); }), 86);

    std::unique_ptr<CInstModule> loaded = CInstModule::LoadModuleResource(kNumber, &m_schematic.Synth());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_caption, "EditControl");
    // The module was saved with sync id 9, so the 0 is set by the loading and not read from the
    // record.
    EXPECT_EQ(loaded->m_syncId, 0);
    EXPECT_EQ(loaded->GetParent(), nullptr);
    EXPECT_EQ(loaded->GetTypeId(), 1);
    EXPECT_EQ(loaded->GetInputCount(), 1);
}

TEST_F(ModuleResourceTest, MissingAndDamagedResources)
{
    // Nothing is registered yet. A missing resource gives null, whereas a damaged one throws.
    EXPECT_EQ(CInstModule::LoadModuleResource(kNumber, &m_schematic.Synth()), nullptr);
    CInstModule& module = m_schematic.AddModule();
    Bytes record = StoredBytes([&](CArchive& ar) { module.SaveBin(ar); });
    Register(record, 86);
    m_bytes[0] = static_cast<std::uint8_t>(m_bytes[0] + 1); // announces one byte more than follows
    EXPECT_THROW(CInstModule::LoadModuleResource(kNumber, &m_schematic.Synth()), CArchiveException);
    // Register writes the shortened length this time, so length and data agree and it is the
    // module record itself that runs out.
    record.resize(record.size() - 3);
    Register(record, 86);
    EXPECT_THROW(CInstModule::LoadModuleResource(kNumber, &m_schematic.Synth()), CArchiveException);
}

} // namespace
