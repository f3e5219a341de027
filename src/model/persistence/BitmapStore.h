#pragma once
// The pictures that Bitmap components show, once per distinct image, each with the count of the components that
// use it. An entry's position in the store (from 0) is its store index; a schematic stores the store ahead of its
// modules and components refer to their pictures by index, so an entry keeps its position until PurgeUnused.
//
// Stored form: i32 entry count, then per entry an i32 length and that many bytes of a PNG file (length 0 for an
// entry without uses or without a picture).
#include "drawing/CKVBitmap.h"
#include "platform/Archive.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

class BitmapStore {
public:
    BitmapStore() = default;
    BitmapStore(const BitmapStore&) = delete;
    BitmapStore& operator=(const BitmapStore&) = delete;
    ~BitmapStore() { Destroy(); }

    // Null for no entry. When the store holds an equal picture the given entry is deleted and the held one is
    // returned with one use more; otherwise the entry is appended with one use and returned.
    CKVBitmap* Add(std::unique_ptr<CKVBitmap> entry);
    // The entry for the picture in the file (see Add); null when no file exists at the path.
    CKVBitmap* AddFromFile(const std::string& path);
    // The entry at the index with one use more; null past the end (and for a negative index).
    CKVBitmap* GetAt(int index);
    // The entry's position; 0 when it is not in the store.
    int IndexOf(const CKVBitmap* entry) const;
    // One use less; true when the count reached 0 (the entry stays), false otherwise or for an unknown entry.
    bool Release(CKVBitmap* entry);
    // The first entry whose picture equals the given entry's picture; null when none does.
    CKVBitmap* FindEqual(const CKVBitmap* entry) const;
    // Removes and deletes every entry without uses.
    void PurgeUnused();
    void Destroy();

    void SaveBin(CArchive& ar) const;
    // Appends the stored entries, without uses; pictures that cannot be decoded give entries without a picture, so
    // every entry keeps its position. A negative count or length, or one larger than the bytes left, is a format
    // error (CArchiveException) and the store is left as it was.
    void LoadBin(CArchive& ar, int version);

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    const std::vector<std::unique_ptr<CKVBitmap>>& GetEntries() const { return m_entries; }

private:
    std::vector<std::unique_ptr<CKVBitmap>> m_entries;
};

// The store of the Bitmap components that belong to no engine root; it lives until the process ends.
BitmapStore& GetProcessBitmapStore();

} // namespace korvane
