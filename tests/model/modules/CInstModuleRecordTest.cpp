// The module record: byte-exact at format version 86, every older version through its branch, the panel state and
// the implicit panel records, and round trips of whole module trees.
#include "components/gui/CInstModuleGui.h"
#include "model/modules/CInstAllIn.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/connectors/GenericConnectorFlags.h"
#include "model/modules/ImplicitModulePanels.h"
#include "model/modules/ModulePanelGui.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"
#include "support/TestPanelGui.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using namespace korvane;
using namespace korvane::test;

namespace {

// Builds module records byte by byte, loads them at a given format version and compares the
// module's state or its saved bytes with what the record should hold. F32 and I32 turn numbers
// into four bytes, lowest first, and Concat joins the pieces. Save returns a record that begins
// with the two-byte type id, while Load expects it gone and answers how many bytes were left
// unread; a saved record therefore loses its first two bytes before it goes back in. An answer of
// 0 shows that the reader consumed the record to its end.
Bytes F32(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

// Goes through the unsigned type so that the shifts work on the plain bit pattern, also for
// negative values. 9 becomes 09 00 00 00.
Bytes I32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

class CInstModuleRecordTest : public ::testing::Test {
protected:
    CInstModule& NewModule(int x = 0, int y = 0) { return m_schematic.AddModule(x, y); }

    Bytes Save(CInstModule& module)
    {
        return StoredBytes([&](CArchive& ar) { module.SaveBin(ar); });
    }

    // Loads the record (without its type id, which the caller reads) and answers the bytes left unread.
    std::size_t Load(CInstModule& module, const Bytes& record, int version)
    {
        return ReadBytes(record, [&](CArchive& ar) { module.LoadBin(ar, version); });
    }

    // Registers a panel GUI with the module; the module does not own it.
    TestPanelGui& Panel(CInstModule& module, bool properties)
    {
        m_panels.push_back(std::make_unique<TestPanelGui>(m_schematic, module, properties));
        module.SetModuleGui(m_panels.back().get());
        return *m_panels.back();
    }

    SchematicBuilder m_schematic;
    // Destroyed before m_schematic, in reverse order of declaration, so the panels go while their
    // modules still exist.
    std::vector<std::unique_ptr<TestPanelGui>> m_panels;
};

TEST_F(CInstModuleRecordTest, EmptyModuleMatchesTheHandWrittenRecord)
{
    CInstModule& module = NewModule(10, 20);
    module.SetCaption("A");
    module.SetZoom(8.0f);
    // In order: type id 1, zoom 8.0 (00 00 00 41), two zero floats for the origin, caption length
    // 1 and 0x41 for the letter A, position 10 and 20, the three-byte empty container, width 6,
    // height 3. The last five zeros are the sync id, panel state, front-panel record, properties
    // record and flags.
    const Bytes expected{0x01, 0x00, 0x00, 0x00, 0x00, 0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x41, 0x0A, 0x14,
                         0x00, 0x00, 0x00, 0x06, 0, 0, 0, 0x03, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Save(module), expected);
}

TEST_F(CInstModuleRecordTest, SyncIdTravelsInThreeBytesFromVersion3)
{
    CInstModule& module = NewModule();
    module.m_syncId = 7;
    const Bytes bytes = Save(module);
    // After the container (3 bytes) and width and height (8 bytes) of the empty module.
    const std::size_t syncAt = 2 + 12 + 1 + 2 + 3 + 8;
    // 2 for the type id, 12 for zoom and origin, 1 for the empty caption's length, 2 for the
    // position, then the 11 named above: offset 28. The sync id is a 1 for present, then the value
    // with its low byte first.
    EXPECT_EQ(Bytes(bytes.begin() + syncAt, bytes.begin() + syncAt + 3), (Bytes{0x01, 0x07, 0x00}));

    // A version-2 record holds neither field.
    CInstModule& old = NewModule();
    const Bytes version2 = Concat({F32(8), F32(0), F32(0), ArchiveString("v2"), {1, 2}, {0, 0}, I32(6), I32(3)});
    EXPECT_EQ(Load(old, version2, 2), 0u);
    EXPECT_EQ(old.m_syncId, 0);
    EXPECT_EQ(old.m_caption, "v2");
}

struct VersionCase {
    int version;
    Bytes record; // after the type id
    std::int16_t syncId;
    std::uint8_t flags;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionCase; a failing case is then named by its version and not by a byte dump.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << "version " << c.version;
}

// Fields 2 to 8: zoom 2.0, origin (4, 5), caption "M", position (3, 4), an empty container.
Bytes Head(int version)
{
    // Version 1 has two bytes where later versions hold three floats, and the empty container
    // grows from two bytes to three at version 78.
    const Bytes view = version == 1 ? Bytes{1, 0} : Concat({F32(2), F32(4), F32(5)});
    const Bytes container = version < 78 ? Bytes{0, 0} : Bytes{0, 0, 0};
    return Concat({view, ArchiveString("M"), {3, 4}, container});
}

class ModuleRecordVersionTest : public CInstModuleRecordTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ModuleRecordVersionTest, ReadsEveryFieldOfItsVersionAndNoMore)
{
    const VersionCase& c = GetParam();
    CInstModule& module = NewModule();
    EXPECT_EQ(Load(module, c.record, c.version), 0u);
    EXPECT_EQ(module.m_caption, "M");
    EXPECT_EQ(module.m_x, 3);
    EXPECT_EQ(module.m_y, 4);
    EXPECT_EQ(module.GetWidth(), 9);
    EXPECT_EQ(module.m_syncId, c.syncId);
    EXPECT_EQ(module.m_flags, c.flags);
    // Version 1 carries no zoom or origin floats, so the version number noted by the loader is
    // checked in their place.
    if (c.version == 1) {
        EXPECT_EQ(module.m_formatVersion, 1);
    } else {
        EXPECT_EQ(module.GetZoom(), 2.0f);
        float x = 0, y = 0;
        module.GetViewOrigin(x, y);
        EXPECT_EQ(x, 4.0f);
        EXPECT_EQ(y, 5.0f);
    }
}

// Width 9 differs from the 6 of a new module, so the width check shows that the field was read.
const Bytes kSize = Concat({I32(9), I32(3)});

// Each record stops where its version does, so a branch that takes too few bytes leaves some
// unread and one that takes too many runs past the end. In the last case {1, 0xFF, 0x7F} means
// present, then 0x7F * 256 + 0xFF = 0x7FFF, the largest positive 16-bit sync id.
INSTANTIATE_TEST_SUITE_P(
    Versions, ModuleRecordVersionTest,
    ::testing::Values(VersionCase{1, Concat({Head(1), kSize}), 0, 0},
                      VersionCase{2, Concat({Head(2), kSize}), 0, 0},
                      VersionCase{3, Concat({Head(3), kSize, {1, 5, 0}}), 5, 0},
                      VersionCase{11, Concat({Head(11), kSize, {0}}), 0, 0},
                      // All four old panel bits set: nothing follows them.
                      VersionCase{12, Concat({Head(12), kSize, {1, 5, 0}, {0x0F}}), 5, 0},
                      // Otherwise the old panel rectangle follows.
                      VersionCase{40, Concat({Head(40), kSize, {0}, {0x03}, F32(1), F32(2), F32(3), F32(4)}), 0, 0},
                      VersionCase{54, Concat({Head(54), kSize, {0}, {0x0F}, {0}}), 0, 0},
                      VersionCase{55, Concat({Head(55), kSize, {0}, {2}}), 0, 0},
                      VersionCase{57, Concat({Head(57), kSize, {1, 9, 0}, {0}, {0}}), 9, 0},
                      VersionCase{61, Concat({Head(61), kSize, {0}, {0}, {0}}), 0, 0},
                      VersionCase{67, Concat({Head(67), kSize, {0}, {0}, {0}, {0}, {2}}), 0, 2},
                      // State 1 names a properties panel: the two moved bytes follow the flags.
                      VersionCase{69, Concat({Head(69), kSize, {0}, {1}, {0}, {0}, {1}, {4, 5}}), 0, 1},
                      VersionCase{77, Concat({Head(77), kSize, {0}, {0}, {0}, {0}, {0}}), 0, 0},
                      VersionCase{86, Concat({Head(86), kSize, {1, 0xFF, 0x7F}, {0}, {0}, {0}, {3}}), 0x7FFF, 3}));

TEST_F(CInstModuleRecordTest, PropertiesOverFrontPanelWritesStateThreeAndTheMovedBytes)
{
    CInstModule& module = NewModule();
    TestPanelGui& front = Panel(module, false);
    TestPanelGui& properties = Panel(module, true);
    EXPECT_EQ(module.GetShownPanel(), &front);
    module.m_pShownPanel = &properties; // as ToggleProperties leaves it
    module.m_movedLeft = 2;
    module.m_movedUp = 1;
    const Bytes bytes = Save(module);
    // State 3, both panel records off, flags 0, then 2 left and 1 up.
    EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), (Bytes{3, 0, 0, 0, 2, 1}));

    CInstModule& loaded = NewModule();
    // Registered before the load: the record holds a state number and no own GUIs, so the module
    // must already have panels for it to point at.
    TestPanelGui& loadedFront = Panel(loaded, false);
    TestPanelGui& loadedProperties = Panel(loaded, true);
    const Bytes record(bytes.begin() + 2, bytes.end());
    EXPECT_EQ(Load(loaded, record, 86), 0u);
    EXPECT_EQ(loaded.GetShownPanel(), &loadedProperties);
    EXPECT_EQ(loaded.GetFrontPanelGui(), &loadedFront);
    EXPECT_EQ(loaded.m_movedLeft, 2);
    EXPECT_EQ(loaded.m_movedUp, 1);
}

TEST_F(CInstModuleRecordTest, PanelStateZeroLeavesBothPanelPointersEmpty)
{
    CInstModule& module = NewModule();
    // Registering puts this panel on show, so the empty pointers below come from the loaded state
    // 0.
    Panel(module, false);
    const Bytes record = Concat({Head(86), kSize, {0}, {0}, {0}, {0}, {0}});
    EXPECT_EQ(Load(module, record, 86), 0u);
    EXPECT_EQ(module.GetShownPanel(), nullptr);
    EXPECT_EQ(module.GetFrontPanelGui(), nullptr);
}

TEST_F(CInstModuleRecordTest, Version52SizeBelongsToTheShownPanelAndTheModuleStartsAfresh)
{
    CInstModule& module = NewModule();
    TestPanelGui& panel = Panel(module, false);
    // One inner Float In, so the module needs two rows; the old panel bits ask for the border-less rectangle.
    const Bytes container = {1, 3, 0, 1, 2, 0, 0};
    // The size field holds 12 by 9. 0x1F sets all four low bits and the next one; no rectangle is
    // stored, so the load has to supply it.
    const Bytes record = Concat({F32(8), F32(0), F32(0), ArchiveString(""), {0, 0}, container, I32(12), I32(9),
                                 {0}, {0x1F}});
    EXPECT_EQ(Load(module, record, 52), 0u);
    EXPECT_EQ(panel.m_moduleWidth, 12);
    EXPECT_EQ(panel.m_moduleHeight, 9);
    EXPECT_EQ(module.m_width, 6);
    // One connector sits at row 2 and needs two more, so the height is 4 and not the empty
    // module's 3.
    EXPECT_EQ(module.m_height, 4);
    EXPECT_EQ(panel.m_rect[0], -1.0f);
    EXPECT_EQ(panel.m_rect[1], 0.0f);
    // Follows the shown panel's 12, not the module's own width of 6.
    EXPECT_EQ(module.GetWidth(), 12);
    EXPECT_EQ(module.m_inputs[0]->m_x, -1);
}

TEST_F(CInstModuleRecordTest, FrontPanelRecordCarriesItsPanelDataAndOrderIndex)
{
    CInstModule& module = NewModule();
    module.ShowFrontPanelRecord();
    ASSERT_TRUE(module.IsFrontPanelRecordOn());
    // Differs from the constructed -1, so a lost order index would show.
    module.GetFrontPanelRecordInput()->m_orderIndex = 3;
    static_cast<CInstModuleGui*>(module.GetFrontPanelRecordGui())->MoveBy(1.5f, 0.0f);
    const Bytes bytes = Save(module);
    // ..., state 2 (the record's Module GUI is the shown front panel), record on, x, y, module width, module
    // height, edges (all four: no rectangle), visible, order index, properties record off, flags.
    const Bytes tail =
        Concat({{2, 1}, F32(1.5f), F32(0), I32(6), I32(3), {0x0F}, {1}, {3, 0}, {0}, {0}});
    EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);

    CInstModule& loaded = NewModule();
    EXPECT_EQ(Load(loaded, Bytes(bytes.begin() + 2, bytes.end()), 86), 0u);
    ASSERT_TRUE(loaded.IsFrontPanelRecordOn());
    EXPECT_EQ(loaded.GetFrontPanelRecordInput()->m_orderIndex, 3);
    EXPECT_EQ(static_cast<CInstModuleGui*>(loaded.GetFrontPanelRecordGui())->GetView().m_x, 1.5f);
    EXPECT_EQ(Save(loaded), bytes);

    // Format 60 has no order index: it stays as constructed.
    CInstModule& old = NewModule();
    const Bytes version60 = Concat({Head(60), kSize, {0}, {0}, {1}, F32(0), F32(0), I32(6), I32(3), {0x0F}, {1}});
    EXPECT_EQ(Load(old, version60, 60), 0u);
    EXPECT_EQ(old.GetFrontPanelRecordInput()->m_orderIndex, -1);
}

TEST_F(CInstModuleRecordTest, RecordAnnouncedBesideAnOwnPanelGuiIsReadAndDropped)
{
    CInstModule& module = NewModule();
    Panel(module, false);
    const Bytes record =
        Concat({Head(86), kSize, {0}, {2}, {1}, F32(0), F32(0), I32(6), I32(3), {0x0F}, {1}, {0, 0}, {0}, {0}});
    // The unwanted record still has to be read in full: the properties record and the flags come
    // after it and would otherwise be taken from its bytes.
    EXPECT_EQ(Load(module, record, 86), 0u);
    EXPECT_EQ(module.GetFrontPanelRecord(), nullptr);
}

TEST_F(CInstModuleRecordTest, NestedTreeRoundTripsByteExact)
{
    CInstModule& top = NewModule(10, 10);
    top.SetCaption("Top");
    top.m_syncId = 12;
    top.m_flags = CInstModule::kPropertiesPinned;
    auto& in = static_cast<CInstAllIn&>(m_schematic.Create(138, 1, 2, &top));
    in.SetCaption("In");
    in.m_label = "<0>";
    CInstCustom& out = m_schematic.Create(139, 40, 2, &top);
    CInstModule& inner = m_schematic.AddModule(10, 4, &top);
    inner.SetCaption("Inner");
    inner.ShowPropertiesRecord();
    CInstCustom& innerIn = m_schematic.Create(3, 1, 2, &inner);
    CInstCustom& innerOut = m_schematic.Create(5, 20, 2, &inner);
    m_schematic.Link(innerIn, 0, innerOut, 0);
    // Needs innerIn to exist, since creating it gave inner its outer input 0; the next line needs
    // innerOut in the same way.
    m_schematic.Connect(in, 0, inner, 0);
    m_schematic.Connect(inner, 0, out, 0);
    top.LayoutConnectors();
    inner.LayoutConnectors();

    const Bytes first = Save(top);
    CInstModule& loaded = NewModule();
    EXPECT_EQ(Load(loaded, Bytes(first.begin() + 2, first.end()), 86), 0u);
    EXPECT_EQ(Save(loaded), first);
    // These are the two links of the top level; the one between innerIn and innerOut belongs to
    // inner's container.
    EXPECT_EQ(loaded.GetContainer()->GetLinkCount(), 2);
    EXPECT_EQ(loaded.m_syncId, 12);
    // Index 2 is inner, the third component created in top; its properties record has to survive
    // the nesting.
    EXPECT_TRUE(static_cast<CInstModule*>(loaded.GetContainer()->GetComponent(2))->IsPropertiesRecordOn());
}

} // namespace
