// The link record: u8 n, n (x, y) byte pairs, i16 start component index, u8 start connector, i16 end component
// index, u8 end connector, and from format version 62 the start and end positions.
#include "model/links/CLink.h"

#include "platform/MessageBox.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class LinkRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Components 0 to 3: two sources with two outputs, a consumer with three inputs, one more source.
        m_a = &m_schematic.Add({}, {kKindString, kKindString});
        m_b = &m_schematic.Add({}, {kKindString, kKindString});
        m_consumer = &m_schematic.Add({kKindFloat, kKindString, kKindString}, {});
        m_c = &m_schematic.Add({}, {kKindString});
        m_a->m_strings[1] = "a";
        m_b->m_strings[0] = "b";
        m_c->m_strings[0] = "c";
    }

    // A link read from the bytes into the root module; kept by the container when it got both ends.
    CLink* Load(const Bytes& bytes, int version, std::size_t expectLeft = 0)
    {
        auto link = std::make_unique<CLink>(&m_schematic.Root());
        EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { link->LoadBin(ar, version); }), expectLeft);
        if (!link->GetStart() || !link->GetEnd())
            return nullptr;
        CLink* kept = link.get();
        m_schematic.Container().AddLink(std::move(link));
        return kept;
    }

    QuietMessages m_quiet;
    SchematicBuilder m_schematic;
    TestComponent* m_a = nullptr;
    TestComponent* m_b = nullptr;
    TestComponent* m_consumer = nullptr;
    TestComponent* m_c = nullptr;
};

TEST_F(LinkRecordTest, SaveBinWritesTheNewestFormByteForByte)
{
    m_schematic.Link(*m_c, 0, *m_consumer, 2);
    CLink* link = m_schematic.Link(*m_a, 1, *m_consumer, 2);
    link->EnsurePoints().Append(12, 200);
    link->EnsurePoints().Append(0, 255);

    const Bytes bytes = StoredBytes([&](CArchive& ar) { link->SaveBin(ar); });
    const Bytes expected{2, 12, 200, 0, 255, 0x00, 0x00, 1, 0x02, 0x00, 2, 0, 1};
    EXPECT_EQ(bytes, expected);

    CLink* straight = m_schematic.Link(*m_b, 0, *m_consumer, 1);
    const Bytes plain = StoredBytes([&](CArchive& ar) { straight->SaveBin(ar); });
    EXPECT_EQ(plain, (Bytes{0, 0x01, 0x00, 0, 0x02, 0x00, 1, 0, 0}));
}

TEST_F(LinkRecordTest, Version62RestoresTheSavedOrderOfBothConnectors)
{
    // Written in load order c, a, b; saved end positions say b, c, a.
    Load({0, 3, 0, 0, 2, 0, 2, 0, 1}, 62);
    Load({0, 0, 0, 1, 2, 0, 2, 0, 2}, 62);
    Load({0, 1, 0, 0, 2, 0, 2, 0, 0}, 62);
    InputConnector& in = *m_consumer->m_inputs[2];
    ASSERT_EQ(in.GetLinkCount(), 3);
    EXPECT_EQ(in.R2L_GetString(1), "bca");
    EXPECT_EQ(m_schematic.Container().GetLinkCount(), 3);
}

TEST_F(LinkRecordTest, Version61HasNoPositionsAndKeepsLoadOrder)
{
    Load({0, 3, 0, 0, 2, 0, 2}, 61);
    Load({0, 0, 0, 1, 2, 0, 2}, 61);
    Load({0, 1, 0, 0, 2, 0, 2, 0xAA}, 61, 1);
    InputConnector& in = *m_consumer->m_inputs[2];
    EXPECT_EQ(in.R2L_GetString(1), "cab");
    EXPECT_EQ(in.GetLink(2)->m_endPos, 2);
    EXPECT_EQ(m_a->m_outputs[1]->GetLink(0)->m_startPos, 0);
}

TEST_F(LinkRecordTest, OldestFilesHaveASixteenBitFieldInPlaceOfThePoints)
{
    m_schematic.Root().m_formatVersion = 2;
    CLink* link = Load({0x34, 0x12, 1, 0, 0, 2, 0, 1}, 1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetPoints(), nullptr);
    EXPECT_EQ(m_consumer->m_inputs[1]->R2L_GetString(1), "b");

    // A module made with format version 3 or later reads the points even in a version 1 record.
    m_schematic.Root().m_formatVersion = 3;
    CLink* withPoint = Load({1, 4, 5, 1, 0, 0, 2, 0, 1}, 1);
    ASSERT_NE(withPoint, nullptr);
    EXPECT_EQ(withPoint->GetPoints()->GetCount(), 1);
}

TEST_F(LinkRecordTest, BendPointsRoundTripAndPluginModeKeepsNone)
{
    CLink* link = m_schematic.Link(*m_a, 1, *m_consumer, 1);
    for (int i = 0; i < CLinkPointList::kMaxPoints; ++i)
        link->EnsurePoints().Append(i, 255 - i);
    const Bytes bytes = StoredBytes([&](CArchive& ar) { link->SaveBin(ar); });
    ASSERT_EQ(bytes.size(), 1u + 2 * 255 + 8);
    EXPECT_EQ(bytes[0], 255);

    CLink* copy = Load(bytes, 86);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetPoints()->GetCount(), 255);
    EXPECT_EQ(copy->GetPoints()->GetX(200), 200);
    EXPECT_EQ(copy->GetPoints()->GetY(200), 55);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { copy->SaveBin(ar); }), bytes);

    // The one plug-in flag, as the plug-in shell sets it: links keep no bend points.
    PluginModeScope plugin;
    CLink* inPlugin = Load(bytes, 86);
    ASSERT_NE(inPlugin, nullptr);
    EXPECT_EQ(inPlugin->GetPoints(), nullptr);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { inPlugin->SaveBin(ar); })[0], 0);
}

TEST_F(LinkRecordTest, MissingComponentsAreReportedAndTheLinkKeepsNoEnds)
{
    EXPECT_EQ(Load({0, 9, 0, 0, 2, 0, 1, 0, 0}, 86), nullptr);
    EXPECT_EQ(Load({0, 0, 0, 1, 0xFF, 0xFF, 1, 0, 0}, 86), nullptr);
    const auto shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "CLink::LoadBin> pStart==NULL startArrayPosition=9");
    EXPECT_EQ(shown[1].text, "CLink::LoadBin> pEnd==NULL startCaption= endArrayPosition=-1");
    EXPECT_EQ(m_a->m_outputs[1]->GetLinkCount(), 0);
}

TEST_F(LinkRecordTest, BothEndsMissingIsReportedWithoutTouchingAComponent)
{
    m_a->SetCaption("unused");
    EXPECT_EQ(Load({0, 40, 0, 0, 41, 0, 0, 0, 0}, 86), nullptr);
    const auto shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "CLink::LoadBin> pStart==NULL startArrayPosition=40");
    EXPECT_EQ(shown[1].text, "CLink::LoadBin> pEnd==NULL startCaption= endArrayPosition=41");
}

TEST_F(LinkRecordTest, ConnectorIndicesBeyondTheComponentsLeaveTheLinkIncomplete)
{
    // End input 3 does not exist: no end, and the start is not even looked at.
    EXPECT_EQ(Load({0, 0, 0, 1, 2, 0, 3, 0, 0}, 86), nullptr);
    // Start output 5 does not exist.
    EXPECT_EQ(Load({0, 0, 0, 5, 2, 0, 1, 0, 0}, 86), nullptr);
    EXPECT_EQ(m_consumer->m_inputs[1]->GetLinkCount(), 0);
    EXPECT_TRUE(TakeShownMessages().empty());
}

TEST_F(LinkRecordTest, TruncatedRecordRaisesTheArchiveError)
{
    EXPECT_THROW(Load({3, 1, 2, 3}, 86), CArchiveException);
    EXPECT_THROW(Load({0, 0, 0, 1, 2, 0, 1, 0}, 86), CArchiveException);
}

} // namespace
