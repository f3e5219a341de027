/*
 * Turns a schematic stream into a scrambled single-entry zip and back, with m_memFile holding the
 * plain stream in between. When loading, the constructor unpacks everything through
 * ReadCallerFile, so GetArchive then reads from memory. When storing, writes gather in m_memFile
 * and reach the caller's file only in Close. IsZip tells beforehand which form a file has.
 */
#include "model/persistence/SchematicArchive.h"

#include "platform/CountText.h"
#include "platform/DiskFile.h"
#include "platform/MemoryZip.h"

#include <new>
#include <string>
#include <vector>

namespace korvane {

namespace {
std::uint8_t RotateLeft(std::uint8_t b, unsigned r)
{
    // The operand is promoted to int, so bits pushed past bit 7 last until the mask: 0x81 rotated
    // by 3 is 0x408 | 0x04, masked to 0x0C.
    return static_cast<std::uint8_t>((b << r | b >> (8 - r)) & 0xFF);
}

std::uint8_t RotateRight(std::uint8_t b, unsigned r)
{
    return static_cast<std::uint8_t>((b >> r | b << (8 - r)) & 0xFF);
}

[[noreturn]] void Damaged(const std::string& why)
{
    CArchive::ThrowFormatError("Schematic archive: " + why);
}

[[noreturn]] void TooLarge(const std::string& size)
{
    throw CArchiveException(CArchiveException::tooLarge,
                            "it unpacks to " + size + ", more than this program can hold");
}
} // namespace

std::uint8_t SchematicArchive::Scramble(std::uint8_t byte, std::size_t offset)
{
    // For example 'P' (0x50) at offset 0 is rotated by 3 to 0x82, and 'K' (0x4B) at offset 1 by 5
    // to 0x69.
    return RotateLeft(byte, kScrambleTable[offset % 4]);
}

std::uint8_t SchematicArchive::Unscramble(std::uint8_t byte, std::size_t offset)
{
    return RotateRight(byte, kScrambleTable[offset % 4]);
}

SchematicArchive::SchematicArchive(CMemFile* callerFile, bool loading, bool scrambled)
    : m_loading(loading), m_scrambled(scrambled), m_callerFile(callerFile),
      m_archive(&m_memFile, loading ? CArchive::load : CArchive::store)
{
    if (m_loading && m_callerFile)
        ReadCallerFile();
}

void SchematicArchive::ReadCallerFile()
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_callerFile->Remaining()));
    m_callerFile->Read(bytes.data(), bytes.size());
    // The index counts from the file's position at the call, so the rotation table lines up only
    // when that is where the scrambled data begins.
    if (m_scrambled)
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = Unscramble(bytes[i], i);

    CMemoryUnzip zip(bytes.data(), bytes.size());
    if (!zip.IsOpen())
        Damaged("the data is not a readable zip");
    if (!zip.OpenFirstEntry())
        Damaged("the zip's first entry cannot be opened");
    // A size the header gives beyond what the program can hold is either true or a damaged zip: refused before
    // anything is unpacked.
    if (zip.GetDeclaredSize() > CDiskFile::kLargestWholeRead)
        TooLarge(std::to_string(zip.GetDeclaredSize()) + " bytes, as its zip header says");
    m_unread = {zip.BytesBeforeZip(), zip.EntryCount() - 1, zip.BytesAfterZip(), zip.BytesAfterFirstEntry(),
                zip.BytesUnusedInFirstEntry()};

    // The header's size is only checked against, never trusted: append exactly what each piece delivers.
    std::vector<std::uint8_t> piece(kUnzipPieceBytes);
    std::uint64_t total = 0;
    for (;;) {
        const int n = zip.ReadEntry(piece.data(), static_cast<unsigned>(piece.size()));
        if (n < 0)
            Damaged("the compressed schematic is damaged");
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        // Checked on every piece before it is written, because the entry may deliver more than its
        // header declares.
        if (total > CDiskFile::kLargestWholeRead)
            TooLarge("more than " + std::to_string(CDiskFile::kLargestWholeRead) + " bytes");
        try {
            m_memFile.Write(piece.data(), static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            // The total already includes the piece that did not fit, so n is taken off to report
            // what was held.
            TooLarge("more than " + std::to_string(total - static_cast<std::uint64_t>(n)) + " bytes");
        }
    }
    if (!zip.CloseEntry())
        Damaged("the compressed schematic fails its check sum");
    if (total != zip.GetDeclaredSize())
        Damaged("the schematic's length is " + CountText(static_cast<long long>(total), "byte") +
                ", its zip header says " + std::to_string(zip.GetDeclaredSize()));
    // Writing left the position at the end, while m_archive has to read from the start.
    m_memFile.SeekToBegin();
}

void SchematicArchive::Close()
{
    if (m_closed)
        return;
    // Set before the work, so a second call after an exception below does not write again.
    m_closed = true;
    // The archive is closed before the length is taken, so that m_memFile holds the complete
    // stream.
    m_archive.Close();
    if (m_loading || !m_callerFile)
        return;

    const std::size_t n = static_cast<std::size_t>(m_memFile.GetLength());
    m_callerFile->SetGrowBytes(kResultGrowBytes);
    m_callerFile->SetLength(0);
    m_callerFile->SeekToBegin();

    auto zip = ZipSingleEntry(kEntryName, m_memFile.Data(), n, n);
    if (!zip) {
        // No zip smaller than the stream itself: store it plain; readers see IsZip answer false.
        m_callerFile->Write(m_memFile.Data(), n);
        return;
    }
    // Only the zip is scrambled; the plain fallback above is written as it stands, since
    // LoadingArchive reads a stream that is no zip without unscrambling.
    if (m_scrambled)
        for (std::size_t i = 0; i < zip->size(); ++i)
            (*zip)[i] = Scramble((*zip)[i], i);
    m_callerFile->Write(zip->data(), zip->size());
}

bool SchematicArchive::IsZip(CMemFile* file, bool scrambled)
{
    if (!file)
        return false;
    file->SeekToBegin();
    std::uint8_t head[2];
    const std::size_t n = file->Read(head, 2);
    file->SeekToBegin();
    // An empty or one-byte file counts as plain.
    if (n < 2)
        return false;
    if (scrambled) {
        head[0] = Unscramble(head[0], 0);
        head[1] = Unscramble(head[1], 1);
    }
    return head[0] == 'P' && head[1] == 'K';
}

} // namespace korvane
