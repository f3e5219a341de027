#pragma once
// The archive through which an exported schematic is written and read in its compressed form: the plain stream
// becomes the single entry "schematic.kvs" of a zip built in memory, whose bytes are then scrambled.
// Callers read and write through GetArchive(); a storing archive hands its result to the caller's file on Close().
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <array>
#include <cstdint>

namespace korvane {

// What a loading schematic archive leaves unread of its caller's file, which holds one zip from its first byte to its
// last with the schematic its single entry: bytes before the zip (the zip read is the last of what the file holds),
// entries after the schematic's, bytes after the zip, bytes between the schematic's entry and the zip's directory
// (an entry the directory does not list, or other bytes), and bytes inside the entry after its compressed data.
struct ArchiveUnread {
    std::uint64_t bytesBefore = 0;
    std::uint64_t entriesAfter = 0;
    std::uint64_t bytesAfter = 0;
    std::uint64_t bytesBetween = 0;
    std::uint64_t bytesInEntry = 0;
};

class SchematicArchive {
public:
    static constexpr const char* kEntryName = "schematic.kvs";
    static constexpr std::size_t kMemFileGrowBytes = 2'000'000;
    static constexpr std::size_t kUnzipPieceBytes = 1'000'000;
    static constexpr std::size_t kResultGrowBytes = 100'000;
    // Rotation counts of the scrambling, by byte offset modulo 4; writer and reader use the same table.
    static constexpr std::array<std::uint8_t, 4> kScrambleTable{3, 5, 2, 7};

    // A loading archive reads, unscrambles and unzips the caller's file at once, from its current position.
    // Raises CArchiveException when the zip is damaged or its entry cannot be read whole, and (as tooLarge) when the
    // entry is more than the program can hold: more than CDiskFile::kLargestWholeRead bytes.
    SchematicArchive(CMemFile* callerFile, bool loading, bool scrambled);
    SchematicArchive(const SchematicArchive&) = delete;
    SchematicArchive& operator=(const SchematicArchive&) = delete;

    CArchive& GetArchive() { return m_archive; }
    // Loading: what of the caller's file the archive leaves unread.
    const ArchiveUnread& Unread() const { return m_unread; }
    // A storing archive that is never closed hands nothing over to the caller's file.
    // Storing: zips, scrambles and hands the result to the caller's file (the plain stream when no smaller zip
    // can be made). Loading: only closes. Safe to call twice.
    void Close();

    // Whether the file's first two bytes, unscrambled when asked, are "PK". The file is rewound before and after.
    static bool IsZip(CMemFile* file, bool scrambled);

    static std::uint8_t Scramble(std::uint8_t byte, std::size_t offset);
    static std::uint8_t Unscramble(std::uint8_t byte, std::size_t offset);

private:
    void ReadCallerFile();

    bool m_loading;
    bool m_scrambled;
    CMemFile m_memFile{kMemFileGrowBytes};
    CMemFile* m_callerFile;
    CArchive m_archive;
    ArchiveUnread m_unread;
    bool m_closed = false;
};

} // namespace korvane
