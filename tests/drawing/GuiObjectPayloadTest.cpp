// The stored fields of the GUI Object family: the current form byte for byte, and what older files hold.
#include "drawing/GuiObjectPayload.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <bit>

using namespace korvane;
using namespace korvane::test;

namespace {

// Puts the low byte first by shifting, so the expected bytes do not depend on the byte order of
// the machine.
Bytes Word(std::uint32_t bits)
{
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

// Stores the float's bit pattern, not a converted number: 1.0f is 0x3F800000 and becomes 00 00 80
// 3F.
Bytes F32(float value)
{
    return Word(std::bit_cast<std::uint32_t>(value));
}

TEST(GuiObjectPayloadTest, StuckToAllEdgesTheRectangleIsNotStored)
{
    GuiObjectPayload payload;
    payload.m_x = 2.0f;
    // All four low edge bits are set, so the flag byte is followed directly by the visibility
    // byte: 18 bytes in all.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { payload.SaveData(ar); }),
              Concat({F32(2), F32(0), Word(6), Word(3), {0x0F}, {1}}));

    payload.m_edgeFlags = 0x03;
    // With other edge flags the four rectangle floats come between the two bytes, making 34. A
    // visibility of 7 is stored as 1, so only zero or non-zero survives saving.
    payload.m_visible = 7;
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { payload.SaveData(ar); }),
              Concat({F32(2), F32(0), Word(6), Word(3), {0x03}, F32(1), F32(1), F32(2), F32(1), {1}}));
}

TEST(GuiObjectPayloadTest, AllEdgesRebuildTheRectangleFromTheModuleSize)
{
    GuiObjectPayload border;
    // From the stored 10 x 8 the reader makes a panel of 6 x 6 at (1, 1). The additional bit 0x10
    // in the second case gives 8 x 8 at (-1, 0) for the same size.
    const Bytes withBorder = Concat({F32(0), F32(0), Word(10), Word(8), {0x0F}, {0}});
    EXPECT_EQ(ReadBytes(withBorder, [&](CArchive& ar) { border.LoadData(ar, 86, true); }), 0u);
    EXPECT_EQ(border.m_panelX, 1.0f);
    EXPECT_EQ(border.m_panelY, 1.0f);
    EXPECT_EQ(border.m_panelWidth, 6.0f);
    EXPECT_EQ(border.m_panelHeight, 6.0f);
    EXPECT_EQ(border.m_visible, 0);

    GuiObjectPayload borderless;
    const Bytes hidden = Concat({F32(0), F32(0), Word(10), Word(8), {0x1F}, {1}});
    EXPECT_EQ(ReadBytes(hidden, [&](CArchive& ar) { borderless.LoadData(ar, 86, true); }), 0u);
    EXPECT_EQ(borderless.m_panelX, -1.0f);
    EXPECT_EQ(borderless.m_panelY, 0.0f);
    EXPECT_EQ(borderless.m_panelWidth, 8.0f);
    EXPECT_EQ(borderless.m_panelHeight, 8.0f);
}

// What a file of the given version holds; panelGui matters for old ones, as version 9 has no bytes
// with it and two floats without it.
struct OldFormCase {
    int version;
    bool panelGui;
    Bytes bytes;
};

class GuiObjectPayloadVersionTest : public ::testing::TestWithParam<OldFormCase> {};

// Checks only the result of ReadBytes, not the values of the fields.
TEST_P(GuiObjectPayloadVersionTest, ReadsWhatTheVersionHolds)
{
    GuiObjectPayload payload;
    EXPECT_EQ(ReadBytes(GetParam().bytes, [&](CArchive& ar) { payload.LoadData(ar, GetParam().version, GetParam().panelGui); }),
              0u);
}

// The rows stand on both sides of each change in the layout. Version 52 has the position alone, 53
// adds two words, and 55 adds the edge byte and the rectangle, 33 bytes together. Version 56 adds
// the visibility byte and leaves the rectangle out when the edges are 0x0F.
INSTANTIATE_TEST_SUITE_P(Versions, GuiObjectPayloadVersionTest,
                         ::testing::Values(OldFormCase{9, true, {}}, OldFormCase{9, false, Concat({F32(1), F32(2)})},
                                           OldFormCase{52, true, Concat({F32(1), F32(2)})},
                                           OldFormCase{53, true, Concat({F32(1), F32(2), Word(6), Word(3)})},
                                           OldFormCase{55, true,
                                                       Concat({F32(1), F32(2), Word(6), Word(3), {0}, F32(1), F32(1),
                                                               F32(2), F32(1)})},
                                           OldFormCase{56, true, Concat({F32(1), F32(2), Word(6), Word(3), {0x0F}, {1}})}));

} // namespace
