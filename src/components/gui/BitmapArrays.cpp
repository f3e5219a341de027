/*
 * Keeps bitmaps in numbered slots, copies single ones out, and converts between a bitmap and four
 * integer arrays of channel values. In the array components a trigger runs StoreFromInputs, which
 * hands an owned picture to Store; Publish then rebuilds the list of plain pointers that readers
 * pull. The channel arrays hold one value per pixel, row by row, and both converters use that same
 * layout.
 */
#include "components/gui/BitmapArrays.h"

#include "components/data/DataPins.h"
#include "drawing/ImageEncoder.h"
#include "drawing/PictureRecord.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

namespace korvane {

using graphics::ARGB;
using graphics::Bitmap;
using namespace datapins;

namespace {

const ComponentNames kArraySet{"Bitmap Array", "Collection of bitmaps that can be set one by one with a specified index"};
const ComponentNames kArray{"Bitmap Array", "Stores an array of bitmaps"};
const ComponentNames kGetAt{"Bitmap Get At", "Extracts a bitmap from an array of bitmaps"};
const ComponentNames kBmpToARGB{"BmpToARGB", ""};
const ComponentNames kARGBToBmp{"ARGBtoBmp", ""};

constexpr const char* kNoEncoder = "none";
// Where a pixel cannot be read, the channels split as opaque black.
constexpr ARGB kUnreadablePixel = 0xFF000000;

// Element i of the array masked to a channel value; 0 where the array ends or there is none.
std::uint32_t ChannelAt(const IntArrayValue* channel, std::size_t i)
{
    // The mask keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
    return channel && i < channel->size() ? static_cast<std::uint32_t>((*channel)[i]) & 0xFF : 0;
}

} // namespace

BitmapArrayValue* CBitmapArrayBase::R2L_GetBitmapArray(int, int)
{
    return &m_value;
}

// Must follow every change to m_slots, or m_value would still point to destroyed bitmaps. Empty
// slots are listed as null, so positions in both lists agree.
void CBitmapArrayBase::Publish()
{
    m_value.clear();
    for (const auto& slot : m_slots)
        m_value.push_back(slot.get());
}

// Takes ownership of the picture; null empties the slot. A negative index is ignored silently,
// while one past the limit is reported once per component, so repeated triggers do not open a
// message each time.
void CBitmapArrayBase::Store(int index, std::unique_ptr<Bitmap> picture)
{
    if (index < 0)
        return;
    if (index >= kMaxSlots) {
        if (!m_reportedIndex)
            ShowMessage(GetDisplayName() + "> index " + std::to_string(index) + " is beyond the last slot " +
                        std::to_string(kMaxSlots - 1));
        m_reportedIndex = true;
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    // Slots skipped over stay empty: storing at index 5 in an array of 2 makes 6 slots, with 2 to
    // 4 null.
    if (at >= m_slots.size())
        m_slots.resize(at + 1);
    m_slots[at] = std::move(picture);
    Publish();
}

void CBitmapArrayBase::Clear()
{
    m_slots.clear();
    Publish();
}

void CBitmapArrayBase::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(m_slots.size());
    for (const auto& slot : m_slots) {
        // A slot written as 0 still counts, so the pictures after it keep their index when loaded.
        // The encoder name "none" saves every slot this way, without its picture.
        const std::string encoder = slot ? PullString(*this, 3) : kNoEncoder;
        if (encoder == kNoEncoder) {
            ar << std::uint8_t{0};
            continue;
        }
        ar << std::uint8_t{1};
        WritePictureRecord(ar, slot.get(), ImageEncoderForName(encoder));
    }
}

void CBitmapArrayBase::LoadData(CArchive& ar, int)
{
    const std::int32_t count = ar.ReadInt();
    // Loaded slots are added behind those already held, so the limit is what remains: with 10
    // slots present, at most kMaxSlots - 10 are accepted.
    if (count < 0 || count > kMaxSlots - static_cast<int>(m_slots.size()))
        CArchive::ThrowFormatError(GetDisplayName() + ": impossible slot count " + std::to_string(count));
    CheckStoredCount(ar, count, 1, "Bitmap Array");
    // Read into a separate list first, so that an exception halfway leaves m_slots and the
    // published pointers unchanged.
    std::vector<std::unique_ptr<Bitmap>> loaded;
    for (std::int32_t i = 0; i < count; ++i)
        loaded.push_back(ar.ReadByte() == 1 ? ReadPictureRecord(ar, "Bitmap Array") : nullptr);
    for (auto& slot : loaded)
        m_slots.push_back(std::move(slot));
    Publish();
}

// Clearing through input 4 fires nothing. Input 2 fires both outputs even when StoreFromInputs
// stored nothing.
void CBitmapArrayBase::L2R_TriggerId(int, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input == 4) {
        Clear();
        return;
    }
    if (input != 2)
        return;
    StoreFromInputs();
    FireNew(*this, 0);
    FireNew(*this, 1);
}

CInstBitmapArraySet::CInstBitmapArraySet(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CBitmapArrayBase(synth, parent, type, x, y, kArraySet)
{
}

void CInstBitmapArraySet::StoreFromInputs()
{
    const int index = PullInt(*this, 1);
    const Bitmap* picture = m_inputs[0]->R2L_GetBitmap(NewUniqueId());
    // The slot gets its own copy, independent of the source bitmap; no bitmap at input 0 empties
    // the slot.
    Store(index, picture ? PremultipliedCopy(*picture) : nullptr);
}

CInstBitmapArray::CInstBitmapArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CBitmapArrayBase(synth, parent, type, x, y, kArray)
{
}

void CInstBitmapArray::StoreFromInputs()
{
    const std::string path = PullString(*this, 0);
    const int index = PullInt(*this, 1);
    // A missing file or negative index leaves the slot alone, but an existing file that cannot be
    // read as a bitmap empties it.
    if (index >= 0 && IsExistingFile(path)) {
        std::unique_ptr<Bitmap> read = Bitmap::FromFile(path);
        Store(index, read ? ReencodedCopy(*read, ImageEncoderForName("png")) : nullptr);
    }
}

CInstBitmapGetAt::CInstBitmapGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CBitmapHolder(synth, parent, type, x, y, kGetAt)
{
}

// On false the earlier picture stays in m_pBitmap and the callers fire nothing. On success a clone
// is kept, because the array's owner may replace or clear its slot at any later trigger.
bool CInstBitmapGetAt::Take()
{
    const BitmapArrayValue* array = m_inputs[0]->R2L_GetBitmapArray(NewUniqueId());
    const int index = PullInt(*this, 1);
    if (!array || index < 0 || static_cast<std::size_t>(index) >= array->size())
        return false;
    const Bitmap* picture = (*array)[static_cast<std::size_t>(index)];
    if (!picture)
        return false;
    m_pBitmap = picture->Clone(0, 0, picture->GetWidth(), picture->GetHeight(), picture->GetPixelFormat());
    return true;
}

void CInstBitmapGetAt::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 2 || !Take())
        return;
    Fire(*this, 0, wave);
    Fire(*this, 1, wave);
}

void CInstBitmapGetAt::Initialise()
{
    if (!Take())
        return;
    FireNew(*this, 0);
    FireNew(*this, 1);
}

int CInstBitmapGetAt::R2L_GetInt(int, int connector)
{
    return ConnectorIndex(connector) == 1 && m_pBitmap ? m_pBitmap->GetWidth() : 0;
}

CInstBmpToARGB::CInstBmpToARGB(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kBmpToARGB)
{
}

void CInstBmpToARGB::L2R_TriggerId(int, int)
{
    Split();
}

void CInstBmpToARGB::Initialise()
{
    Split();
}

bool CInstBmpToARGB::TriggerOnLink(int)
{
    return false;
}

IntArrayValue* CInstBmpToARGB::R2L_GetIntArray(int, int connector)
{
    const int output = ConnectorIndex(connector);
    return output < 4 ? &m_channels[static_cast<std::size_t>(output)] : nullptr;
}

void CInstBmpToARGB::Split()
{
    const CKVBitmap* object = m_inputs[0]->R2L_GetKVBitmap(NewUniqueId());
    if (!object)
        return;
    const int width = std::max(object->m_width, 0);
    const int height = std::max(object->m_height, 0);
    // Multiplied in 64 bits, since the product of two ints could overflow. A picture over the
    // limit leaves the channels as they were and fires nothing.
    if (static_cast<std::int64_t>(width) * height > graphics::kMaxImagePixels)
        return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (IntArrayValue& channel : m_channels)
        channel.assign(count, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ARGB pixel = kUnreadablePixel;
            // Set again because a failed GetPixel may have altered the value.
            if (!object->m_pBitmap || object->m_pBitmap->GetPixel(x, y, &pixel) != graphics::Status::Ok)
                pixel = kUnreadablePixel;
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            // Channel 0 takes the top byte: 0x80FF4020 splits into 128, 255, 64 and 32.
            for (std::size_t c = 0; c < m_channels.size(); ++c)
                m_channels[c][at] = static_cast<std::int32_t>((pixel >> (24 - 8 * c)) & 0xFF);
        }
    }
    // All channels are filled before the first output fires, and the outputs share one id, so a
    // reader wired to several of them can treat the triggers as one event, as CInstARGBToBmp does.
    const int wave = NewUniqueId();
    for (int output = 0; output < 5; ++output)
        Fire(*this, output, wave);
}

CInstARGBToBmp::CInstARGBToBmp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kARGBToBmp)
{
}

bool CInstARGBToBmp::TriggerOnLink(int)
{
    return false;
}

void CInstARGBToBmp::L2R_TriggerId(int wave, int)
{
    // Drops repeats of the last wave, so four channel inputs triggered together build the picture
    // once.
    if (wave == m_lastId)
        return;
    m_lastId = wave;
    const int width = PullInt(*this, 0);
    const int height = PullInt(*this, 1);
    std::array<const IntArrayValue*, 4> channels{};
    for (std::size_t c = 0; c < channels.size(); ++c)
        channels[c] = m_inputs[2 + c]->R2L_GetIntArray(NewUniqueId());
    // Dropped before the size is checked, so an impossible size leaves no picture. Output 0 fires
    // regardless, and readers then pull null.
    m_pKVBitmap.reset();
    if (width > 0 && height > 0 && static_cast<std::int64_t>(width) * height <= graphics::kMaxImagePixels) {
        auto picture = std::make_unique<Bitmap>(width, height, graphics::PixelFormat::Format32bppARGB);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                // Packs the channels in the order Split uses: 128, 255, 64 and 32 give 0x80FF4020.
                // Without an alpha array every pixel has alpha 0.
                picture->SetPixel(x, y,
                                  ChannelAt(channels[0], at) << 24 | ChannelAt(channels[1], at) << 16 |
                                      ChannelAt(channels[2], at) << 8 | ChannelAt(channels[3], at));
            }
        }
        m_pKVBitmap = std::make_unique<CKVBitmap>(std::move(picture));
    }
    FireNew(*this, 0);
}

// The component keeps ownership; the pointer is good until the next new wave resets m_pKVBitmap.
graphics::Bitmap* CInstARGBToBmp::R2L_GetBitmap(int, int)
{
    return m_pKVBitmap ? m_pKVBitmap->m_pBitmap.get() : nullptr;
}

CKVBitmap* CInstARGBToBmp::R2L_GetKVBitmap(int, int)
{
    return m_pKVBitmap.get();
}

} // namespace korvane
