// The plug-in and application headers against bytes written out by hand, the unique id packed from the id text,
// and the version text's number.
#include "support/ArchiveBytes.h"
#include "vst/PluginHeader.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Neighbouring fields hold different values, so two of them swapped in the layout would show. The
// values must change together with kExampleBytes, which spells them out again: 1.5f is 0x3FC00000
// and 8.0f is 0x41000000.
PluginHeader Example()
{
    PluginHeader h;
    h.programs = 2;
    h.parameters = 3;
    h.id = "abcd";
    h.synth = 1;
    h.panelZoom = 1.5f;
    h.defaultZoom = 8.0f;
    h.name = "Saw";
    h.vendor = "Me";
    h.version = 12;
    h.day = 14;
    h.month = 12;
    h.year = 2026;
    return h;
}

// The thirteen fields as the header lays them out.
const Bytes kExampleBytes = Concat({Le16(2), Le16(3), {4, 'a', 'b', 'c', 'd'}, {1},
                                    Le32(0x3FC00000), Le32(0x41000000), {3, 'S', 'a', 'w'}, {2, 'M', 'e'},
                                    Le32(12), {0}, Le16(14), Le16(12), Le16(2026)});

} // namespace

TEST(PluginHeaderTest, FieldsInOrderAgainstHandWrittenBytes)
{
    EXPECT_EQ(StoredBytes([](CArchive& ar) { Example().Write(ar); }), kExampleBytes);
    PluginHeader read;
    // ReadBytes answers the number of bytes left over. The extra 0xEE must be the one remaining,
    // which shows that the read takes the 36 header bytes and no more.
    EXPECT_EQ(ReadBytes(Concat({kExampleBytes, {0xEE}}), [&](CArchive& ar) { read.Read(ar); }), 1u);
    EXPECT_EQ(read.programs, 2);
    EXPECT_EQ(read.parameters, 3);
    EXPECT_EQ(read.id, "abcd");
    EXPECT_EQ(read.synth, 1);
    EXPECT_EQ(read.panelZoom, 1.5f);
    EXPECT_EQ(read.defaultZoom, 8.0f);
    EXPECT_EQ(read.name, "Saw");
    EXPECT_EQ(read.vendor, "Me");
    EXPECT_EQ(read.version, 12);
    EXPECT_EQ(read.year, 2026);
}

TEST(PluginHeaderTest, AHeaderCutShortRaisesTheArchiveError)
{
    // The lengths run from 0 to 35, so the cuts fall inside numbers and texts as well as between
    // fields. The full 36 bytes are left out because they read without an error.
    for (std::size_t length = 0; length < kExampleBytes.size(); ++length) {
        const Bytes cut(kExampleBytes.begin(), kExampleBytes.begin() + static_cast<std::ptrdiff_t>(length));
        PluginHeader read;
        EXPECT_THROW(ReadBytes(cut, [&](CArchive& ar) { read.Read(ar); }), CArchiveException) << length;
    }
}

TEST(PluginHeaderTest, ApplicationHeaderAgainstHandWrittenBytes)
{
    ApplicationHeader h;
    h.panelWidth = 300;
    h.panelHeight = 150;
    h.panelZoom = 1.0f;
    h.defaultZoom = 8.0f;
    h.name = "App";
    h.vendor = "V";
    h.day = 1;
    h.month = 2;
    h.year = 2027;
    // The 1 and the zero byte after the vendor come from the writer; no field set above holds
    // them.
    const Bytes expected = Concat({Le32(300), Le32(150), Le32(0x3F800000), Le32(0x41000000), {3, 'A', 'p', 'p'},
                                   {1, 'V'}, Le32(1), {0}, Le16(1), Le16(2), Le16(2027)});
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { h.Write(ar); }), expected);
}

TEST(PluginHeaderTest, UniqueIdFromFourSignExtendedCodes)
{
    struct Case {
        std::string id;
        bool has;
        std::uint32_t value;
    };
    // The four codes are shifted by 24, 16, 8 and 0 bits and joined with OR. For "a\x80cd", 0x80
    // extends to 0xFFFFFF80, shifted by 16 it is 0xFF800000, and OR with 0x61000000 and 0x6364
    // gives 0xFF806364. Codes after the fourth are ignored. The literals are split after the
    // escape because a hex escape would take in the letters b, c and d as further digits.
    const std::vector<Case> cases{
        {"abcd", true, 0x61626364u},
        {"abcdef", true, 0x61626364u},
        {"abc", false, 0},
        // A code above 127 last sets every bit above its byte; first, its extension is shifted out.
        {"abc\xE9", true, 0xFFFFFFE9u},
        {"\xE9" "bcd", true, 0xE9626364u},
        {"a\x80" "cd", true, 0xFF806364u},
    };
    for (const Case& c : cases) {
        PluginHeader h;
        h.id = c.id;
        EXPECT_EQ(h.HasUniqueId(), c.has) << c.id;
        if (c.has) {
            EXPECT_EQ(static_cast<std::uint32_t>(h.UniqueId()), c.value) << c.id;
        }
    }
}

TEST(PluginHeaderTest, VersionTextTakesItsLeadingDigits)
{
    // Reading stops at the first character that is no digit, so a text starting with a letter
    // gives 0, as the empty one does. A number too large for 32 bits stops at INT32_MAX instead of
    // wrapping.
    const std::vector<std::pair<std::string, int>> cases{
        {"12", 12}, {"12b", 12}, {"b12", 0}, {"", 0}, {"007", 7}, {"99999999999", INT32_MAX}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseVersionText(text), value) << text;
}
