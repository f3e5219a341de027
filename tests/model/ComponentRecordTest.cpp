// The component record: type id (when the component has a type record), x, y, caption in the archive string
// form, then the class's payload.
#include "model/persistence/ProgressCounter.h"
#include "support/ArchiveBytes.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// The tests run SaveBin into a byte vector through StoredBytes and compare it with bytes written
// by hand, or feed such bytes to LoadBin through ReadBytes, which answers how many were left
// unread. The two methods are not symmetrical: SaveBin writes the type id, while LoadBin starts
// after it, so whoever loads a component with a type record must take the id off the stream first.
class ComponentRecordTest : public ::testing::Test {
protected:
    SchematicBuilder m_schematic;
};

TEST_F(ComponentRecordTest, RecordWithTypeRecordMatchesHandWrittenBytes)
{
    ComponentTypeRecord* record = m_schematic.Record(0x0123, {}, {});
    TestComponent& c = m_schematic.Place(record, 10, 200);
    c.SetCaption("Gain");
    c.m_payload = "p";

    const Bytes bytes = StoredBytes([&](CArchive& ar) { c.SaveBin(ar); });
    // The id 0x0123 is stored low byte first, x and y take one byte each, and the caption and the
    // payload each follow their own length (4 and 1).
    const Bytes expected{0x23, 0x01, 10, 200, 4, 'G', 'a', 'i', 'n', 1, 'p'};
    EXPECT_EQ(bytes, expected);
}

TEST_F(ComponentRecordTest, RecordWithoutTypeRecordBeginsWithX)
{
    TestComponent c(nullptr, nullptr, nullptr, 3, 4);
    const Bytes bytes = StoredBytes([&](CArchive& ar) { c.SaveBin(ar); });
    // After x and y come two zero lengths, for the empty caption and the empty payload.
    const Bytes expected{3, 4, 0, 0};
    EXPECT_EQ(bytes, expected);
}

struct CaptionCase {
    std::size_t length;
    Bytes prefix;
};

// GoogleTest finds this by argument lookup, so a failing case is named by its length and not by a
// dump of its bytes.
void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.length << " bytes";
}

class CaptionFormTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionFormTest, CaptionUsesTheArchiveStringForm)
{
    const CaptionCase& c = GetParam();
    TestComponent component(nullptr, nullptr, nullptr, 1, 2);
    component.SetCaption(std::string(c.length, 'x'));
    const Bytes bytes = StoredBytes([&](CArchive& ar) { component.SaveBin(ar); });
    // Two position bytes, the prefix, the caption and one length byte for the empty payload: 2 + 3
    // + 255 + 1 = 261 for the 255 case. This has to be an ASSERT because the next line takes
    // iterators into the buffer.
    ASSERT_EQ(bytes.size(), 2 + c.prefix.size() + c.length + 1);
    EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 2 + static_cast<long>(c.prefix.size())), c.prefix);

    TestComponent loaded(nullptr, nullptr, nullptr);
    // These components have no type record, so no id precedes x and the whole stream can go to
    // LoadBin.
    const Bytes withoutTypeId(bytes.begin(), bytes.end());
    EXPECT_EQ(ReadBytes(withoutTypeId, [&](CArchive& ar) { loaded.LoadBin(ar, 86); }), 0u);
    EXPECT_EQ(loaded.GetCaption(), component.GetCaption());
}

// The lengths sit on both sides of each change of form. 254 fits one byte; from 255 on, a 255 byte
// announces a 16-bit length; 65534 needs a further 0xFFFF before a 32-bit length, low byte first.
INSTANTIATE_TEST_SUITE_P(Lengths, CaptionFormTest,
                         ::testing::Values(CaptionCase{254, {254}}, CaptionCase{255, {255, 255, 0}},
                                           CaptionCase{65533, {255, 0xFD, 0xFF}},
                                           CaptionCase{65534, {255, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}}),
                         [](const auto& info) { return "Length" + std::to_string(info.param.length); });

TEST_F(ComponentRecordTest, LoadBinReadsTheRecordAfterTheTypeIdAndHandsOnTheVersion)
{
    ComponentTypeRecord* record = m_schematic.Record(9, {}, {});
    TestComponent& c = m_schematic.Place(record);
    // The 9 here is y, not the type id, and the final 0xEE lies beyond the record: it must stay
    // unread, hence one byte left.
    const Bytes bytes{7, 9, 3, 'a', 'b', 'c', 2, 'q', 'r', 0xEE};
    EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { c.LoadBin(ar, 40); }), 1u);
    EXPECT_EQ(c.GetX(), 7);
    EXPECT_EQ(c.GetY(), 9);
    EXPECT_EQ(c.GetCaption(), "abc");
    EXPECT_EQ(c.m_payload, "qr");
}

TEST_F(ComponentRecordTest, TruncatedRecordRaisesTheArchiveError)
{
    TestComponent& c = m_schematic.Add({}, {});
    // The caption claims five characters and the stream ends after one.
    const Bytes bytes{7, 9, 5, 'a'};
    EXPECT_THROW(ReadBytes(bytes, [&](CArchive& ar) { c.LoadBin(ar, 86); }), CArchiveException);
}

TEST_F(ComponentRecordTest, RoundTripKeepsPositionCaptionAndPayload)
{
    ComponentTypeRecord* record = m_schematic.Record(321, {}, {});
    // 255 is the largest value a position byte holds; read back as a signed byte it would be -1.
    TestComponent& c = m_schematic.Place(record, 255, 0);
    c.SetCaption("caption with \xC3\xA9");
    c.m_payload = std::string(300, 'z');
    const Bytes bytes = StoredBytes([&](CArchive& ar) { c.SaveBin(ar); });

    TestComponent& copy = m_schematic.Place(record);
    const std::size_t left = ReadBytes(bytes, [&](CArchive& ar) {
        // Takes the id off the stream, since LoadBin would otherwise read its two bytes as x and
        // y.
        EXPECT_EQ(static_cast<std::int16_t>(ar.ReadWord()), 321);
        copy.LoadBin(ar, 86);
    });
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(copy.GetX(), 255);
    EXPECT_EQ(copy.GetY(), 0);
    EXPECT_EQ(copy.GetCaption(), c.GetCaption());
    EXPECT_EQ(copy.m_payload, c.m_payload);
}

TEST_F(ComponentRecordTest, ProgressCounterStepsPerRecordAndACancelWritesAndReadsNothing)
{
    TestComponent& c = m_schematic.Add({}, {});
    {
        ProgressCounter progress(&m_schematic.Synth(), 2);
        EXPECT_EQ(m_schematic.Synth().m_pProgress, &progress);
        StoredBytes([&](CArchive& ar) { c.SaveBin(ar); });
        StoredBytes([&](CArchive& ar) { c.SaveBin(ar); });
        StoredBytes([&](CArchive& ar) { c.SaveBin(ar); });
        // Three records were saved, but the position stops at the 2 given to the constructor.
        EXPECT_EQ(progress.GetPosition(), 2);

        progress.Cancel();
        EXPECT_TRUE(StoredBytes([&](CArchive& ar) { c.SaveBin(ar); }).empty());
        const Bytes bytes{1, 2, 0, 0};
        // All four bytes remain: after a cancel LoadBin returns without touching the archive and
        // without throwing.
        EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { c.LoadBin(ar, 86); }), 4u);
    }
    EXPECT_EQ(m_schematic.Synth().m_pProgress, nullptr);
}

} // namespace
