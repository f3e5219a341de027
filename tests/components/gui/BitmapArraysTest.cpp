// Bitmap arrays (their slots, the 4096-slot bound and the payload against bytes written out by hand), Bitmap Get At,
// and the channel conversions BmpToARGB and ARGBtoBmp.
#include "components/gui/BitmapArrays.h"
#include "support/TestPictures.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRig.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using graphics::Bitmap;
using test::Bytes;
using test::TestComponent;

// Drives the array, pick and channel components through a drawing rig: fed sources hold the input
// values, a trigger makes the component read them, and the results are pulled from its outputs.
// ArraySet has to run before Set, because it creates the picture and index sources that Set writes
// into. The stored form is checked in both directions, by comparing saved bytes with bytes built
// by hand and by loading such bytes into fresh components. Listeners record the triggers that
// arrive, which shows whether an operation fired and with which wave id.
class BitmapArraysTest : public ::testing::Test {
protected:
    // An array of type 280 with sources for its picture, index and encoder name.
    CInstBitmapArraySet& ArraySet()
    {
        auto& array = static_cast<CInstBitmapArraySet&>(m_rig.Create(280));
        m_picture = &m_rig.Feed(array, 0, kKindBitmap);
        m_index = &m_rig.Feed(array, 1, kKindInt);
        m_encoder = &m_rig.Feed(array, 3, kKindString);
        return array;
    }
    // Fills both sources before triggering input 2, since the component reads them when the
    // trigger arrives. The picture is lent as a bare pointer and must stay alive during the call;
    // the cast is there because the source's field is not const.
    void Set(CInstCustom& array, int index, const Bitmap* picture)
    {
        m_index->m_ints[0] = index;
        m_picture->m_bitmaps[0] = const_cast<Bitmap*>(picture);
        array.L2R_TriggerId(m_rig.Wave(), 2);
    }
    Bytes Save(CInstCustom& array) { return test::StoredBytes([&](CArchive& ar) { array.SaveData(ar); }); }

    test::DrawingRig m_rig;
    TestComponent* m_picture = nullptr;
    TestComponent* m_index = nullptr;
    TestComponent* m_encoder = nullptr;
};

TEST_F(BitmapArraysTest, SetGrowsTheArrayAndThePayloadKeepsEverySlotInPlace)
{
    const auto picture = test::Plain(3, 2, test::kBlue);
    CInstBitmapArraySet& array = ArraySet();
    TestComponent& listener = m_rig.Builder().Add({kKindBitmapArray, kKindTrigger}, {});
    m_rig.Builder().Link(array, 0, listener, 0);
    m_rig.Builder().Link(array, 1, listener, 1);
    Set(array, 3, picture.get());
    const BitmapArrayValue* value = array.R2L_GetBitmapArray(0, 0);
    // Index 3 on an empty array needs slots 0 to 3, so the size becomes 4 and the slots in front
    // stay null.
    ASSERT_EQ(value->size(), 4u);
    EXPECT_EQ((*value)[0], nullptr);
    EXPECT_EQ((*value)[2], nullptr);
    EXPECT_TRUE(test::SamePixels((*value)[3], *picture));
    EXPECT_EQ((*value)[3]->GetPixelFormat(), graphics::PixelFormat::Format32bppPARGB);
    // One trigger comes from the array output and one from the trigger output.
    EXPECT_EQ(listener.m_received.size(), 2u);

    const Bytes png = test::Encoded(*picture);
    // The layout is a 32-bit little-endian slot count, then one presence byte for each slot; a
    // present slot goes on with the length of its encoded picture and the bytes. Here that is 4,
    // three zeros for the empty slots, a 1, the length and the PNG.
    const Bytes expected =
        test::Concat({test::Le32(4), {0, 0, 0, 1}, test::Le32(static_cast<std::uint32_t>(png.size())), png});
    EXPECT_EQ(Save(array), expected);
    // With this encoder name the picture is left out but its slot is still written as a 0, so the
    // count stays 4 and no index shifts.
    m_encoder->m_strings[0] = "none";
    EXPECT_EQ(Save(array), test::Concat({test::Le32(4), {0, 0, 0, 0}}));

    // Both component types read the same layout, so one payload serves for both.
    for (const int typeId : {280, 269}) {
        CInstCustom& loaded = m_rig.Create(typeId);
        EXPECT_EQ(test::ReadBytes(expected, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), 0u);
        const BitmapArrayValue* slots = loaded.R2L_GetBitmapArray(0, 0);
        ASSERT_EQ(slots->size(), 4u);
        EXPECT_EQ((*slots)[1], nullptr);
        EXPECT_TRUE(test::SamePixels((*slots)[3], *picture));
    }
    CInstCustom& empty = m_rig.Create(280);
    test::ReadBytes(test::Concat({test::Le32(4), {0, 0, 0, 0}}), [&](CArchive& ar) { empty.LoadData(ar, 86); });
    // Four null slots are not the same as an empty array: the stored count survives even when no
    // slot holds a picture.
    EXPECT_EQ(*empty.R2L_GetBitmapArray(0, 0), BitmapArrayValue(4, nullptr));

    // Clear empties the array and fires nothing.
    array.L2R_TriggerId(m_rig.Wave(), 4);
    EXPECT_TRUE(array.R2L_GetBitmapArray(0, 0)->empty());
    // The count is still the 2 from the single Set above.
    EXPECT_EQ(listener.m_received.size(), 2u);
}

TEST_F(BitmapArraysTest, IndexesOutsideTheSlotsStoreNothing)
{
    test::QuietMessages quiet;
    const auto picture = test::Plain(2, 2, test::kRed);
    CInstBitmapArraySet& array = ArraySet();
    TestComponent& listener = m_rig.Builder().Add({kKindTrigger}, {});
    m_rig.Builder().Link(array, 1, listener, 0);
    Set(array, -1, picture.get());
    // kMaxSlots itself is the first index out of range; the last valid one is one lower.
    Set(array, CBitmapArrayBase::kMaxSlots, picture.get());
    // Growing to this index would ask for more than a thousand million slots, so the bound must be
    // checked before the array is resized.
    Set(array, 1 << 30, picture.get());
    EXPECT_TRUE(array.GetSlots().empty());
    // The trigger output fires for a refused index too: three calls, three triggers.
    EXPECT_EQ(listener.m_received.size(), 3u);
    EXPECT_EQ(test::TakeMessageTexts().size(), 1u); // reported once
    // Index 4095 is the highest one accepted and takes the array to exactly 4096 slots.
    Set(array, CBitmapArrayBase::kMaxSlots - 1, picture.get());
    EXPECT_EQ(array.GetSlots().size(), static_cast<std::size_t>(CBitmapArrayBase::kMaxSlots));
}

TEST_F(BitmapArraysTest, StoredSlotCountsAndLengthsAreCheckedAgainstTheRecord)
{
    const Bytes cases[] = {
        test::Le32(4097),                                   // beyond the slot bound
        test::Concat({test::Le32(0xFFFFFFFF)}),             // negative
        test::Concat({test::Le32(3), {0, 0}}),              // more slots than bytes
        test::Concat({test::Le32(1), {1}, test::Le32(50), {1, 2, 3}}), // a length beyond the bytes left
    };
    // Each payload gets a fresh array, so the emptiness checked after the exception shows that a
    // failed load leaves no partly filled slots behind.
    for (const Bytes& payload : cases) {
        CInstCustom& array = m_rig.Create(280);
        EXPECT_THROW(test::ReadBytes(payload, [&](CArchive& ar) { array.LoadData(ar, 86); }), CArchiveException);
        EXPECT_TRUE(array.R2L_GetBitmapArray(0, 0)->empty());
    }
    // A slot whose bytes are no picture comes back empty, in its place.
    CInstCustom& array = m_rig.Create(280);
    // Slot 0 claims two bytes that decode to nothing and slot 1 is present with length 0. Both end
    // as null, and the loader must step over the two bad bytes to find the second slot at the
    // right position.
    test::ReadBytes(test::Concat({test::Le32(2), {1}, test::Le32(2), {'n', 'o'}, {1}, test::Le32(0)}),
                    [&](CArchive& ar) { array.LoadData(ar, 86); });
    EXPECT_EQ(*array.R2L_GetBitmapArray(0, 0), BitmapArrayValue(2, nullptr));
}

TEST_F(BitmapArraysTest, LoadPutsAFilePictureAtTheIndexAndAlwaysFires)
{
    test::TempFolder folder;
    const auto picture = test::Plain(4, 4, test::kRed);
    ASSERT_EQ(picture->Save(folder / "a.bmp", graphics::ImageFormat::Bmp), graphics::Status::Ok);
    CInstCustom& array = m_rig.Create(269);
    TestComponent& path = m_rig.Feed(array, 0, kKindString);
    TestComponent& index = m_rig.Feed(array, 1, kKindInt);
    TestComponent& listener = m_rig.Builder().Add({kKindTrigger}, {});
    m_rig.Builder().Link(array, 1, listener, 0);
    path.m_strings[0] = folder / "a.bmp";
    index.m_ints[0] = 1;
    array.L2R_TriggerId(m_rig.Wave(), 2);
    // This pointer is used again after the second trigger, so the checks rely on the component
    // handing out its own array and not a temporary one.
    const BitmapArrayValue* slots = array.R2L_GetBitmapArray(0, 0);
    ASSERT_EQ(slots->size(), 2u);
    EXPECT_TRUE(test::SamePixels((*slots)[1], *picture));
    path.m_strings[0] = folder / "missing.bmp";
    index.m_ints[0] = 5;
    array.L2R_TriggerId(m_rig.Wave(), 2);
    // Index 5 would have grown the array to 6 slots, but a file that cannot be loaded leaves the
    // size at 2.
    EXPECT_EQ(slots->size(), 2u);
    EXPECT_EQ(listener.m_received.size(), 2u);
}

TEST_F(BitmapArraysTest, GetAtCopiesTheSlotAndFiresWithTheArrivingId)
{
    const auto straight = test::Plain(5, 2, test::kBlue);
    const auto straightArgb =
        test::MakePicture(5, 2, [](int, int) { return test::kBlue; }, graphics::PixelFormat::Format32bppARGB);
    // Slot 0 is empty and slot 1 is filled, so index 0 meets a null slot, 2 lies just past the end
    // and -1 before the start. None of the three may fire.
    BitmapArrayValue array{nullptr, straightArgb.get()};
    CInstCustom& getAt = m_rig.Create(270);
    m_rig.Feed(getAt, 0, kKindBitmapArray).m_bitmapArrays[0] = &array;
    TestComponent& index = m_rig.Feed(getAt, 1, kKindInt);
    TestComponent& listener = m_rig.Builder().Add({kKindBitmap, kKindTrigger}, {});
    m_rig.Builder().Link(getAt, 0, listener, 0);
    m_rig.Builder().Link(getAt, 1, listener, 1);

    for (const int missing : {0, 2, -1}) {
        index.m_ints[0] = missing;
        getAt.L2R_TriggerId(m_rig.Wave(), 2);
    }
    EXPECT_EQ(getAt.R2L_GetBitmap(0, 0), nullptr);
    EXPECT_TRUE(listener.m_received.empty());

    index.m_ints[0] = 1;
    getAt.L2R_TriggerId(777, 2);
    const Bitmap* copy = getAt.R2L_GetBitmap(0, 0);
    ASSERT_NE(copy, nullptr);
    // The component must hold its own picture, so that later changes to the array cannot pull it
    // away from under the consumers.
    EXPECT_NE(copy, straightArgb.get());
    EXPECT_EQ(copy->GetPixelFormat(), graphics::PixelFormat::Format32bppARGB);
    EXPECT_TRUE(test::SamePixels(copy, *straight));
    ASSERT_EQ(listener.m_received.size(), 2u);
    EXPECT_EQ(listener.m_received[0].wave, 777);
    EXPECT_EQ(listener.m_received[1].wave, 777);
    // Output 1 answers 5, the width of the 5 by 2 picture, while the picture output answers 0 when
    // asked for an integer.
    EXPECT_EQ(getAt.R2L_GetInt(0, 1), 5);
    EXPECT_EQ(getAt.R2L_GetInt(0, 0), 0);

    // After loading it takes its copy again and fires with new ids.
    CInstCustom& initialised = m_rig.Create(270);
    m_rig.Feed(initialised, 0, kKindBitmapArray).m_bitmapArrays[0] = &array;
    m_rig.Feed(initialised, 1, kKindInt).m_ints[0] = 1;
    // No trigger is sent here, so the picture can only come from Initialise reading the two
    // sources.
    initialised.Initialise();
    EXPECT_TRUE(test::SamePixels(initialised.R2L_GetBitmap(0, 0), *straight));
}

TEST_F(BitmapArraysTest, BmpToARGBSplitsTheChannelsForItsConsumers)
{
    CKVBitmap object(test::MakePicture(2, 1, [](int x, int) { return x == 0 ? 0x80FF0000u : 0xFF00FF00u; },
                                       graphics::PixelFormat::Format32bppARGB));
    auto& split = static_cast<CInstBmpToARGB&>(m_rig.Create(176));
    TestComponent& source = m_rig.Feed(split, 0, kKindBitmap);
    source.m_kvBitmaps[0] = &object;
    TestComponent& consumer = m_rig.Builder().Add({kKindIntArray, kKindIntArray, kKindIntArray, kKindIntArray, kKindTrigger}, {});
    for (int i = 0; i < 5; ++i)
        m_rig.Builder().Link(split, i, consumer, i);
    split.L2R_TriggerId(m_rig.Wave(), 0);
    // The channels come in the order alpha, red, green, blue, with one value per pixel. 0x80FF0000
    // gives 128, 255, 0, 0 and 0xFF00FF00 gives 255, 0, 255, 0; read by column, these are the four
    // arrays.
    const IntArrayValue expected[] = {{128, 255}, {255, 0}, {0, 255}, {0, 0}};
    for (int channel = 0; channel < 4; ++channel) {
        // Pulls through the consumer's link and not from the component directly, so the mapping
        // from output to channel is tested as well.
        const IntArrayValue* pulled = consumer.m_inputs[channel]->R2L_GetIntArray(m_rig.Wave());
        ASSERT_NE(pulled, nullptr);
        EXPECT_EQ(*pulled, expected[channel]) << "channel " << channel;
    }
    ASSERT_EQ(consumer.m_received.size(), 5u);
    // All five triggers of one split carry the same wave id, so a consumer sees them as one
    // change.
    for (const auto& received : consumer.m_received)
        EXPECT_EQ(received.wave, consumer.m_received[0].wave);
    EXPECT_FALSE(split.TriggerOnLink(0));

    // An object without a picture splits as opaque black.
    CKVBitmap blank{std::unique_ptr<Bitmap>()};
    // The size is set by hand because there is no picture to take it from; 1 by 1 gives one value
    // in each channel.
    blank.m_width = 1;
    blank.m_height = 1;
    source.m_kvBitmaps[0] = &blank;
    split.Initialise();
    EXPECT_EQ(split.m_channels[0], IntArrayValue{255});
    EXPECT_EQ(split.m_channels[1], IntArrayValue{0});
}

TEST_F(BitmapArraysTest, ARGBtoBmpBuildsAStraightPictureFromTheFourArrays)
{
    // The lengths differ on purpose: alpha has three values for four pixels, and the blue input
    // stays unlinked.
    IntArrayValue alpha{255, 128, 255};
    IntArrayValue red{0x1FF, 10, 20, 30};
    IntArrayValue green{1, 2, 3, 4};
    auto& build = static_cast<CInstARGBToBmp&>(m_rig.Create(175));
    TestComponent& width = m_rig.Feed(build, 0, kKindInt);
    m_rig.Feed(build, 1, kKindInt).m_ints[0] = 2;
    width.m_ints[0] = 2;
    m_rig.Feed(build, 2, kKindIntArray).m_intArrays[0] = &alpha;
    m_rig.Feed(build, 3, kKindIntArray).m_intArrays[0] = &red;
    m_rig.Feed(build, 4, kKindIntArray).m_intArrays[0] = &green;
    TestComponent& listener = m_rig.Builder().Add({kKindBitmap}, {});
    m_rig.Builder().Link(build, 0, listener, 0);
    build.L2R_TriggerId(50, 6);
    const Bitmap* picture = build.R2L_GetBitmap(0, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPixelFormat(), graphics::PixelFormat::Format32bppARGB);
    // Values are cut to their low eight bits, so 0x1FF becomes FF. Pixel 1 combines alpha 128, red
    // 10 and green 2 into 0x800A0200. The fourth pixel has no alpha value and gets 0, and the
    // unlinked blue is 0 throughout.
    EXPECT_EQ(picture->GetPixels(), (std::vector<graphics::ARGB>{0xFFFF0100, 0x800A0200, 0xFF140300, 0x001E0400}));
    EXPECT_EQ(build.R2L_GetKVBitmap(0, 0)->m_width, 2);
    EXPECT_EQ(listener.m_received.size(), 1u);

    // The same id again is ignored; a size of 0 gives no picture.
    width.m_ints[0] = 0;
    build.L2R_TriggerId(50, 6);
    // The width is already 0 here, so a picture that is still there proves that the repeated id
    // did not rebuild anything.
    EXPECT_NE(build.R2L_GetBitmap(0, 0), nullptr);
    build.L2R_TriggerId(51, 6);
    EXPECT_EQ(build.R2L_GetBitmap(0, 0), nullptr);
    EXPECT_EQ(build.R2L_GetKVBitmap(0, 0), nullptr);
    // Ids 50 and 51 fire once each, although the second build ended without a picture.
    EXPECT_EQ(listener.m_received.size(), 2u);
}

} // namespace
} // namespace korvane
