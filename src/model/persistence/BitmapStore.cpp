/*
 * Holds pictures in one vector, shares equal ones by a use count, and writes and reads the vector
 * as a list of picture records. Add and GetAt raise the count and Release lowers it, and none of
 * them moves or deletes a held entry. Loaded entries start without uses, so they have to be
 * claimed through GetAt before PurgeUnused runs, or it drops them.
 */
#include "model/persistence/BitmapStore.h"

#include "drawing/ImageEncoder.h"
#include "drawing/PictureRecord.h"
#include "platform/NativePath.h"

#include <algorithm>

namespace korvane {

using graphics::Bitmap;

CKVBitmap* BitmapStore::Add(std::unique_ptr<CKVBitmap> entry)
{
    if (!entry)
        return nullptr;
    CKVBitmap* held = FindEqual(entry.get());
    if (!held) {
        // The raw pointer is taken before the move, which leaves entry null. It stays valid when
        // the vector grows, since only the owning pointers are moved.
        held = entry.get();
        m_entries.push_back(std::move(entry));
    }
    ++held->m_useCount;
    return held;
}

CKVBitmap* BitmapStore::AddFromFile(const std::string& path)
{
    if (!IsExistingFile(path))
        return nullptr;
    return Add(std::make_unique<CKVBitmap>(path));
}

CKVBitmap* BitmapStore::GetAt(int index)
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    CKVBitmap* entry = m_entries[static_cast<std::size_t>(index)].get();
    ++entry->m_useCount;
    return entry;
}

int BitmapStore::IndexOf(const CKVBitmap* entry) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == entry)
            return static_cast<int>(i);
    return 0;
}

bool BitmapStore::Release(CKVBitmap* entry)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [entry](const auto& held) { return held.get() == entry; });
    if (it == m_entries.end())
        return false;
    return --entry->m_useCount == 0;
}

CKVBitmap* BitmapStore::FindEqual(const CKVBitmap* entry) const
{
    for (const auto& held : m_entries)
        if (held->IsSameImage(entry))
            return held.get();
    return nullptr;
}

void BitmapStore::PurgeUnused()
{
    // Later entries move down: with use counts 1, 0, 2 the third entry goes from index 2 to 1, so
    // indexes taken earlier no longer hold.
    std::erase_if(m_entries, [](const auto& entry) { return entry->m_useCount == 0; });
}

void BitmapStore::Destroy()
{
    m_entries.clear();
}

void BitmapStore::SaveBin(CArchive& ar) const
{
    ar << static_cast<std::int32_t>(m_entries.size());
    graphics::ImageFormat png = graphics::ImageFormat::Png;
    FindImageEncoder("image/png", &png);
    for (const auto& entry : m_entries)
        WritePictureRecord(ar, entry->m_useCount > 0 ? entry->m_pBitmap.get() : nullptr, png);
}

void BitmapStore::LoadBin(CArchive& ar, int /*version*/)
{
    std::int32_t count = ar.ReadInt();
    // Each record takes at least its 4-byte length, so the bytes left limit the count: with 40
    // left, 10 passes and 11 is refused.
    if (count < 0 || static_cast<std::uint64_t>(count) > ar.Remaining() / 4)
        CArchive::ThrowFormatError("Bitmap store: impossible picture count " + std::to_string(count));
    // Entries gather here first, so an exception from a damaged record leaves m_entries unchanged.
    std::vector<std::unique_ptr<CKVBitmap>> loaded;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Bitmap> decoded = ReadPictureRecord(ar, "Bitmap store");
        loaded.push_back(std::make_unique<CKVBitmap>(decoded ? PremultipliedCopy(*decoded) : nullptr));
    }
    for (auto& entry : loaded)
        m_entries.push_back(std::move(entry));
}

BitmapStore& GetProcessBitmapStore()
{
    static BitmapStore store;
    return store;
}

} // namespace korvane
