#pragma once
// A zip archive held in memory, through minizip with memory I/O functions of our own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Builds a zip with one deflated entry. Answers nothing when the finished zip would need more than maxBytes.
std::optional<std::vector<std::uint8_t>> ZipSingleEntry(const std::string& entryName, const std::uint8_t* data,
                                                        std::size_t length, std::size_t maxBytes);

// Reads a zip held in memory, one entry at a time.
class CMemoryUnzip {
public:
    CMemoryUnzip(const std::uint8_t* data, std::size_t length);
    ~CMemoryUnzip();
    CMemoryUnzip(const CMemoryUnzip&) = delete;
    CMemoryUnzip& operator=(const CMemoryUnzip&) = delete;

    bool IsOpen() const { return m_zip != nullptr; }
    // Opens the first entry; answers false when the zip has none or it cannot be opened.
    bool OpenFirstEntry();
    // The size the open entry's header claims.
    std::uint32_t GetDeclaredSize() const { return m_declaredSize; }
    // Reads up to count bytes of the open entry: the count read, 0 at its end, below 0 on failure.
    int ReadEntry(std::uint8_t* buffer, unsigned count);
    // Closes the entry; answers false when its data failed its check sum.
    bool CloseEntry();
    // The entries the zip's directory holds.
    std::uint64_t EntryCount() const;
    // The bytes before the zip: before the local record of its directory's first entry, where the reader places it
    // (it takes a zip that follows other bytes, and of several joined ones the last), the end record found as the
    // reader finds it (the one nearest the end of the bytes, within a comment's reach of it).
    std::size_t BytesBeforeZip() const;
    // The bytes after the zip: after that end record and its comment.
    std::size_t BytesAfterZip() const;
    // The bytes between the end of the first entry (its compressed data, and its data descriptor where its header
    // announces one) and the directory: another entry the directory does not list, or any other bytes. Known once
    // the entry is open.
    std::size_t BytesAfterFirstEntry() const;
    // The bytes of the first entry's compressed data that its deflated stream leaves after its end (a stored entry:
    // what it holds beyond its size). Known once the entry is open; nothing where its data cannot be read.
    std::size_t BytesUnusedInFirstEntry() const;

    struct Stream {
        const std::uint8_t* data;
        std::size_t length;
        std::size_t position;
    };

private:
    // Where the first entry's compressed data lies in the bytes, and what its header says of it.
    struct EntryData {
        std::size_t start = 0;
        std::size_t compressedSize = 0;
        std::size_t uncompressedSize = 0;
        unsigned long method = 0;
        unsigned long flag = 0;
    };

    // Where the end record begins, if the bytes hold one.
    std::optional<std::size_t> EndRecord() const;
    // Where the directory begins, as the end record places it, if it holds a directory record there.
    std::optional<std::size_t> Directory() const;
    // Whether the first entry's compressed data lies within the bytes.
    bool EntryDataWithin() const;

    Stream m_stream;
    void* m_zip = nullptr;
    bool m_entryOpen = false;
    std::uint32_t m_declaredSize = 0;
    std::optional<EntryData> m_entry;
};

} // namespace korvane
