// The components that make pictures at run time: pixels of Create and Draw onto a copy with a shape below them,
// Resize's truncated sizes, Load through the BMP round trip, Save in the five formats, and the Sample & Hold
// payload against bytes written out by hand.
#include "components/gui/BitmapMakers.h"
#include "support/TestPictures.h"
#include "drawing/ImageEncoder.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korvane {
namespace {

using graphics::Bitmap;
using test::Bytes;
using test::TestComponent;

// Runs the components that produce, load, keep or save a picture and checks its size, format and
// pixels as well as the triggers sent. A test links its sources, triggers one input and pulls the
// picture, where there is one, from output 0. Create and Draw hand their view to the elements
// linked below them while they handle the trigger, so those links must be in place first. Saved
// files are read back from a temporary folder, and the held sample is checked through its stored
// bytes.
constexpr graphics::ARGB kGreen = 0xFF00FF00;

class BitmapMakersTest : public ::testing::Test {
protected:
    // The cast is not checked at run time, so T must be the class that the rig creates for this
    // type id.
    template <typename T>
    T& Make(int typeId)
    {
        return static_cast<T&>(m_rig.Create(typeId));
    }
    // A source of the picture on the input.
    TestComponent& FeedPicture(CInstCustom& to, int input, const Bitmap* picture)
    {
        TestComponent& source = m_rig.Feed(to, input, kKindBitmap);
        source.m_bitmaps[0] = const_cast<Bitmap*>(picture);
        return source;
    }
    // A Filled Rectangle over the area in green, below the View output.
    void FilledRectangleBelow(CInstCustom& from, int output, graphics::RectF area)
    {
        // The rectangle takes the view on input 0, its area in grid units on input 1 and its
        // colour on input 2.
        CInstCustom& rectangle = m_rig.Create(218);
        m_rig.Builder().Link(from, output, rectangle, 0);
        m_rig.FeedArea(rectangle, 1, area);
        m_rig.Feed(rectangle, 2, kKindColour).m_colours[0] = kGreen;
    }
    // A listener on the given outputs, in order.
    TestComponent& Listen(CInstCustom& from, std::initializer_list<int> outputs)
    {
        // The listener has one trigger input for each output given, so a received connector is the
        // position in the list and not the output number. With {0, 2}, output 2 arrives on
        // connector 1.
        TestComponent& listener = m_rig.Builder().Add(std::vector<int>(outputs.size(), kKindTrigger), {});
        int input = 0;
        for (const int output : outputs)
            m_rig.Builder().Link(from, output, listener, input++);
        return listener;
    }
    void Trigger(CInstCustom& component, int input) { component.L2R_TriggerId(m_rig.Wave(), input); }

    test::DrawingRig m_rig;
    test::TempFolder m_folder;
};

TEST_F(BitmapMakersTest, CreateMakesAStraightPicturePaintedByARectangleBelow)
{
    auto& create = Make<CInstBitmapCreate>(282);
    m_rig.Feed(create, 0, kKindInt).m_ints[0] = 100;
    m_rig.Feed(create, 1, kKindInt).m_ints[0] = 50;
    TestComponent& step = m_rig.Feed(create, 2, kKindFloat);
    // The step is the number of pixels per grid unit, so the area {1, 1, 2, 2} below covers (8, 8)
    // to (24, 24).
    step.m_floats[0] = 8;
    CInstCustom& rectangle = m_rig.Create(219);
    m_rig.Builder().Link(create, 1, rectangle, 0);
    m_rig.FeedArea(rectangle, 1, {1, 1, 2, 2});
    CInstCustom& pen = m_rig.Create(214);
    m_rig.Builder().Link(pen, 0, rectangle, 2);
    m_rig.Feed(pen, 0, kKindColour).m_colours[0] = kGreen;
    // The pen width is in grid units too: 0.25 times 8 gives two pixels.
    m_rig.Feed(pen, 1, kKindFloat).m_floats[0] = 0.25f;
    TestComponent& listener = Listen(create, {0, 2});

    Trigger(create, 3);
    const Bitmap* picture = create.R2L_GetBitmap(0, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 100);
    EXPECT_EQ(picture->GetHeight(), 50);
    EXPECT_EQ(picture->GetPixelFormat(), graphics::PixelFormat::Format32bppARGB);
    // The outline runs along (8, 8)-(24, 24), two pixels wide; inside and outside stay transparent.
    graphics::ARGB pixel = 0;
    // One point on each side: top, left, bottom and right. A line two pixels wide centred on 24
    // covers pixels 23 and 24, which is why 23 is tested there.
    for (const auto& [x, y] : {std::pair{16, 8}, {8, 16}, {16, 23}, {23, 16}}) {
        picture->GetPixel(x, y, &pixel);
        EXPECT_EQ(pixel, kGreen) << x << ", " << y;
    }
    picture->GetPixel(16, 16, &pixel);
    // Zero in all four channels, so the outline was not filled and the new picture starts fully
    // transparent.
    EXPECT_EQ(pixel, 0u);
    picture->GetPixel(30, 30, &pixel);
    EXPECT_EQ(pixel, 0u);
    ASSERT_EQ(listener.m_received.size(), 2u);
    EXPECT_EQ(listener.m_received[0].connector, 0);
    EXPECT_EQ(listener.m_received[1].connector, 1);
    // Other inputs make nothing.
    Trigger(create, 0);
    EXPECT_EQ(listener.m_received.size(), 2u);
}

TEST_F(BitmapMakersTest, CreateWithAnUnlinkedStepDrawsAtScaleZero)
{
    auto& create = Make<CInstBitmapCreate>(282);
    m_rig.Feed(create, 0, kKindInt).m_ints[0] = 20;
    m_rig.Feed(create, 1, kKindInt).m_ints[0] = 20;
    // Step input 2 is left unlinked and reads as 0, so this 2 by 2 area shrinks to nothing. The
    // picture itself is still made, since its size comes from inputs 0 and 1.
    FilledRectangleBelow(create, 1, {0, 0, 2, 2});
    Trigger(create, 3);
    for (const graphics::ARGB pixel : create.R2L_GetBitmap(0, 0)->GetPixels())
        ASSERT_EQ(pixel, 0u);
}

TEST_F(BitmapMakersTest, DrawOntoACopyPaintsAtTheDefaultZoomAndLeavesTheInputAlone)
{
    const auto input = test::Plain(40, 40, test::kRed);
    auto& draw = Make<CInstBitmapDrawView>(278);
    FeedPicture(draw, 0, input.get());
    // At the default zoom of 8 this area covers pixels 8 to 15 in both directions.
    FilledRectangleBelow(draw, 1, {1, 1, 1, 1});
    TestComponent& listener = Listen(draw, {0, 2});
    Trigger(draw, 0); // a changed picture acts like the Draw trigger
    const Bitmap* copy = draw.R2L_GetBitmap(0, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPixelFormat(), graphics::PixelFormat::Format32bppPARGB);
    graphics::ARGB pixel = 0;
    copy->GetPixel(12, 12, &pixel);
    EXPECT_EQ(pixel, kGreen);
    // The first pixel outside the rectangle must still show the red of the input.
    copy->GetPixel(16, 16, &pixel);
    EXPECT_EQ(pixel, test::kRed);
    // Compared with a newly made picture, because the component was given the input itself and
    // could have painted on it.
    EXPECT_TRUE(test::SamePixels(input.get(), *test::Plain(40, 40, test::kRed)));
    EXPECT_EQ(listener.m_received.size(), 2u);

    // Without a picture nothing changes and nothing fires.
    auto& empty = Make<CInstBitmapDrawView>(278);
    TestComponent& quiet = Listen(empty, {0, 2});
    Trigger(empty, 2);
    EXPECT_EQ(empty.R2L_GetBitmap(0, 0), nullptr);
    EXPECT_TRUE(quiet.m_received.empty());
}

TEST_F(BitmapMakersTest, ResizeTruncatesTheScaledSides)
{
    const auto input = test::Plain(100, 50, test::kBlue);
    auto& resize = Make<CInstBitmapResize>(275);
    FeedPicture(resize, 0, input.get());
    // 100 times 0.333 is 33.3 and gives 33; 50 times 0.333 is 16.65 and gives 16, where rounding
    // would give 17.
    m_rig.Feed(resize, 1, kKindFloat).m_floats[0] = 0.333f;
    TestComponent& listener = Listen(resize, {0, 1});
    Trigger(resize, 2);
    const Bitmap* resized = resize.R2L_GetBitmap(0, 0);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->GetWidth(), 33);
    EXPECT_EQ(resized->GetHeight(), 16);
    graphics::ARGB pixel = 0;
    resized->GetPixel(16, 8, &pixel);
    EXPECT_EQ(pixel, test::kBlue);
    EXPECT_EQ(listener.m_received.size(), 2u);

    // A negative product, here -50, comes back as -1 whatever its size.
    EXPECT_EQ(ResizedSide(100, -0.5f), -1);
    // This product is far beyond the range of an int, so it must be limited before the conversion;
    // the limit is 32768.
    EXPECT_EQ(ResizedSide(100, 1e30f), 32768);
    // 7 times 1.99 is 13.93, which is cut to 13.
    EXPECT_EQ(ResizedSide(7, 1.99f), 13);
}

TEST_F(BitmapMakersTest, LoadReadsThroughTheBmpEncoderAndAlwaysFires)
{
    // The left half is red and the right half blue, so a mirrored picture would not pass.
    const auto picture = test::MakePicture(6, 3, [](int x, int) { return x < 3 ? test::kRed : test::kBlue; });
    const std::string path = m_folder / "p.png";
    ASSERT_EQ(picture->Save(path, graphics::ImageFormat::Png), graphics::Status::Ok);
    auto& load = Make<CInstBitmapLoad>(276);
    TestComponent& name = m_rig.Feed(load, 0, kKindString);
    name.m_strings[0] = path;
    TestComponent& listener = Listen(load, {0, 1});
    Trigger(load, 1);
    EXPECT_TRUE(test::SamePixels(load.R2L_GetBitmap(0, 0), *picture));
    EXPECT_EQ(listener.m_received.size(), 2u);

    name.m_strings[0] = m_folder / "missing.png";
    Trigger(load, 1);
    // A file that cannot be loaded leaves the earlier picture in place, yet both outputs fire
    // again and the count goes from 2 to 4.
    EXPECT_NE(load.R2L_GetBitmap(0, 0), nullptr);
    EXPECT_EQ(listener.m_received.size(), 4u);

    // Input 2 drops the picture without firing, so the count stays at 4.
    Trigger(load, 2);
    EXPECT_EQ(load.R2L_GetBitmap(0, 0), nullptr);
    EXPECT_EQ(listener.m_received.size(), 4u);
    EXPECT_FALSE(load.TriggerOnLink(0));
}

TEST_F(BitmapMakersTest, SaveWritesEachFormatAndReloads)
{
    // Red grows with x and blue with y, so a shifted or flipped picture is noticed. At most they
    // reach 11 * 20 = 220 and 6 * 30 = 180, so neither spills into its neighbouring channel.
    const auto picture = test::MakePicture(12, 7, [](int x, int y) { return 0xFF000000u | (x * 20) << 16 | (y * 30); });
    auto& save = Make<CInstBitmapSave>(274);
    FeedPicture(save, 0, picture.get());
    TestComponent& path = m_rig.Feed(save, 1, kKindString);
    TestComponent& encoder = m_rig.Feed(save, 3, kKindString);
    TestComponent& listener = Listen(save, {0});
    const struct {
        const char* name;
        // The leading bytes by which the format of a written file is recognised.
        Bytes magic;
    } cases[] = {
        {"bmp", {'B', 'M'}},
        {"jpeg", {0xFF, 0xD8}},
        {"gif", {'G', 'I', 'F'}},
        {"tiff", {'I', 'I'}},
        {"png", {0x89, 'P', 'N', 'G'}},
        {"PNG", {0x89, 'P', 'N', 'G'}},
        {"", {0x89, 'P', 'N', 'G'}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The names have no extension, so the format can come only from the encoder name. The
        // number keeps each case from reading the file of the one before.
        path.m_strings[0] = m_folder / ("saved" + std::to_string(n++));
        encoder.m_strings[0] = c.name;
        Trigger(save, 2);
        std::ifstream file(path.m_strings[0], std::ios::binary);
        // The buffer starts as zeros, so a missing or shorter file fails the comparison instead of
        // passing by chance.
        Bytes head(c.magic.size());
        file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.magic);
        const auto reloaded = Bitmap::FromFile(path.m_strings[0]);
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->GetWidth(), 12);
        EXPECT_EQ(reloaded->GetHeight(), 7);
        // Among these cases this first byte belongs to PNG alone. The other formats are checked by
        // size, since JPEG for one does not keep exact colours.
        if (c.magic[0] == 0x89) {
            EXPECT_TRUE(test::SamePixels(reloaded.get(), *picture));
        }
    }
    // One trigger for each file saved.
    EXPECT_EQ(listener.m_received.size(), std::size(cases));

    // Without a picture nothing is written and nothing fires.
    auto& idle = Make<CInstBitmapSave>(274);
    m_rig.Feed(idle, 1, kKindString).m_strings[0] = m_folder / "never";
    TestComponent& quiet = Listen(idle, {0});
    Trigger(idle, 2);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "never"));
    EXPECT_TRUE(quiet.m_received.empty());
}

TEST_F(BitmapMakersTest, SampleHoldPayloadIsAPresenceByteAndTheEncodedPicture)
{
    const auto picture = test::Plain(5, 4, kGreen);
    auto& hold = Make<CInstBitmapSampleHold>(281);
    TestComponent& source = FeedPicture(hold, 0, picture.get());
    TestComponent& encoder = m_rig.Feed(hold, 2, kKindString);
    // Captures by reference, so each call saves the state and the encoder name of that moment.
    const auto save = [&] { return test::StoredBytes([&](CArchive& ar) { hold.SaveData(ar); }); };
    // Nothing has been sampled yet, so the payload is the presence byte 0 and no length follows.
    EXPECT_EQ(save(), Bytes{0x00});

    Trigger(hold, 1);
    ASSERT_NE(hold.R2L_GetBitmap(0, 0), nullptr);
    EXPECT_EQ(hold.R2L_GetBitmap(0, 0)->GetPixelFormat(), graphics::PixelFormat::Format32bppPARGB);
    encoder.m_strings[0] = "none";
    // A picture is held at this point, but with this encoder name it is stored as absent.
    EXPECT_EQ(save(), Bytes{0x00});

    // Any name but the five exact ones stores PNG.
    encoder.m_strings[0] = "PNG";
    const Bytes png = test::Encoded(*picture);
    // A presence byte of 1, the 32-bit length and the encoded picture.
    const Bytes expected = test::Concat({{0x01}, test::Le32(static_cast<std::uint32_t>(png.size())), png});
    EXPECT_EQ(save(), expected);

    auto& reloaded = Make<CInstBitmapSampleHold>(281);
    EXPECT_EQ(test::ReadBytes(expected, [&](CArchive& ar) { reloaded.LoadData(ar, 86); }), 0u);
    EXPECT_TRUE(test::SamePixels(reloaded.R2L_GetBitmap(0, 0), *picture));
    // Loads into a component that already holds a picture: the 0 must clear it and not just leave
    // it alone.
    test::ReadBytes({0x00}, [&](CArchive& ar) { reloaded.LoadData(ar, 86); });
    EXPECT_EQ(reloaded.R2L_GetBitmap(0, 0), nullptr);

    // A sample without a picture clears the held one and still fires.
    TestComponent& listener = Listen(hold, {0, 1});
    source.m_bitmaps[0] = nullptr;
    Trigger(hold, 1);
    EXPECT_EQ(hold.R2L_GetBitmap(0, 0), nullptr);
    // The listener was added after the first sample, so both triggers belong to the sample without
    // a picture.
    EXPECT_EQ(listener.m_received.size(), 2u);
}

TEST(ImageEncoderForName, ComparesTheFiveNamesExactlyAndTakesPngOtherwise)
{
    using graphics::ImageFormat;
    // The comparison respects case and knows no aliases: PNG in capitals and jpg match none of the
    // names and end at the default, just like the empty name.
    const std::pair<const char*, ImageFormat> cases[] = {
        {"bmp", ImageFormat::Bmp},   {"jpeg", ImageFormat::Jpeg}, {"gif", ImageFormat::Gif},
        {"tiff", ImageFormat::Tiff}, {"png", ImageFormat::Png},   {"PNG", ImageFormat::Png},
        {"jpg", ImageFormat::Png},   {"", ImageFormat::Png},      {"none", ImageFormat::Png},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(ImageEncoderForName(name), format) << name;
}

} // namespace
} // namespace korvane
