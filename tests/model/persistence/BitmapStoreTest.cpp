/*
 * Checks a store that shares equal pictures, counts their uses and writes them to an archive as a
 * count followed by a length and PNG bytes per entry. Components refer to pictures by index, so an
 * entry keeps its place when its last use ends, is saved with length 0, and goes only when unused
 * entries are purged. Add and GetAt each count a use and Release takes one back; freshly loaded
 * entries start at 0 until GetAt claims them. The helpers build one-colour entries and move stores
 * to and from byte vectors, so that both the layout and the behaviour on damaged input can be
 * checked.
 */
#include "model/persistence/BitmapStore.h"
#include "platform/MemFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvane;
using graphics::ARGB;
using graphics::Bitmap;
using graphics::PixelFormat;

namespace {

// A 2 x 1 PNG written out by hand: an opaque red pixel and a half-transparent blue one.
const std::uint8_t kTwoPixelPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x22, 0x7F, 0x8A, 0x00, 0x00, 0x00,
    0x0E, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x42, 0x0D, 0x00, 0x0F, 0x7A, 0x03,
    0x7E, 0x6A, 0x81, 0x31, 0xE1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

std::unique_ptr<CKVBitmap> Entry(int width, int height, ARGB colour)
{
    auto bitmap = std::make_unique<Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, colour);
    return std::make_unique<CKVBitmap>(std::move(bitmap));
}

// The archive is closed before the bytes are taken, since a CArchive may hold written data in its
// buffer until then.
std::vector<std::uint8_t> Save(const BitmapStore& store)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    store.SaveBin(ar);
    ar.Close();
    return file.Bytes();
}

void Load(BitmapStore& store, const std::vector<std::uint8_t>& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    store.LoadBin(ar, 86);
}

// Appends the value low byte first. Going through unsigned keeps negative values well defined: -1
// becomes FF FF FF FF.
void PutInt(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The counterpart of PutInt. It does not check the range, so the caller must make sure that four
// bytes follow the offset.
std::int32_t IntAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

TEST(BitmapStore, EqualPicturesShareOneEntry)
{
    BitmapStore store;
    EXPECT_EQ(store.Add(nullptr), nullptr);
    CKVBitmap* first = store.Add(Entry(4, 4, 0xFF112233));
    // The second entry is equal in size and pixels, so the call returns the first one and raises
    // its count to 2 instead of adding.
    CKVBitmap* again = store.Add(Entry(4, 4, 0xFF112233));
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->m_useCount, 2);
    EXPECT_EQ(store.GetSize(), 1);
    // One step of blue, 34 against 33, is enough to make a separate entry.
    CKVBitmap* other = store.Add(Entry(4, 4, 0xFF112234));
    EXPECT_NE(other, first);
    EXPECT_EQ(store.IndexOf(other), 1);
    EXPECT_EQ(store.FindEqual(other), other);
}

TEST(BitmapStore, UsesAreCountedAndEntriesKeepTheirPlaceUntilPurged)
{
    BitmapStore store;
    CKVBitmap* a = store.Add(Entry(2, 2, 0xFF0000FF));
    CKVBitmap* b = store.Add(Entry(2, 2, 0xFF00FF00));
    // This takes the count of a from 1 to 0, yet the entry stays, so b keeps index 1.
    EXPECT_TRUE(store.Release(a));
    EXPECT_EQ(store.GetSize(), 2);
    EXPECT_EQ(store.IndexOf(b), 1);
    // GetAt counts a use as well as returning the entry, which brings a back from 0 to 1. An index
    // outside the store, such as 2 or -1 here, gives null.
    EXPECT_EQ(store.GetAt(0), a);
    EXPECT_EQ(a->m_useCount, 1);
    EXPECT_EQ(store.GetAt(2), nullptr);
    EXPECT_EQ(store.GetAt(-1), nullptr);
    EXPECT_TRUE(store.Release(b));
    EXPECT_EQ(b->m_useCount, 0);
    CKVBitmap stranger(std::unique_ptr<Bitmap>{});
    EXPECT_FALSE(store.Release(&stranger));
    // An entry that is not in the store also gives 0, the index of the first entry, so the result
    // alone does not show membership.
    EXPECT_EQ(store.IndexOf(&stranger), 0);
    // Only b has no uses left and is dropped. Purging closes the gaps, so indices taken before it
    // no longer hold.
    store.PurgeUnused();
    ASSERT_EQ(store.GetSize(), 1);
    EXPECT_EQ(store.GetEntries()[0].get(), a);
}

TEST(BitmapStore, AddFromFileSharesEqualPicturesAndIgnoresMissingFiles)
{
    test::TempFolder folder;
    Bitmap picture(3, 2);
    picture.SetPixel(0, 0, 0xFFABCDEF);
    picture.Save(folder / "p.png", graphics::ImageFormat::Png);
    picture.Save(folder / "copy.png", graphics::ImageFormat::Png);
    BitmapStore store;
    CKVBitmap* first = store.AddFromFile(folder / "p.png");
    ASSERT_TRUE(first);
    // Sharing goes by the picture and not by the path: two files with the same pixels give one
    // entry with two uses.
    EXPECT_EQ(store.AddFromFile(folder / "copy.png"), first);
    EXPECT_EQ(first->m_useCount, 2);
    EXPECT_EQ(store.AddFromFile(folder / "missing.png"), nullptr);
    EXPECT_EQ(store.GetSize(), 1);
}

TEST(BitmapStore, EmptyStoreWritesOnlyItsCount)
{
    BitmapStore store;
    EXPECT_EQ(Save(store), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(BitmapStore, UnusedEntriesAreWrittenEmptySoThatIndicesHold)
{
    BitmapStore store;
    CKVBitmap* a = store.Add(Entry(3, 2, 0xFFFF0000));
    store.Add(Entry(3, 2, 0xFFFF0000));
    CKVBitmap* b = store.Add(Entry(2, 2, 0xFF00FF00));
    // Its only use ends here, leaving an unused entry between two used ones.
    store.Release(b);
    store.Add(Entry(1, 4, 0x800000FF));
    ASSERT_EQ(a->m_useCount, 2);
    std::vector<std::uint8_t> bytes = Save(store);

    // i32 3, A's length and PNG bytes, i32 0, C's length and PNG bytes.
    ASSERT_EQ(IntAt(bytes, 0), 3);
    std::int32_t lengthA = IntAt(bytes, 4);
    // Guards the comparison below, which reads the eight bytes of the PNG signature.
    ASSERT_GT(lengthA, 8);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "\x89PNG\r\n\x1A\n", 8), 0);
    // Four bytes of count and four of length come before A's PNG bytes, so the next entry starts
    // at 8 + lengthA.
    std::size_t offset = 8 + static_cast<std::size_t>(lengthA);
    EXPECT_EQ(IntAt(bytes, offset), 0);
    std::int32_t lengthC = IntAt(bytes, offset + 4);
    // Two length fields and C's bytes end the data exactly, so nothing is written after the last
    // entry.
    EXPECT_EQ(bytes.size(), offset + 8 + static_cast<std::size_t>(lengthC));

    BitmapStore loaded;
    Load(loaded, bytes);
    ASSERT_EQ(loaded.GetSize(), 3);
    for (const auto& entry : loaded.GetEntries())
        EXPECT_EQ(entry->m_useCount, 0);
    EXPECT_FALSE(loaded.GetEntries()[1]->m_pBitmap);
    // The index saved before still finds the same picture, because the unused entry kept position
    // 1.
    CKVBitmap* c = loaded.GetAt(2); // a component that saved index 2
    ASSERT_TRUE(c && c->m_pBitmap);
    EXPECT_EQ(c->m_width, 1);
    EXPECT_EQ(c->m_height, 4);
    EXPECT_EQ(c->m_pBitmap->GetPixelFormat(), PixelFormat::Format32bppPARGB);
    ARGB pixel = 0;
    c->m_pBitmap->GetPixel(0, 3, &pixel);
    // In a premultiplied bitmap, blue FF at alpha 80 is held as 80. GetPixel converts it back, so
    // the colour returns unchanged.
    EXPECT_EQ(pixel, 0x800000FFu);
    // Claims the first entry so that the purge spares it. Only the empty middle entry goes, and c
    // moves from index 2 to 1.
    loaded.GetAt(0);
    loaded.PurgeUnused();
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded.GetEntries()[1].get(), c);
}

TEST(BitmapStore, ReadsARecordWrittenByHand)
{
    std::vector<std::uint8_t> bytes;
    PutInt(bytes, 2);
    PutInt(bytes, 0);
    PutInt(bytes, static_cast<std::int32_t>(sizeof kTwoPixelPng));
    bytes.insert(bytes.end(), std::begin(kTwoPixelPng), std::end(kTwoPixelPng));
    bytes.push_back(0xEE); // what follows the store is left unread
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    BitmapStore store;
    store.LoadBin(ar, 86);
    // The reader takes exactly the bytes that the count and lengths announce, so data stored
    // behind the bitmap store can be read next.
    EXPECT_EQ(ar.Remaining(), 1u);
    ASSERT_EQ(store.GetSize(), 2);
    EXPECT_FALSE(store.GetEntries()[0]->m_pBitmap);
    const CKVBitmap& picture = *store.GetEntries()[1];
    ASSERT_TRUE(picture.m_pBitmap);
    EXPECT_EQ(picture.m_width, 2);
    EXPECT_EQ(picture.m_height, 1);
    ARGB red = 0, blue = 0;
    picture.m_pBitmap->GetPixel(0, 0, &red);
    picture.m_pBitmap->GetPixel(1, 0, &blue);
    EXPECT_EQ(red, 0xFFFF0000u);
    EXPECT_EQ(blue, 0x800000FFu);
}

TEST(BitmapStore, UndecodableBytesKeepTheirPositionAndSaveBackEmpty)
{
    std::vector<std::uint8_t> bytes;
    PutInt(bytes, 2);
    PutInt(bytes, 3);
    bytes.insert(bytes.end(), {1, 2, 3});
    PutInt(bytes, static_cast<std::int32_t>(sizeof kTwoPixelPng));
    bytes.insert(bytes.end(), std::begin(kTwoPixelPng), std::end(kTwoPixelPng));
    BitmapStore store;
    Load(store, bytes);
    ASSERT_EQ(store.GetSize(), 2);
    EXPECT_FALSE(store.GetEntries()[0]->m_pBitmap);
    EXPECT_TRUE(store.GetEntries()[1]->m_pBitmap);
    // Both entries are given a use, so the length 0 found below comes from the missing picture and
    // not from an unused entry.
    store.GetAt(0);
    store.GetAt(1);
    // An entry without a picture is equal to nothing, not even to itself.
    EXPECT_FALSE(store.FindEqual(store.GetEntries()[0].get()));
    std::vector<std::uint8_t> saved = Save(store);
    EXPECT_EQ(IntAt(saved, 4), 0);
}

TEST(BitmapStore, ImpossibleCountsAndLengthsAreFormatErrors)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> ints;
    };
    const Case cases[] = {
        {"negative count", {-1}},
        {"count beyond the data", {1000}},
        {"negative length", {2, 0, -5}},
        {"length beyond the data", {1, 100}},
    };
    for (const Case& k : cases) {
        std::vector<std::uint8_t> bytes;
        for (std::int32_t v : k.ints)
            PutInt(bytes, v);
        // Eight zero bytes give the reader something to go on with. They would hold two empty
        // entries, far from 1000, and fall short of a picture of 100 bytes.
        bytes.insert(bytes.end(), 8, 0);
        BitmapStore store;
        // An entry from before the load shows that a failed load leaves the old contents alone.
        store.Add(Entry(1, 1, 0xFF000000));
        try {
            Load(store, bytes);
            ADD_FAILURE() << k.name << " loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badFormat) << k.name;
            EXPECT_NE(std::string(e.what()).find("Bitmap store"), std::string::npos) << e.what();
        }
        EXPECT_EQ(store.GetSize(), 1) << k.name; // nothing half-loaded is kept
    }
    // A record cut short ends the load as well.
    std::vector<std::uint8_t> bytes;
    PutInt(bytes, 1);
    PutInt(bytes, static_cast<std::int32_t>(sizeof kTwoPixelPng));
    // The length announces the whole PNG, but only its first ten bytes follow.
    bytes.insert(bytes.end(), std::begin(kTwoPixelPng), std::begin(kTwoPixelPng) + 10);
    BitmapStore store;
    EXPECT_THROW(Load(store, bytes), CArchiveException);
    EXPECT_EQ(store.GetSize(), 0);
}

TEST(BitmapStore, ProcessStoreIsOneObject)
{
    EXPECT_EQ(&GetProcessBitmapStore(), &GetProcessBitmapStore());
}

} // namespace
