// The container record: hand-written bytes, export placeholders, both link count forms, links that do not resolve,
// the counts a module cannot exceed, and loads that must be abandoned.
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// The tests save a container to bytes and compare them with hand-written ones, or load such bytes
// into a fresh module and look at its components, links and connectors. A container record is a
// component count in one byte, the components each led by a type id, a link count and the links,
// which name their ends by component index. A load that fails must throw and leave the module as
// empty as it was, including the connectors that components already read had given it.
class SchematicContainerStreamTest : public ::testing::Test {
protected:
    SchematicContainerStreamTest() : m_module(m_schematic.AddModule()) {}

    Bytes Save(SchematicContainer& container)
    {
        return StoredBytes([&](CArchive& ar) { container.SaveBin(ar); });
    }
    // Answers the number of bytes left unread, so 0 shows that the record was consumed exactly.
    // The version decides how wide the link count is.
    std::size_t Load(CInstModule& module, const Bytes& bytes, int version)
    {
        return ReadBytes(bytes, [&](CArchive& ar) { module.GetContainer()->LoadBin(ar, version); });
    }

    // Must stay declared before m_module, whose initialiser already calls AddModule on it.
    SchematicBuilder m_schematic;
    CInstModule& m_module;
};

TEST_F(SchematicContainerStreamTest, EmptyContainerWritesThreeBytes)
{
    // One byte for the component count and two for the link count.
    EXPECT_EQ(Save(*m_module.GetContainer()), (Bytes{0x00, 0x00, 0x00}));
}

// A: a module with one output; B: a module passing one input to one output; C: a module with one input.
class ExportTest : public SchematicContainerStreamTest {
protected:
    ExportTest()
        : m_a(m_schematic.AddModule(0, 0, &m_module)), m_b(m_schematic.AddModule(10, 0, &m_module)),
          m_c(m_schematic.AddModule(20, 0, &m_module))
    {
        // A type 5 component inside a module gives it an output and a type 3 component an input,
        // so these must exist before the modules can be linked.
        m_schematic.Create(5, 20, 2, &m_a);
        CInstCustom& bIn = m_schematic.Create(3, 1, 2, &m_b);
        m_schematic.Link(bIn, 0, m_schematic.Create(5, 20, 2, &m_b), 0);
        m_schematic.Create(3, 1, 2, &m_c);
        m_schematic.Link(m_a, 0, m_b, 0);
        m_schematic.Link(m_b, 0, m_c, 0);
        // Made last on purpose: it is the second link on A's output and on C's input, and the
        // expected list positions of 1 depend on that order.
        m_schematic.Link(m_a, 0, m_c, 0);
        m_b.m_flags = CInstModule::kExcludedFromExport;
    }

    Bytes Record(CInstCustom& component)
    {
        return StoredBytes([&](CArchive& ar) { component.SaveBin(ar); });
    }

    CInstModule& m_a;
    CInstModule& m_b;
    CInstModule& m_c;
};

TEST_F(ExportTest, LeftOutModuleBecomesAPlaceholderAndItsLinksStayBehind)
{
    // The mode is on for this one save only; the records built for comparison and the load below
    // run without it.
    m_schematic.Synth().m_exportMode = true;
    const Bytes bytes = Save(*m_module.GetContainer());
    m_schematic.Synth().m_exportMode = false;
    // A to C: no points, start (0, out 0), end (2, in 0), list positions 1 and 1 (each end's second link).
    const Bytes linkAC{0, 0, 0, 0, 2, 0, 0, 1, 1};
    // The count stays 3 because the placeholder takes B's place, and so C keeps index 2 in the
    // link record. On loading, C becomes component 1, yet the link's end index 2 must still find
    // it.
    EXPECT_EQ(bytes, Concat({{3}, Record(m_a), {0xFF, 0xFF}, Record(m_c), {1, 0}, linkAC}));

    CInstModule& loaded = m_schematic.AddModule();
    EXPECT_EQ(Load(loaded, bytes, 86), 0u);
    SchematicContainer& container = *loaded.GetContainer();
    ASSERT_EQ(container.GetComponentCount(), 2);
    EXPECT_EQ(container.GetComponent(0)->GetIndex(), 0);
    EXPECT_EQ(container.GetComponent(1)->GetIndex(), 1);
    ASSERT_EQ(container.GetLinkCount(), 1);
    EXPECT_EQ(container.GetLink(0)->GetStart()->GetOwner(), container.GetComponent(0));
    EXPECT_EQ(container.GetLink(0)->GetEnd()->GetOwner(), container.GetComponent(1));
}

TEST_F(ExportTest, OutsideExportModeEverythingIsWritten)
{
    const Bytes bytes = Save(*m_module.GetContainer());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 1), Bytes{3});
    CInstModule& loaded = m_schematic.AddModule();
    EXPECT_EQ(Load(loaded, bytes, 86), 0u);
    EXPECT_EQ(loaded.GetContainer()->GetComponentCount(), 3);
    EXPECT_EQ(loaded.GetContainer()->GetLinkCount(), 3);
}

// A Float In (type 3) and a Float Out (type 5), each with position (0, 0) and an empty caption, linked.
const Bytes kTwoBoundaryComponents{2, 3, 0, 0, 0, 0, 5, 0, 0, 0, 0};

TEST_F(SchematicContainerStreamTest, LinkCountIsAByteBeforeVersion78AndAWordFrom78)
{
    // If version 77 were read with a two-byte count, the count would swallow the link's first byte
    // and the link would run past the end of the stream.
    const Bytes version77 = Concat({kTwoBoundaryComponents, {1}, {0, 0, 0, 0, 1, 0, 0, 0, 0}});
    EXPECT_EQ(Load(m_module, version77, 77), 0u);
    EXPECT_EQ(m_module.GetContainer()->GetLinkCount(), 1);

    CInstModule& other = m_schematic.AddModule();
    const Bytes version78 = Concat({kTwoBoundaryComponents, {1, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}});
    EXPECT_EQ(Load(other, version78, 78), 0u);
    EXPECT_EQ(other.GetContainer()->GetLinkCount(), 1);
    // Loading the two boundary components also gives the module its connectors.
    EXPECT_EQ(other.GetInputCount(), 1);
    EXPECT_EQ(other.GetOutputCount(), 1);
}

TEST_F(SchematicContainerStreamTest, UnresolvedLinkIsDroppedAndTheNextFillsItsSlot)
{
    QuietMessages quiet;
    // The first link ends at component 7 of a container that has two. Its nine bytes must still be
    // consumed, or the second link, from 0 to 1, would be read from the wrong place.
    const Bytes links = Concat({{2, 0}, {0, 0, 0, 0, 7, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}});
    EXPECT_EQ(Load(m_module, Concat({kTwoBoundaryComponents, links}), 86), 0u);
    ASSERT_EQ(m_module.GetContainer()->GetLinkCount(), 1);
    EXPECT_NE(m_module.GetContainer()->GetLink(0), nullptr);
    EXPECT_EQ(TakeShownMessages().size(), 1u); // the link's own message; the container adds none
}

TEST_F(SchematicContainerStreamTest, UnknownTypeAbandonsTheLoadWithOneMessage)
{
    QuietMessages quiet;
    // A Float In, then type 14 ("Test", which has a type record and no class), then bytes that would be its record.
    const Bytes bytes{3, 3, 0, 0, 0, 0, 14, 0, 1, 2, 0, 5, 0, 0, 0, 0, 0, 0};
    EXPECT_THROW(Load(m_module, bytes, 86), CArchiveException);
    const auto shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Schematic Load: Type not found");
    // The Float In came before the unknown type, so it has to be taken out again together with the
    // input it gave the module.
    EXPECT_EQ(m_module.GetContainer()->GetComponentCount(), 0);
    EXPECT_EQ(m_module.GetInputCount(), 0);
    EXPECT_EQ(m_module.GetInnerInputCount(), 0);
}

struct DamagedCase {
    // Also becomes the test's name, through CaseName.
    std::string description;
    Bytes bytes;
    int version;
};

class DamagedContainerTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedContainerTest, FailsWithAFormatErrorAndLeavesTheModuleEmpty)
{
    QuietMessages quiet;
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    EXPECT_THROW(ReadBytes(GetParam().bytes, [&](CArchive& ar) { module.GetContainer()->LoadBin(ar, GetParam().version); }),
                 CArchiveException);
    EXPECT_EQ(module.GetContainer()->GetComponentCount(), 0);
    EXPECT_EQ(module.GetContainer()->GetLinkCount(), 0);
    EXPECT_EQ(module.GetInputCount(), 0);
}

// The link counts are 0x7530, which is 30000 links with no bytes behind them, and 0xFFFF, which is
// -1 as a signed word. The truncated component stops after x, and the truncated link has eight of
// its nine bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedContainerTest,
    ::testing::Values(DamagedCase{"more components than bytes", {200, 3, 0, 0}, 86},
                      DamagedCase{"link count beyond the stream", Concat({kTwoBoundaryComponents, {0x30, 0x75}}), 86},
                      DamagedCase{"negative link count", Concat({kTwoBoundaryComponents, {0xFF, 0xFF}}), 86},
                      DamagedCase{"truncated component", {1, 3, 0, 0}, 86},
                      DamagedCase{"truncated link", Concat({kTwoBoundaryComponents, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0}}), 86},
                      DamagedCase{"unknown kind of a generic input", {1, 138, 0, 0, 0, 0, 99, 0, 0, 0, 0}, 86}),
    [](const auto& info) { return CaseName(info.param.description); });

TEST_F(SchematicContainerStreamTest, DeeplyNestedModulesAreRefused)
{
    // Each level: a module record whose container holds the next level; the innermost is empty.
    const int levels = 1001;
    Bytes bytes;
    for (int i = 0; i < levels; ++i) {
        // Eighteen bytes a level: a count of one component, type id 1 and fifteen zero bytes. The
        // heads can simply follow one another because a nested container begins where its module's
        // head ends.
        const Bytes head = Concat({{1}, {1, 0}, Bytes(12, 0), {0, 0, 0}});
        bytes.insert(bytes.end(), head.begin(), head.end());
    }
    EXPECT_THROW(Load(m_module, bytes, 86), CArchiveException);
    // The outermost module is still being read when the exception passes through, so it must not
    // stay in the container.
    EXPECT_EQ(m_module.GetContainer()->GetComponentCount(), 0);
}

TEST_F(SchematicContainerStreamTest, ModulesBeyondWhatTheCountsHoldAreRefusedBeforeAnythingIsWritten)
{
    QuietMessages quiet;
    ComponentTypeRecord* record = m_schematic.Record(500, {}, {});
    // One more than the component count's single byte can hold.
    for (int i = 0; i < 256; ++i)
        m_schematic.PlaceIn(m_module, record);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_THROW(m_module.GetContainer()->SaveBin(ar), CArchiveException);
        // Closing flushes what the archive has buffered, so the length checked below covers
        // everything SaveBin wrote before it threw.
        ar.Close();
    }
    EXPECT_EQ(file.GetLength(), 0u);
    auto shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("256 components"), std::string::npos);

    CInstModule& links = m_schematic.AddModule();
    // One more than 32767, the largest signed 16-bit count. The module has no components, so only
    // the links can cause the refusal, and they need no ends because the count alone decides.
    for (int i = 0; i < 32768; ++i)
        links.GetContainer()->AddLink(std::make_unique<CLink>(&links));
    const Bytes none = StoredBytes([&](CArchive& ar) {
        // Caught inside the callback, so that StoredBytes still returns whatever was written.
        EXPECT_THROW(links.GetContainer()->SaveBin(ar), CArchiveException);
    });
    EXPECT_TRUE(none.empty());
    // The earlier call emptied the list, so this one holds only the message about the links.
    shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("32768 links"), std::string::npos);
}

} // namespace
