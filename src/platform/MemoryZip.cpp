/*
 * Writes a one-entry zip into a vector and reads a zip from a byte range, by giving minizip
 * callbacks that work on memory streams instead of files. The stream travels as the opaque
 * pointer, which the open callbacks return as the file handle, so the empty file name passed to
 * minizip plays no part. The reader also parses the end record and the directory itself, to
 * measure bytes that belong to no listed entry. Those measurements work on the raw bytes and leave
 * the reader's position alone; the ones about the first entry need OpenFirstEntry to have
 * succeeded.
 */
#include "platform/MemoryZip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace korvane {

namespace {

// The zip is written whole and measured afterwards: minizip leaks its entry records when a write fails midway.
struct WriteStream {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

voidpf ZCALLBACK OpenWrite(voidpf opaque, const char*, int)
{
    return opaque;
}

uLong ZCALLBACK WriteBytes(voidpf, voidpf stream, const void* buf, uLong size)
{
    auto* s = static_cast<WriteStream*>(stream);
    if (size == 0)
        return 0;
    // Writes can land in the middle: minizip seeks back to fill in an entry's check sum and sizes
    // once they are known. The vector therefore grows only when the end of the write passes its
    // size.
    const std::size_t end = s->position + size;
    if (end > s->bytes.size())
        s->bytes.resize(end);
    std::memcpy(s->bytes.data() + s->position, buf, size);
    s->position = end;
    return size;
}

uLong ZCALLBACK ReadFromWrite(voidpf, voidpf, void*, uLong)
{
    return 0;
}

long ZCALLBACK TellWrite(voidpf, voidpf stream)
{
    return static_cast<long>(static_cast<WriteStream*>(stream)->position);
}

long ZCALLBACK SeekWrite(voidpf, voidpf stream, uLong offset, int origin)
{
    auto* s = static_cast<WriteStream*>(stream);
    std::size_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position
                       : origin == ZLIB_FILEFUNC_SEEK_END ? s->bytes.size()
                                                          : 0;
    // A position past the end is accepted; the next write's resize fills the gap with zeros.
    s->position = base + offset;
    return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK NoError(voidpf, voidpf)
{
    return 0;
}

voidpf ZCALLBACK OpenRead(voidpf opaque, const char*, int)
{
    return opaque;
}

uLong ZCALLBACK ReadBytes(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<CMemoryUnzip::Stream*>(stream);
    // A position at or past the end leaves nothing to read, and a short count tells minizip so.
    const std::size_t left = s->position < s->length ? s->length - s->position : 0;
    const std::size_t n = std::min<std::size_t>(size, left);
    if (n > 0)
        std::memcpy(buf, s->data + s->position, n);
    s->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK WriteToRead(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

long ZCALLBACK TellRead(voidpf, voidpf stream)
{
    return static_cast<long>(static_cast<CMemoryUnzip::Stream*>(stream)->position);
}

long ZCALLBACK SeekRead(voidpf, voidpf stream, uLong offset, int origin)
{
    auto* s = static_cast<CMemoryUnzip::Stream*>(stream);
    std::size_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position
                       : origin == ZLIB_FILEFUNC_SEEK_END ? s->length
                                                          : 0;
    // Compared by subtraction so that the sum cannot wrap. With 100 bytes, a base of 90 and an
    // offset of 20, 90 is more than 80 and the seek is refused; a seek to exactly 100 passes.
    if (offset > s->length || base > s->length - offset)
        return -1;
    s->position = base + offset;
    return 0;
}

// The end record: its signature, then 16 bytes, then the comment's length (two bytes) and the comment. Among the 16
// bytes, the directory's size and its offset from the zip's start; a directory record holds, 42 bytes from its
// start, the offset of its entry's local record.
constexpr std::size_t kEndRecordBytes = 22;
// These positions count from the first byte of the record's signature.
constexpr std::size_t kDirectorySizeAt = 12;
constexpr std::size_t kDirectoryOffsetAt = 16;
constexpr std::size_t kCommentLengthAt = 20;
constexpr std::size_t kDirectoryRecordBytes = 46;
constexpr std::size_t kLocalOffsetAt = 42;
// An entry whose header has this flag is followed by a data descriptor: its check sum and sizes (12 bytes), after a
// signature of 4 bytes where one is written.
constexpr unsigned long kDataDescriptorFlag = 8;
constexpr std::size_t kDescriptorBytes = 12;
constexpr std::size_t kDescriptorSignatureBytes = 4;

// A number of `count` bytes, least significant first.
std::uint32_t LittleEndian(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t value = 0;
    // Starts at the last byte, the most significant one: 0x34 0x12 gives 0x12 first, then 0x1234.
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

bool IsSignature(const std::uint8_t* bytes, std::uint8_t first, std::uint8_t second)
{
    return bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == first && bytes[3] == second;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ZipSingleEntry(const std::string& entryName, const std::uint8_t* data,
                                                        std::size_t length, std::size_t maxBytes)
{
    WriteStream stream;
    zlib_filefunc_def functions{OpenWrite, ReadFromWrite, WriteBytes, TellWrite, SeekWrite,
                                CloseStream, NoError, &stream};
    zipFile zip = zipOpen2("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        return std::nullopt;
    // Zero time stamps keep the zip's bytes the same for the same content.
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, data, static_cast<unsigned>(length)) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    // zipClose stands first in the condition so that it runs, and frees the archive, even after a
    // failed step.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok || stream.position > maxBytes)
        return std::nullopt;
    // The end record is written last, so the position now marks the end of the zip.
    stream.bytes.resize(stream.position);
    return std::move(stream.bytes);
}

// The bytes are not copied and must outlive this object. minizip keeps the pointer to m_stream, so
// a copied object would have a reader that still works on the first one's stream; hence the
// deleted copy operations.
CMemoryUnzip::CMemoryUnzip(const std::uint8_t* data, std::size_t length) : m_stream{data, length, 0}
{
    zlib_filefunc_def functions{OpenRead, ReadBytes, WriteToRead, TellRead, SeekRead, CloseStream, NoError, &m_stream};
    m_zip = unzOpen2("", &functions);
}

CMemoryUnzip::~CMemoryUnzip()
{
    if (m_zip) {
        // An entry still open is closed before the archive that owns its state.
        if (m_entryOpen)
            unzCloseCurrentFile(m_zip);
        unzClose(m_zip);
    }
}

bool CMemoryUnzip::OpenFirstEntry()
{
    if (!m_zip || unzGoToFirstFile(m_zip) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    // These sizes, the method and the flag come from the entry's directory record.
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    m_declaredSize = static_cast<std::uint32_t>(info.uncompressed_size);
    m_entryOpen = unzOpenCurrentFile(m_zip) == UNZ_OK;
    // The reader's place in the bytes is where the entry's compressed data begins only until it reads from it.
    if (m_entryOpen)
        m_entry = EntryData{static_cast<std::size_t>(unzGetCurrentFileZStreamPos64(m_zip)),
                            static_cast<std::size_t>(info.compressed_size),
                            static_cast<std::size_t>(info.uncompressed_size), info.compression_method, info.flag};
    return m_entryOpen;
}

int CMemoryUnzip::ReadEntry(std::uint8_t* buffer, unsigned count)
{
    return m_entryOpen ? unzReadCurrentFile(m_zip, buffer, count) : -1;
}

bool CMemoryUnzip::CloseEntry()
{
    if (!m_entryOpen)
        return false;
    // Cleared whatever the close answers, so that the destructor does not close the entry again.
    m_entryOpen = false;
    // minizip compares the check sum only once the entry has been read to its end, so a caller
    // that stops early learns nothing about the data from this answer.
    return unzCloseCurrentFile(m_zip) == UNZ_OK;
}

std::uint64_t CMemoryUnzip::EntryCount() const
{
    unz_global_info info{};
    return m_zip && unzGetGlobalInfo(m_zip, &info) == UNZ_OK ? info.number_entry : 0;
}

std::optional<std::size_t> CMemoryUnzip::EndRecord() const
{
    // The comment's length is a two-byte field, which bounds how far before the end the record can
    // begin.
    constexpr std::size_t kLongestComment = 0xFFFF;
    const std::size_t length = m_stream.length;
    if (length < kEndRecordBytes)
        return std::nullopt;
    const std::size_t last = length - kEndRecordBytes;
    const std::size_t lowest = last > kLongestComment ? last - kLongestComment : 0;
    // Goes backwards from the last place a whole record fits, with lowest included. For 100 bytes
    // it tries 78 down to 0; the decrement inside the condition lets the unsigned index reach 0
    // without wrapping.
    for (std::size_t at = last + 1; at-- > lowest;) {
        if (IsSignature(m_stream.data + at, 5, 6))
            return at;
    }
    return std::nullopt;
}

std::optional<std::size_t> CMemoryUnzip::Directory() const
{
    const std::optional<std::size_t> end = EndRecord();
    if (!end)
        return std::nullopt;
    const std::size_t directorySize = LittleEndian(m_stream.data + *end + kDirectorySizeAt, 4);
    if (directorySize < kDirectoryRecordBytes || *end < directorySize)
        return std::nullopt;
    // Counted back from the end record, not taken from the stored offset, which is too small when
    // other bytes precede the zip.
    const std::size_t directory = *end - directorySize;
    if (!IsSignature(m_stream.data + directory, 1, 2))
        return std::nullopt;
    return directory;
}

std::size_t CMemoryUnzip::BytesBeforeZip() const
{
    const std::optional<std::size_t> directory = Directory();
    if (!directory)
        return 0;
    // EndRecord is dereferenced untested because Directory has already found it.
    const std::size_t directoryOffset = LittleEndian(m_stream.data + *EndRecord() + kDirectoryOffsetAt, 4);
    if (*directory < directoryOffset)
        return 0;
    // A directory found at 620 with a stored offset of 500 means the zip's offsets start at byte
    // 120. The first entry's own local offset is added, so bytes between that start and its local
    // record count as well.
    return *directory - directoryOffset + LittleEndian(m_stream.data + *directory + kLocalOffsetAt, 4);
}

bool CMemoryUnzip::EntryDataWithin() const
{
    // The first test keeps the subtraction in the second from wrapping.
    return m_entry && m_entry->start <= m_stream.length &&
           m_entry->compressedSize <= m_stream.length - m_entry->start;
}

std::size_t CMemoryUnzip::BytesAfterFirstEntry() const
{
    const std::optional<std::size_t> directory = Directory();
    if (!directory || !EntryDataWithin())
        return 0;
    std::size_t end = m_entry->start + m_entry->compressedSize;
    // A data descriptor: the check sum and both sizes, after a signature of its own where one is written.
    if (m_entry->flag & kDataDescriptorFlag)
        end += end + kDescriptorSignatureBytes <= m_stream.length && IsSignature(m_stream.data + end, 7, 8)
                   ? kDescriptorSignatureBytes + kDescriptorBytes
                   : kDescriptorBytes;
    return end < *directory ? *directory - end : 0;
}

std::size_t CMemoryUnzip::BytesUnusedInFirstEntry() const
{
    if (!EntryDataWithin())
        return 0;
    // Method 0 is a stored entry, whose two sizes should agree; the excess is what it holds beyond
    // its content.
    if (m_entry->method == 0)
        return m_entry->compressedSize > m_entry->uncompressedSize
                   ? m_entry->compressedSize - m_entry->uncompressedSize
                   : 0;
    if (m_entry->method != Z_DEFLATED)
        return 0;
    // The deflated stream is inflated once more, its output thrown away, to see where it ends.
    z_stream inflater{};
    // Negative window bits select a raw deflate stream, as zip entries hold it, without zlib's
    // header and trailer.
    if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK)
        return 0;
    inflater.next_in = const_cast<Bytef*>(m_stream.data + m_entry->start);
    inflater.avail_in = static_cast<uInt>(m_entry->compressedSize);
    std::vector<Bytef> scratch(64 * 1024);
    int result = Z_OK;
    // The same scratch buffer is refilled on each pass. The loop ends at the stream's end or on an
    // error, and data that stops short counts as one: inflate answers Z_BUF_ERROR when it can make
    // no progress.
    while (result == Z_OK) {
        inflater.next_out = scratch.data();
        inflater.avail_out = static_cast<uInt>(scratch.size());
        result = inflate(&inflater, Z_NO_FLUSH);
    }
    // If the stream ends after 100 of 120 compressed bytes, avail_in still holds 20. A stream that
    // never reached its end gives 0.
    const std::size_t unused = result == Z_STREAM_END ? inflater.avail_in : 0;
    inflateEnd(&inflater);
    return unused;
}

std::size_t CMemoryUnzip::BytesAfterZip() const
{
    const std::optional<std::size_t> end = EndRecord();
    if (!end)
        return 0;
    const std::size_t after = *end + kEndRecordBytes + LittleEndian(m_stream.data + *end + kCommentLengthAt, 2);
    // A comment length that reaches past the bytes gives 0 too.
    return after < m_stream.length ? m_stream.length - after : 0;
}

} // namespace korvane
