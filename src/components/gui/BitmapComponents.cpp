/*
 * Answers pulls for a picture and its size, and keeps the Bitmap component's hold on a store entry
 * in order. An entry arrives through the load trigger or through LoadData; both end in Keep, which
 * swaps the held entry together with the store it came from. Pulls then read straight from that
 * entry. The size component holds nothing and pulls its own input through PullPicture each time it
 * is asked.
 */
#include "components/gui/BitmapComponents.h"

#include "components/data/DataPins.h"
#include "drawing/ImageEncoder.h"
#include "drawing/PictureRecord.h"
#include "engine/CSynth.h"

namespace korvane {

namespace {

const ComponentNames kBitmap{
    "Bitmap",
    "Stores a bitmap. Bitmaps can be loaded by supplying a path to the bitmap file on your hard disk.\nOnce the "
    "bitmap has been loaded it is stored in the component and the reference to the original path is no longer "
    "needed"};
const ComponentNames kBitmapSize{"Bitmap Size", "Determines the size (width and height) of a bitmap"};

// The first format version whose Bitmap payload starts with the mode byte.
constexpr int kModeByteVersion = 79;

} // namespace

PulledPicture PullPicture(CInstCustom& component, int input)
{
    InputConnector& connector = *component.m_inputs[input];
    if (const graphics::Bitmap* picture = connector.R2L_GetBitmap(component.NewUniqueId()))
        return {picture, picture->GetWidth(), picture->GetHeight()};
    // An object without a picture counts as no picture, so the caller then gets a null picture and
    // a size of 0 by 0.
    if (const CKVBitmap* object = connector.R2L_GetKVBitmap(component.NewUniqueId()); object && object->m_pBitmap)
        return {object->m_pBitmap.get(), object->m_width, object->m_height};
    return {};
}

BitmapStore& BitmapStoreOf(CInstCustom& component)
{
    // Looked up anew on each call; Keep records the store beside the entry so that a later release
    // does not depend on this answer staying the same.
    CSynth* synth = component.GetSynth();
    return synth ? synth->m_bitmapStore : GetProcessBitmapStore();
}

CInstBitmap::CInstBitmap(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kBitmap)
{
}

CInstBitmap::~CInstBitmap()
{
    LeaveEngineOnce();
}

void CInstBitmap::LeaveEngine()
{
    if (m_pEntry)
        m_pStore->Release(m_pEntry);
    CInstNamed::LeaveEngine();
}

void CInstBitmap::Keep(CKVBitmap* entry, BitmapStore& store)
{
    // The old use goes back to the store it was taken from, which need not be the one passed in.
    // The caller has already taken the new use, so if the same entry comes back its count falls
    // from 2 to 1 and it survives.
    if (m_pEntry)
        m_pStore->Release(m_pEntry);
    m_pEntry = nullptr;
    // Because of this check the pulls and SaveData can test the entry pointer alone before they
    // use its picture.
    if (entry && !entry->m_pBitmap) {
        store.Release(entry);
        entry = nullptr;
    }
    m_pEntry = entry;
    m_pStore = &store;
}

graphics::Bitmap* CInstBitmap::R2L_GetBitmap(int, int)
{
    return m_pEntry ? m_pEntry->m_pBitmap.get() : nullptr;
}

CKVBitmap* CInstBitmap::R2L_GetKVBitmap(int, int)
{
    return m_pEntry;
}

int CInstBitmap::R2L_GetInt(int, int connector)
{
    if (!m_pEntry)
        return 0;
    switch (ConnectorIndex(connector)) {
    case 1:
        return m_pEntry->m_width;
    case 2:
        return m_pEntry->m_height;
    default:
        return 0;
    }
}

void CInstBitmap::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    const std::string path = datapins::PullString(*this, 0);
    BitmapStore& store = BitmapStoreOf(*this);
    Keep(store.AddFromFile(path), store);
    // A load that gives no picture has already cost the component its earlier one, as Keep
    // released it, and consumers get no trigger.
    if (!m_pEntry)
        return;
    for (int output = 0; output < 3; ++output)
        datapins::FireNew(*this, output);
}

void CInstBitmap::LoadData(CArchive& ar, int version)
{
    BitmapStore& store = BitmapStoreOf(*this);
    // The version is tested first so that the byte is read only where one was written; in an older
    // record this would swallow the first byte of the length.
    if (version >= kModeByteVersion && ar.ReadByte() != 0) {
        const std::int32_t index = ar.ReadInt();
        Keep(store.GetAt(index), store);
        return;
    }
    std::unique_ptr<graphics::Bitmap> decoded = ReadPictureRecord(ar, "Bitmap");
    std::unique_ptr<graphics::Bitmap> copy = decoded ? PremultipliedCopy(*decoded) : nullptr;
    Keep(copy ? store.Add(std::make_unique<CKVBitmap>(std::move(copy))) : nullptr, store);
}

void CInstBitmap::SaveData(CArchive& ar)
{
    // A reference only into the store the engine root writes ahead of its modules; a picture held in another
    // store goes inline, so no index ever names another picture.
    CSynth* synth = GetSynth();
    // With an engine root, an empty component also takes this branch and writes index -1.
    if (synth && (!m_pEntry || m_pStore == &synth->m_bitmapStore)) {
        ar << std::uint8_t{1};
        ar << static_cast<std::int32_t>(m_pEntry ? m_pStore->IndexOf(m_pEntry) : -1);
        return;
    }
    graphics::ImageFormat png = graphics::ImageFormat::Png;
    FindImageEncoder("image/png", &png);
    ar << std::uint8_t{0};
    WritePictureRecord(ar, m_pEntry ? m_pEntry->m_pBitmap.get() : nullptr, png);
}

CInstBitmapSize::CInstBitmapSize(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kBitmapSize)
{
}

void CInstBitmapSize::L2R_TriggerId(int wave, int)
{
    datapins::Fire(*this, 0, wave);
    datapins::Fire(*this, 1, wave);
}

int CInstBitmapSize::R2L_GetInt(int, int connector)
{
    // Width and height come from separate pulls under different ids; nothing is cached between
    // them.
    const PulledPicture pulled = PullPicture(*this, 0);
    switch (ConnectorIndex(connector)) {
    case 0:
        return pulled.width;
    case 1:
        return pulled.height;
    default:
        return 0;
    }
}

} // namespace korvane
