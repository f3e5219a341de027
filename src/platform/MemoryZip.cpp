#include "platform/MemoryZip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>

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
    if (offset > s->length || base > s->length - offset)
        return -1;
    s->position = base + offset;
    return 0;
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
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok || stream.position > maxBytes)
        return std::nullopt;
    stream.bytes.resize(stream.position);
    return std::move(stream.bytes);
}

CMemoryUnzip::CMemoryUnzip(const std::uint8_t* data, std::size_t length) : m_stream{data, length, 0}
{
    zlib_filefunc_def functions{OpenRead, ReadBytes, WriteToRead, TellRead, SeekRead, CloseStream, NoError, &m_stream};
    m_zip = unzOpen2("", &functions);
}

CMemoryUnzip::~CMemoryUnzip()
{
    if (m_zip) {
        if (m_entryOpen)
            unzCloseCurrentFile(m_zip);
        unzClose(m_zip);
    }
}

bool CMemoryUnzip::OpenFirstEntry()
{
    if (!m_zip || unzGoToFirstFile(m_zip) != UNZ_OK)
        return false;
    unz_file_info info{};
    if (unzGetCurrentFileInfo(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    m_declaredSize = static_cast<std::uint32_t>(info.uncompressed_size);
    m_entryOpen = unzOpenCurrentFile(m_zip) == UNZ_OK;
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
    m_entryOpen = false;
    return unzCloseCurrentFile(m_zip) == UNZ_OK;
}

std::size_t CMemoryUnzip::BytesAfterZip() const
{
    // The end record: its signature, then 16 bytes, then the comment's length (two bytes) and the comment.
    constexpr std::size_t kEndRecordBytes = 22;
    constexpr std::size_t kLongestComment = 0xFFFF;
    const std::uint8_t* data = m_stream.data;
    const std::size_t length = m_stream.length;
    if (length < kEndRecordBytes)
        return 0;
    const std::size_t last = length - kEndRecordBytes;
    const std::size_t lowest = last > kLongestComment ? last - kLongestComment : 0;
    for (std::size_t at = last + 1; at-- > lowest;) {
        if (data[at] != 'P' || data[at + 1] != 'K' || data[at + 2] != 5 || data[at + 3] != 6)
            continue;
        const std::size_t end = at + kEndRecordBytes + (data[at + 20] | static_cast<std::size_t>(data[at + 21]) << 8);
        return end < length ? length - end : 0;
    }
    return 0;
}

} // namespace korvane
