// The Bitmap component and its store entry (sharing, use counts, release), its payload against bytes written out
// by hand, Bitmap Size, and the three bitmap drawing elements checked on pixels and recorded calls.
#include "components/gui/BitmapComponents.h"
#include "support/TestPictures.h"
#include "model/SchematicContainer.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/ColorMatrix.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/Canvas.h"
#include "support/DrawingRig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace korvane {
namespace {

using graphics::Bitmap;
using graphics::RectF;
using test::Bytes;
using test::TestComponent;

// Follows a picture from a file or an archive into the shared store and on to the elements that
// draw it. The loading tests write picture files, trigger a component and watch the store entries
// with their use counts. The archive tests feed bytes built by hand to components inside and
// outside an engine, because the two save in different forms. The drawing tests check pixels on a
// canvas and, where the exact call matters, the recorded graphics calls. Pictures and bitmap
// objects are lent to the sources as bare pointers, so they have to outlive the calls that read
// them.
constexpr graphics::ARGB kGreen = 0xFF00FF00;

// The stream is a temporary that is closed at the end of the statement, so the file is complete
// before a component opens it. Binary mode keeps line-end bytes in the picture data from being
// translated.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Offers components of both kinds: Loader makes them inside the rig's engine with a linked path
// source, Detached makes one without an engine. Which kind it is decides whether SaveData writes a
// store index or the picture itself.
class BitmapComponentTest : public ::testing::Test {
protected:
    // A Bitmap component whose Path input answers the path.
    CInstBitmap& Loader(const std::string& path)
    {
        auto& bitmap = static_cast<CInstBitmap&>(m_rig.Create(105));
        // The path source is remembered for each component, so that a test can change the path of
        // one without touching the others.
        m_paths[&bitmap] = &m_rig.Feed(bitmap, 0, kKindString);
        SetPath(bitmap, path);
        return bitmap;
    }
    // Works only for components made by Loader; for any other the map lookup throws.
    void SetPath(CInstCustom& bitmap, const std::string& path) { m_paths.at(&bitmap)->m_strings[0] = path; }
    void Load(CInstCustom& bitmap) { bitmap.L2R_TriggerId(m_rig.Wave(), 1); }
    CInstModule& Root() { return m_rig.Builder().Root(); }
    BitmapStore& Store() { return m_rig.Builder().Synth().m_bitmapStore; }
    // A Bitmap component made outside any engine root.
    std::unique_ptr<CInstCustom> Detached()
    {
        return std::unique_ptr<CInstCustom>(Root().ComponentFactory(nullptr, nullptr, 105, 0, 0));
    }

    test::DrawingRig m_rig;
    test::TempFolder m_folder;
    std::map<CInstCustom*, TestComponent*> m_paths;
};

TEST_F(BitmapComponentTest, EqualPicturesShareOneEntryAndUsesAreReleased)
{
    const auto red = test::Plain(6, 4, test::kRed);
    WriteFile(m_folder / "a.png", test::Encoded(*red));
    // The two files differ in name but not in content, so a shared entry has to come from the
    // picture and not from the path.
    WriteFile(m_folder / "b.png", test::Encoded(*red));
    WriteFile(m_folder / "c.png", test::Encoded(*test::Plain(6, 4, test::kBlue)));

    CInstBitmap& first = Loader(m_folder / "a.png");
    CInstBitmap& second = Loader(m_folder / "b.png");
    Load(first);
    Load(second);
    ASSERT_EQ(Store().GetSize(), 1);
    CKVBitmap* shared = Store().GetEntries()[0].get();
    EXPECT_EQ(first.m_pEntry, shared);
    EXPECT_EQ(second.m_pEntry, shared);
    // One use for each of the two components.
    EXPECT_EQ(shared->m_useCount, 2);

    // Another file: the use of the first entry is released, the entry stays.
    SetPath(second, m_folder / "c.png");
    Load(second);
    ASSERT_EQ(Store().GetSize(), 2);
    // Only the first component still uses the red entry. Had the second kept its use when it
    // changed files, this would still be 2.
    EXPECT_EQ(shared->m_useCount, 1);
    EXPECT_EQ(second.m_pEntry->m_useCount, 1);

    // Deleting a component releases its use; the entry stays in the store until it is purged.
    CKVBitmap* blue = second.m_pEntry;
    // Taking the component out of the container hands over its ownership, and the reset destroys
    // it at once, so its use must be given up by the time the next line runs. The entry pointer
    // was saved before, since the component is gone afterwards.
    Root().GetContainer()->RemoveComponent(&second).reset();
    EXPECT_EQ(blue->m_useCount, 0);
    EXPECT_EQ(Store().GetSize(), 2);
    EXPECT_EQ(shared->m_useCount, 1);
}

TEST_F(BitmapComponentTest, LoadAnnouncesThePictureOnEveryOutputAndAMissingFileGivesItUp)
{
    WriteFile(m_folder / "a.png", test::Encoded(*test::Plain(5, 3, test::kRed)));
    CInstBitmap& bitmap = Loader(m_folder / "a.png");
    TestComponent& listener = m_rig.Builder().Add({kKindBitmap, kKindInt, kKindInt}, {});
    for (int i = 0; i < 3; ++i)
        m_rig.Builder().Link(bitmap, i, listener, i);
    Load(bitmap);
    ASSERT_EQ(listener.Count("L2R_TriggerId"), 3);
    EXPECT_EQ(listener.m_received[0].connector, 0);
    EXPECT_EQ(listener.m_received[2].connector, 2);
    // Each output starts a wave of its own, unlike Bitmap Size, which passes the arriving id on.
    EXPECT_NE(listener.m_received[0].wave, listener.m_received[1].wave);
    // Outputs 1 and 2 answer the width and height of the 5 by 3 picture; the picture output
    // answers 0 when asked for an integer.
    EXPECT_EQ(bitmap.R2L_GetInt(0, 1), 5);
    EXPECT_EQ(bitmap.R2L_GetInt(0, 2), 3);
    EXPECT_EQ(bitmap.R2L_GetInt(0, 0), 0);
    EXPECT_EQ(bitmap.R2L_GetBitmap(0, 0)->GetPixelFormat(), graphics::PixelFormat::Format32bppPARGB);
    // Kept so that the use count can still be read after the component has let go of the entry.
    CKVBitmap* entry = bitmap.m_pEntry;

    // Cleared so that the count below covers the second load alone.
    listener.m_received.clear();
    SetPath(bitmap, m_folder / "missing.png");
    Load(bitmap);
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 0);
    EXPECT_EQ(bitmap.R2L_GetBitmap(0, 0), nullptr);
    EXPECT_EQ(bitmap.R2L_GetKVBitmap(0, 0), nullptr);
    EXPECT_EQ(entry->m_useCount, 0);
}

TEST_F(BitmapComponentTest, AFileThatDoesNotDecodeLeavesTheComponentEmpty)
{
    WriteFile(m_folder / "bad.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    CInstBitmap& bitmap = Loader(m_folder / "bad.png");
    Load(bitmap);
    EXPECT_EQ(bitmap.m_pEntry, nullptr);
    // The test does not say whether the store keeps an entry for the unreadable file; it demands
    // that no entry is counted as used.
    for (const auto& entry : Store().GetEntries())
        EXPECT_EQ(entry->m_useCount, 0);
}

// Payloads ---------------------------------------------------------------------------------------------------

TEST_F(BitmapComponentTest, InsideAnEngineThePayloadIsTheModeByteAndTheStoreIndex)
{
    // Add counts a use of its own, so both entries start at 1 and not at 0.
    Store().Add(std::make_unique<CKVBitmap>(test::Plain(2, 2, test::kBlue)));
    Store().Add(std::make_unique<CKVBitmap>(test::Plain(3, 1, test::kRed)));
    auto& bitmap = static_cast<CInstBitmap&>(m_rig.Create(105));
    // The payload is the mode byte 1 followed by the index as four little-endian bytes. Without an
    // entry the index is -1, which is stored as four FF bytes.
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { bitmap.SaveData(ar); }), Bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Version 86, mode 1, index 1: the second entry, with one use more.
    test::ReadBytes({0x01, 0x01, 0x00, 0x00, 0x00}, [&](CArchive& ar) { bitmap.LoadData(ar, 86); });
    ASSERT_EQ(bitmap.m_pEntry, Store().GetEntries()[1].get());
    // One use from Add and one from the component.
    EXPECT_EQ(bitmap.m_pEntry->m_useCount, 2);
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { bitmap.SaveData(ar); }), Bytes({0x01, 0x01, 0x00, 0x00, 0x00}));

    // Any mode other than 0 is a reference; indexes past the end and negative ones give no picture.
    const struct {
        Bytes payload;
        CKVBitmap* expected;
    } cases[] = {
        {{0x07, 0x00, 0x00, 0x00, 0x00}, Store().GetEntries()[0].get()},
        {{0x01, 0x02, 0x00, 0x00, 0x00}, nullptr},
        {{0x01, 0xFF, 0xFF, 0xFF, 0xFF}, nullptr},
    };
    // The cases run on the same component, so each load must also release what the previous one
    // took.
    for (const auto& c : cases) {
        test::ReadBytes(c.payload, [&](CArchive& ar) { bitmap.LoadData(ar, 86); });
        EXPECT_EQ(bitmap.m_pEntry, c.expected);
    }
    // The count was 2 after the load above; the first case moved the component to the other entry,
    // and the use from Add is left.
    EXPECT_EQ(Store().GetEntries()[1]->m_useCount, 1);
}

TEST_F(BitmapComponentTest, OutsideAnEngineThePayloadCarriesThePng)
{
    const auto picture = test::Plain(3, 2, kGreen);
    const Bytes png = test::Encoded(*picture);
    std::unique_ptr<CInstCustom> detached = Detached();
    // Without a picture the payload is mode 0 and a length of 0, five bytes in all.
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { detached->SaveData(ar); }), Bytes({0x00, 0, 0, 0, 0}));

    // Mode 0 means the picture itself follows: a 32-bit length and that many bytes of PNG.
    const Bytes inline86 = test::Concat({{0x00}, test::Le32(static_cast<std::uint32_t>(png.size())), png});
    EXPECT_EQ(test::ReadBytes(inline86, [&](CArchive& ar) { detached->LoadData(ar, 86); }), 0u);
    EXPECT_TRUE(test::SamePixels(detached->R2L_GetBitmap(0, 0), *picture));
    // Loading and saving must give back the very same bytes, so a detached component can be copied
    // through an archive again and again without drifting.
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { detached->SaveData(ar); }), inline86);
    EXPECT_EQ(detached->R2L_GetKVBitmap(0, 0)->m_useCount, 1);
}

TEST_F(BitmapComponentTest, Version78CarriesThePngWithoutAModeByteAndSharesTheStoreEntry)
{
    const auto picture = test::Plain(4, 4, test::kRed);
    // A separate picture with equal pixels, so the match on loading must be found by content. Add
    // leaves its count at 1.
    CKVBitmap* held = Store().Add(std::make_unique<CKVBitmap>(test::Plain(4, 4, test::kRed)));
    const Bytes png = test::Encoded(*picture);
    auto& bitmap = static_cast<CInstBitmap&>(m_rig.Create(105));
    // This version begins directly with the length. Reading a mode byte here would shift
    // everything after it by one.
    const Bytes payload78 = test::Concat({test::Le32(static_cast<std::uint32_t>(png.size())), png});
    EXPECT_EQ(test::ReadBytes(payload78, [&](CArchive& ar) { bitmap.LoadData(ar, 78); }), 0u);
    EXPECT_EQ(bitmap.m_pEntry, held);
    // The loaded component joins the entry already there, which raises the count from 1 to 2.
    EXPECT_EQ(held->m_useCount, 2);
    // Saved again inside the engine it refers to the entry.
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { bitmap.SaveData(ar); }), Bytes({0x01, 0, 0, 0, 0}));

    // Length 0 is no picture; a length beyond the bytes left fails the load and keeps the picture.
    test::ReadBytes(test::Le32(0), [&](CArchive& ar) { bitmap.LoadData(ar, 78); });
    EXPECT_EQ(bitmap.m_pEntry, nullptr);
    EXPECT_THROW(test::ReadBytes(test::Concat({test::Le32(100), {1, 2, 3}}),
                                 [&](CArchive& ar) { bitmap.LoadData(ar, 78); }),
                 CArchiveException);
    // As an unsigned number this length is close to 4 GiB and as a signed one it is -16. It must
    // be refused in either reading, before memory is reserved for it.
    EXPECT_THROW(test::ReadBytes(test::Le32(0xFFFFFFF0u), [&](CArchive& ar) { bitmap.LoadData(ar, 78); }),
                 CArchiveException);
}

TEST_F(BitmapComponentTest, AStoredPictureThatDoesNotDecodeLeavesTheComponentEmpty)
{
    auto& bitmap = static_cast<CInstBitmap&>(m_rig.Create(105));
    // Mode 0 is accepted inside an engine as well. The length of 3 is right, so the load itself
    // succeeds and it is the decoding of the bytes that fails.
    test::ReadBytes({0x00, 0x03, 0, 0, 0, 'b', 'a', 'd'}, [&](CArchive& ar) { bitmap.LoadData(ar, 86); });
    EXPECT_EQ(bitmap.m_pEntry, nullptr);
    // A picture that does not decode must not leave an entry behind in the store.
    EXPECT_EQ(Store().GetSize(), 0);
    // An entry of the store without a picture (it did not decode) is not taken either.
    Store().Add(std::make_unique<CKVBitmap>(std::unique_ptr<Bitmap>()));
    test::ReadBytes({0x01, 0, 0, 0, 0}, [&](CArchive& ar) { bitmap.LoadData(ar, 86); });
    EXPECT_EQ(bitmap.m_pEntry, nullptr);
    EXPECT_EQ(Store().GetEntries()[0]->m_useCount, 1); // the use Add counted, none of the component
}

// Bitmap Size ------------------------------------------------------------------------------------------------

TEST_F(BitmapComponentTest, SizeMeasuresThePictureOrTheObjectAndPassesTriggersOn)
{
    CInstCustom& size = m_rig.Create(226);
    // With nothing linked to the input both sizes are 0.
    EXPECT_EQ(size.R2L_GetInt(m_rig.Wave(), 0), 0);
    EXPECT_EQ(size.R2L_GetInt(m_rig.Wave(), 1), 0);

    TestComponent& source = m_rig.Feed(size, 0, kKindBitmap);
    CKVBitmap object(test::Plain(7, 5, test::kRed));
    object.m_width = 70; // the recorded size counts for an object
    source.m_kvBitmaps[0] = &object;
    // 70 and not 7: for an object the width comes from its recorded field, not from the picture
    // inside.
    EXPECT_EQ(size.R2L_GetInt(m_rig.Wave(), 0), 70);
    EXPECT_EQ(size.R2L_GetInt(m_rig.Wave(), 1), 5);
    const auto picture = test::Plain(9, 3, test::kRed);
    // The source now offers both a picture and an object. The width changes from 70 to 9, so the
    // picture comes first and the object counts only when there is none.
    source.m_bitmaps[0] = picture.get();
    EXPECT_EQ(size.R2L_GetInt(m_rig.Wave(), 0), 9);
    EXPECT_EQ(size.R2L_GetInt(m_rig.Wave(), 1), 3);
    // An output number beyond the two sizes answers 0.
    EXPECT_EQ(size.R2L_GetInt(m_rig.Wave(), 2), 0);

    TestComponent& listener = m_rig.Builder().Add({kKindInt, kKindInt}, {});
    m_rig.Builder().Link(size, 0, listener, 0);
    m_rig.Builder().Link(size, 1, listener, 1);
    // One trigger goes to both outputs, width first, with its id unchanged.
    size.L2R_TriggerId(4711, 0);
    ASSERT_EQ(listener.m_received.size(), 2u);
    EXPECT_EQ(listener.m_received[0].wave, 4711);
    EXPECT_EQ(listener.m_received[0].connector, 0);
    EXPECT_EQ(listener.m_received[1].wave, 4711);
    EXPECT_EQ(listener.m_received[1].connector, 1);
}

// Drawing ----------------------------------------------------------------------------------------------------

class BitmapDrawingTest : public ::testing::Test {
protected:
    // A drawing element with the picture on its Bitmap input, given as a picture or as a bitmap object.
    CInstCustom& Drawer(int typeId, int bitmapInput, const Bitmap* picture, bool asObject = false)
    {
        CInstCustom& drawer = m_rig.Create(typeId);
        TestComponent& source = m_rig.Feed(drawer, bitmapInput, kKindBitmap);
        if (asObject) {
            // The object takes ownership of its picture, so it gets a clone and the caller's
            // picture stays with the test.
            m_objects.push_back(std::make_unique<CKVBitmap>(picture->Clone(0, 0, picture->GetWidth(),
                                                                           picture->GetHeight(),
                                                                           picture->GetPixelFormat())));
            source.m_kvBitmaps[0] = m_objects.back().get();
        } else {
            source.m_bitmaps[0] = const_cast<Bitmap*>(picture);
        }
        return drawer;
    }

    test::DrawingRig m_rig;
    // Owns the objects lent to the sources until the test ends. The vector may grow without harm,
    // because it moves the owning pointers and not the objects they point to.
    std::vector<std::unique_ptr<CKVBitmap>> m_objects;
};

TEST_F(BitmapDrawingTest, WithoutAnAreaThePictureSitsAtTheTopLeftScaledFromTheDefaultZoom)
{
    // The sizes below are worked out for a default zoom of 8, so the test stops here if the
    // setting differs.
    ASSERT_EQ(GetEditorSettings().m_defaultZoom, 8.0f);
    const auto picture = test::Plain(40, 20, test::kRed);
    for (const bool asObject : {false, true}) {
        for (const float scale : {8.0f, 16.0f}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (asObject ? ", bitmap object" : ""));
            CInstCustom& draw = Drawer(106, 2, picture.get(), asObject);
            test::Canvas canvas(100, 60);
            m_rig.Draw(draw, canvas.G(), 5, 7, scale);
            // At scale 8 the 40 by 20 picture keeps its size; at 16 it becomes 80 by 40, which
            // still fits on the 100 by 60 canvas and leaves white beside it to check.
            const int width = static_cast<int>(40 * scale / 8);
            const int height = static_cast<int>(20 * scale / 8);
            EXPECT_TRUE(canvas.Uniform(0, 0, width, height, test::kRed));
            // The first pixel beyond each edge must be untouched, which catches a picture drawn
            // one pixel too large.
            EXPECT_EQ(canvas.At(width, 0), test::kWhite);
            EXPECT_EQ(canvas.At(0, height), test::kWhite);
        }
    }
    // At the default zoom the picture is copied unscaled; otherwise drawn into the rectangle.
    CInstCustom& draw = Drawer(106, 2, picture.get());
    // Pixels alone cannot tell a plain copy from a stretch to the same size, so the calls
    // themselves are compared.
    const auto unscaled = m_rig.Record(draw, 5, 7, 8);
    const auto scaled = m_rig.Record(draw, 5, 7, 16);
    ASSERT_EQ(unscaled.size(), 1u);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(unscaled[0], test::DrawingRig::Expected([&](graphics::Graphics& g) { g.DrawImage(picture.get(), 0, 0); })[0]);
    EXPECT_EQ(scaled[0], test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  g.DrawImage(picture.get(), RectF{0, 0, 80, 40}, RectF{0, 0, 40, 20}, graphics::UnitPixel);
              })[0]);
}

TEST_F(BitmapDrawingTest, AlphaScalesThePicturesAlphaAndAnAreaPlacesIt)
{
    const auto picture = test::Plain(8, 8, test::kRed);
    CInstCustom& draw = Drawer(106, 2, picture.get());
    // Areas are in grid units: at scale 8, {1, 1, 2, 2} starts at pixel 8 and is 16 wide, so the 8
    // by 8 picture is doubled and ends before pixel 24.
    m_rig.FeedArea(draw, 1, {1, 1, 2, 2});
    m_rig.Feed(draw, 3, kKindInt).m_ints[0] = 128;
    test::Canvas canvas(40, 40);
    m_rig.Draw(draw, canvas.G(), 0, 0, 8);
    // Red at alpha 128/255 over white.
    EXPECT_TRUE(test::Near(canvas.At(12, 12), 0xFFFF7F7F, 2));
    // Red stays at 255, while green and blue let the white through at 255 - 128 = 127, or 7F. The
    // tolerance of 2 leaves room for rounding.
    EXPECT_TRUE(test::Near(canvas.At(23, 23), 0xFFFF7F7F, 2));
    EXPECT_EQ(canvas.At(7, 7), test::kWhite);
    EXPECT_EQ(canvas.At(24, 24), test::kWhite);

    graphics::ImageAttributes attributes;
    graphics::ColorMatrix matrix = graphics::ColorMatrix::Identity();
    // This cell scales the alpha channel, here by about 0.502. The recorded call is compared for
    // equality, so the factor is written as a product and not rounded to 0.5.
    matrix.m[3][3] = 128 * 0.003921569f;
    attributes.SetColorMatrix(matrix);
    EXPECT_EQ(m_rig.Record(draw, 0, 0, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  g.DrawImage(picture.get(), RectF{8, 8, 16, 16}, RectF{0, 0, 8, 8}, graphics::UnitPixel, &attributes);
              }));
}

TEST_F(BitmapDrawingTest, BitmapAreaMapsTheSourceAreaIntoTheDestination)
{
    // Just the top left 16 by 16 pixels are blue, so a wrong source area shows up as red.
    const auto picture = test::MakePicture(64, 64, [](int x, int y) { return x < 16 && y < 16 ? test::kBlue : test::kRed; });
    for (const bool asObject : {false, true}) {
        CInstCustom& area = Drawer(172, 1, picture.get(), asObject);
        // The source area counts in picture pixels and does not grow with the zoom; the
        // destination below is in grid units and covers pixels 8 to 39 at scale 8.
        m_rig.FeedArea(area, 2, {0, 0, 16, 16});
        m_rig.FeedArea(area, 3, {1, 1, 4, 4});
        test::Canvas canvas(60, 60);
        m_rig.Draw(area, canvas.G(), 0, 0, 8);
        // Inside the destination; its last pixels blend with the red beside the source area.
        EXPECT_TRUE(canvas.Uniform(8, 8, 30, 30, test::kBlue));
        EXPECT_EQ(canvas.At(7, 20), test::kWhite);
        EXPECT_EQ(canvas.At(40, 20), test::kWhite);
    }
}

TEST_F(BitmapDrawingTest, TheMatrixMemberDrawsThroughItsColourMatrix)
{
    const auto picture = test::Plain(4, 4, test::kRed);
    CInstCustom& draw = Drawer(372, 2, picture.get());
    m_rig.FeedArea(draw, 1, {0, 0, 1, 1});
    test::Canvas plain(10, 10);
    // The matrix input is not linked yet, and the picture must come out with its own colours.
    m_rig.Draw(draw, plain.G(), 0, 0, 8);
    EXPECT_TRUE(plain.Uniform(0, 0, 8, 8, test::kRed));

    // Red goes to green.
    float cells[25] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    // Row 0 of the cells sends red into column 1, so the colour (1, 0, 0) becomes (0, 1, 0). The
    // array is lent by pointer and has to stay in scope until the draw below is done.
    m_rig.Feed(draw, 3, kKindColourMatrix).m_colourMatrices[0] = cells;
    test::Canvas green(10, 10);
    m_rig.Draw(draw, green.G(), 0, 0, 8);
    EXPECT_TRUE(green.Uniform(0, 0, 8, 8, kGreen));
}

TEST_F(BitmapDrawingTest, EveryMemberPassesTheDrawOnWithoutAPictureOrArea)
{
    for (const int typeId : {106, 372, 172}) {
        SCOPED_TRACE(typeId);
        CInstCustom& drawer = m_rig.Create(typeId);
        TestComponent& listener = m_rig.Listener(drawer);
        EXPECT_TRUE(m_rig.Record(drawer, 0, 0, 8).empty());
        // The listener hangs behind the element. If an element without input swallowed the draw,
        // everything after it in the chain would vanish too.
        EXPECT_EQ(listener.Count("L2R_Draw"), 1);
    }
}

} // namespace
} // namespace korvane
