// Damaged schematic streams: every truncation of a valid stream and thousands of streams with flipped, inserted or
// deleted bytes (fixed seed) either load or fail with the archive's error; nothing else escapes, nothing crashes,
// nothing leaks (the sanitizer build checks the last two). A stream that loads saves and loads back unchanged.
#include "model/modules/CInstAllIn.h"
#include "drawing/GuiObjectPayload.h"
#include "model/modules/ImplicitModulePanels.h"
#include "model/modules/ModulePanelGui.h"
#include "model/persistence/SchematicStream.h"
#include "platform/Emulation.h"
#include "support/ArchiveBytes.h"
#include "support/ByteMutations.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace korvane;
using namespace korvane::test;

namespace {

// A small tree touching every record of the stream: generic and typed boundary components, a nested module with a
// link inside and links outside, a sync id, flags and both implicit panel records.
Bytes ValidStream()
{
    SchematicBuilder schematic;
    CInstModule& top = schematic.AddModule(10, 10);
    top.SetCaption("Top");
    top.m_syncId = 3;
    top.m_flags = CInstModule::kPropertiesPinned;
    top.ShowFrontPanelRecord();
    top.ShowPropertiesRecord();
    // A stored panel rectangle stuck to the right and bottom edges, which damaged bytes may push anywhere: the
    // refit on loading settles it in one pass, so the resaved stream loads back unchanged.
    auto* panel = dynamic_cast<ModulePanelGui*>(top.GetFrontPanelRecord()->GetGui());
    panel->SetModuleSize(40, 30);
    panel->SetPanelRect(5, 4, 32, 25, true);
    EXPECT_EQ(panel->GetEdgeFlags(), GuiObjectPayload::kRight | GuiObjectPayload::kBottom);
    auto& in = static_cast<CInstAllIn&>(schematic.Create(138, 1, 2, &top));
    in.SetCaption("in");
    in.m_label = "gain";
    CInstCustom& out = schematic.Create(139, 30, 2, &top);
    CInstCustom& floatIn = schematic.Create(3, 1, 6, &top);
    CInstModule& inner = schematic.AddModule(12, 4, &top);
    inner.SetCaption("Inner");
    CInstCustom& polyIn = schematic.Create(23, 1, 2, &inner);
    CInstCustom& polyOut = schematic.Create(24, 20, 2, &inner);
    schematic.Link(polyIn, 0, polyOut, 0);
    schematic.Connect(in, 0, inner, 0);
    schematic.Connect(inner, 0, out, 0);
    schematic.Link(floatIn, 0, schematic.Create(5, 30, 6, &top), 0);
    top.LayoutConnectors();
    return StoredBytes([&](CArchive& ar) { SaveSchematicStream(schematic.Synth(), top, ar); });
}

class SchematicStreamMutationTest : public ::testing::Test {
protected:
    // Loads the stream into a fresh engine; a stream that loads is saved, loaded again and saved again.
    void Try(const Bytes& stream, const std::string& what)
    {
        CSynth synth;
        try {
            CInstModule* top = nullptr;
            ReadBytes(stream, [&](CArchive& ar) { top = LoadSchematicStream(synth, ar, 86); });
            ASSERT_NE(top, nullptr) << what;
            ++m_loaded;
            const Bytes first = StoredBytes([&](CArchive& ar) { SaveSchematicStream(synth, *top, ar); });
            CSynth again;
            CInstModule* reloaded = nullptr;
            ReadBytes(first, [&](CArchive& ar) { reloaded = LoadSchematicStream(again, ar, 86); });
            ASSERT_NE(reloaded, nullptr) << what;
            EXPECT_EQ(StoredBytes([&](CArchive& ar) { SaveSchematicStream(again, *reloaded, ar); }), first) << what;
        } catch (const CArchiveException&) {
            ++m_failed;
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": " << e.what();
        }
        TakeShownMessages();
    }

    QuietMessages m_quiet;
    int m_loaded = 0;
    int m_failed = 0;
};

TEST_F(SchematicStreamMutationTest, ValidStreamLoadsAndEveryTruncationFails)
{
    const Bytes valid = ValidStream();
    Try(valid, "valid");
    EXPECT_EQ(m_loaded, 1);
    for (const Mutation& truncated : Truncations(valid))
        Try(truncated.bytes, truncated.what);
    EXPECT_EQ(m_failed, static_cast<int>(valid.size()));
}

TEST_F(SchematicStreamMutationTest, FlippedInsertedAndDeletedBytesFailCleanlyOrLoad)
{
    const Bytes valid = ValidStream();
    // Under user-mode emulation every round costs some twenty times as much: a quarter of them keeps the
    // sanitizer run there within bounds.
    const int kMutations = RunsUnderEmulation() ? 1000 : 4000;
    if (kMutations < 4000)
        std::printf("Under emulation: %d of the 4000 mutations\n", kMutations);
    for (const Mutation& mutation : RandomMutations(valid, kMutations, 20240617))
        Try(mutation.bytes, mutation.what);
    EXPECT_EQ(m_loaded + m_failed, kMutations);
    // Both outcomes occur: the mutations reach the records that are read without checks and the ones that are.
    EXPECT_GT(m_loaded, 0);
    EXPECT_GT(m_failed, 0);
}

} // namespace
