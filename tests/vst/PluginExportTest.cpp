// What the export proposes for a module and the headers it writes: the module's caption and shape, a VST Plugin
// Info component's values, the Preset Manager's counts, and the application header of a module without a panel.
#include "components/host/CInstPresetManager.h"
#include "model/modules/CInstModule.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/PresetRig.h"
#include "support/TestComponent.h"
#include "vst/PluginExport.h"
#include "vst/PluginHeader.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {
constexpr int kMidiIn = 73;
constexpr int kMonoOut = 76;
constexpr int kVstPluginInfo = 427;
} // namespace

// The proposal is taken twice from the same module: first from its caption and pins alone, then
// with a linked info component whose values replace them.
TEST(PluginExportTest, TheProposalFollowsTheModuleAndItsPluginInfo)
{
    SchematicBuilder s;
    CInstModule& module = s.AddModule(10, 10);
    module.SetCaption("Strings");
    CInstCustom& midi = s.Create(kMidiIn, 1, 1, &module);
    CInstCustom& left = s.Create(kMonoOut, 40, 1, &module);
    CInstCustom& right = s.Create(kMonoOut, 40, 5, &module);
    TestComponent& voice = s.PlaceIn(module, s.Record(900, {{kKindMidi}}, {{kKindMono}}), 20, 1);
    s.Link(midi, 0, voice, 0);
    s.Link(voice, 0, left, 0);
    s.Link(voice, 0, right, 0);
    // The connector kinds are refreshed once the inner pins are linked and before the proposal is
    // asked for.
    module.UpdateInputConnectorKinds();
    module.UpdateOutputConnectorKinds();
    PluginExportSettings proposed = ProposePluginExport(module);
    EXPECT_EQ(proposed.name, "Strings");
    EXPECT_TRUE(proposed.instrument);

    CInstCustom& info = s.Create(kVstPluginInfo, 1, 20, &module);
    // The record has no inputs and six outputs, their kinds in the order of the info component's
    // inputs, so output i can be linked straight to input i.
    TestComponent& values = s.PlaceIn(
        module, s.Record(901, {}, {{kKindInt}, {kKindString}, {kKindString}, {kKindInt}, {kKindString},
                                   {kKindString}}),
        1, 30);
    // The MIDI wiring stays as it was, yet with this 0 linked the proposal is no longer an
    // instrument.
    values.m_ints[0] = 0;
    values.m_strings[1] = "Pad";
    values.m_strings[2] = "Vendor";
    // An integer here comes back as the version's text, "7".
    values.m_ints[3] = 7;
    values.m_strings[5] = "padx";
    // Index 4 is left out: that output has no value set and the input stays unlinked.
    for (int i : {0, 1, 2, 3, 5})
        s.Link(values, i, info, i);
    proposed = ProposePluginExport(module);
    EXPECT_EQ(proposed.name, "Pad");
    EXPECT_EQ(proposed.vendor, "Vendor");
    EXPECT_EQ(proposed.versionText, "7");
    EXPECT_EQ(proposed.id, "padx");
    EXPECT_FALSE(proposed.instrument);
}

// The rig supplies three programs and two parameters, and the header written for the root module
// must show both counts though the settings passed in hold neither.
TEST(PluginExportTest, TheHeaderTakesItsCountsFromThePresetManager)
{
    SchematicBuilder s;
    PresetRig rig(s);
    rig.SetProgramCount(3);
    rig.Parameter("a");
    rig.Parameter("b");
    CInstModule& root = s.Root();
    PluginHeader header;
    const Bytes bytes = StoredBytes([&](CArchive& ar) {
        // The version text "3x" is stored as the number 3, its leading digits.
        WriteVstExportHeader(ar, root, {"Name", "V", "abcd", "3x", "", true, true});
    });
    ReadBytes(bytes, [&](CArchive& ar) { header.Read(ar); });
    EXPECT_EQ(header.programs, 3);
    EXPECT_EQ(header.parameters, 2);
    EXPECT_EQ(header.synth, 1);
    EXPECT_EQ(header.version, 3);
    EXPECT_EQ(header.name, "Name");
    // The settings carry no date, so the writer supplies it; a lower bound keeps the test
    // independent of the day it runs.
    EXPECT_GE(header.year, 2024);
}

TEST(PluginExportTest, AnApplicationHeaderWithoutAFrontPanelHasNoSize)
{
    SchematicBuilder s;
    CInstModule& module = s.AddModule(10, 10);
    const Bytes bytes = StoredBytes([&](CArchive& ar) { WriteExeExportHeader(ar, module, {"App", "V", "", "", "", false, true}); });
    // Width and height 0, the parent's zoom, the default zoom, the name, the vendor, the constant 1.
    const Bytes start = Concat({Le32(0), Le32(0)});
    // The full header is 33 bytes here: 16 for size and zooms, 4 for the name, 2 for the vendor, 4
    // for the constant, 1 zero byte and 6 for the date. The guard keeps the slices below within
    // the data.
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), start);
    // Bytes 8 to 15, the two zooms, and the date from byte 27 on are not compared.
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 27), Concat({{3, 'A', 'p', 'p'}, {1, 'V'}, Le32(1), {0}}));
}
