// Damaged payloads of the bitmap components (Bitmap inline and as version 78, Sample & Hold, an array with empty
// slots): every truncation and a fixed-seed series of flipped, replaced, inserted and deleted bytes either load or
// fail with the archive's error; nothing else escapes, nothing crashes, nothing leaks (the sanitizer build checks the
// last two). A payload that loads saves again and loads back to the same bytes.
#include "support/TestPictures.h"
#include "model/modules/CInstModule.h"
#include "registry/ConnectionKind.h"
#include "support/ByteMutations.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Bytes;

struct PayloadCase {
    const char* name;
    int typeId;
    int version;
    bool inEngine;
    Bytes valid;
};

std::vector<PayloadCase> Cases()
{
    const auto picture = test::MakePicture(5, 3, [](int x, int y) { return 0xFF000000u | x << 20 | y << 4; });
    const Bytes png = test::Encoded(*picture);
    const Bytes record = test::Concat({test::Le32(static_cast<std::uint32_t>(png.size())), png});
    return {
        {"Bitmap inline", 105, 86, false, test::Concat({{0x00}, record})},
        {"Bitmap version 78", 105, 78, true, record},
        {"Bitmap reference", 105, 86, true, {0x01, 0x00, 0x00, 0x00, 0x00}},
        {"Sample & Hold", 281, 86, true, test::Concat({{0x01}, record})},
        {"Bitmap Array", 280, 86, true, test::Concat({test::Le32(3), {0x00, 0x01}, record, {0x00}})},
    };
}

class BitmapPayloadMutationTest : public ::testing::Test {
protected:
    // Loads the payload into a new component of the case; one that loads is saved, loaded again and saved again.
    void Try(const PayloadCase& c, const Bytes& payload, const std::string& what)
    {
        test::SchematicBuilder schematic;
        // The reference payloads name entry 0 of the engine's store.
        schematic.Synth().m_bitmapStore.Add(std::make_unique<CKVBitmap>(test::Plain(2, 2, test::kRed)));
        CInstModule& root = schematic.Root();
        const auto make = [&] {
            return std::unique_ptr<CInstCustom>(c.inEngine ? root.ComponentFactory(&schematic.Synth(), &root, c.typeId, 0, 0)
                                                           : root.ComponentFactory(nullptr, nullptr, c.typeId, 0, 0));
        };
        try {
            std::unique_ptr<CInstCustom> component = make();
            test::ReadBytes(payload, [&](CArchive& ar) { component->LoadData(ar, c.version); });
            ++m_loaded;
            const Bytes first = test::StoredBytes([&](CArchive& ar) { component->SaveData(ar); });
            std::unique_ptr<CInstCustom> again = make();
            test::ReadBytes(first, [&](CArchive& ar) { again->LoadData(ar, 86); });
            EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { again->SaveData(ar); }), first) << what;
        } catch (const CArchiveException&) {
            ++m_failed;
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": " << e.what();
        }
        TakeShownMessages();
    }

    test::QuietMessages m_quiet;
    int m_loaded = 0;
    int m_failed = 0;
};

TEST_F(BitmapPayloadMutationTest, EveryTruncationAndMutationLoadsOrFailsCleanly)
{
    for (const PayloadCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        m_loaded = m_failed = 0;
        Try(c, c.valid, "valid");
        ASSERT_EQ(m_loaded, 1);
        const std::vector<test::Mutation> truncations = test::Truncations(c.valid);
        const std::vector<test::Mutation> mutations = test::RandomMutations(c.valid, 400, 20261214);
        for (const auto* series : {&truncations, &mutations})
            for (const test::Mutation& mutation : *series)
                Try(c, mutation.bytes, mutation.what);
        EXPECT_EQ(m_loaded + m_failed, 1 + static_cast<int>(truncations.size() + mutations.size()));
        EXPECT_GT(m_failed, 0);
    }
}

} // namespace
} // namespace korvane
