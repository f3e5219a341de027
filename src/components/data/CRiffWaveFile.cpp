/*
 * Reads the sample bytes of a RIFF WAVE file. Open takes a path or a file object, ReadFormat
 * checks the header and keeps the format record, ResetFile finds the sample data, and Read then
 * hands it out piece by piece. The format must be read first, because that step sets m_riffEnd,
 * the limit FindChunk searches up to. m_position is the class's own place in the file, which reads
 * seek to and advance. A refused file leaves the reason in m_error.
 */
#include "components/data/CRiffWaveFile.h"

#include "platform/CountText.h"
#include "platform/DiskFile.h"
#include "platform/NativePath.h"

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

constexpr std::uint64_t kRiffHeaderBytes = 12; // "RIFF", size, form type
constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kPcmBlockBytes = 16;
constexpr std::uint16_t kPcmTag = 1;

std::uint32_t Le32(const std::uint8_t* p)
{
    // Put together byte by byte, so the result does not depend on the machine's byte order. The
    // casts come before the shifts because a top byte of 128 or more would not fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

CRiffWaveFile::~CRiffWaveFile()
{
    Close();
}

// Records the reason and nothing else; Open sees the failure and goes on to Fail, which closes the
// file.
int CRiffWaveFile::Refuse(std::string reason)
{
    m_error = std::move(reason);
    return kFail;
}

int CRiffWaveFile::Fail(std::string reason)
{
    // Called without a reason, it keeps the one Refuse stored.
    if (!reason.empty())
        m_error = std::move(reason);
    Close();
    m_format.reset();
    m_dataSize = 0;
    m_declaredSize = 0;
    m_remaining = 0;
    return kFail;
}

int CRiffWaveFile::Open(const std::string& path, int mode)
{
    m_format.reset();
    m_error.clear();
    if (path.empty())
        return kInvalidArg;
    if (mode != kModeRead)
        return kFail;
    std::unique_ptr<CFile> file;
    try {
        file = std::make_unique<CDiskFile>(ToNativePath(path), CDiskFile::Mode::Read);
    } catch (const CFileException& e) {
        return Fail(e.what());
    }
    return Open(std::move(file), mode);
}

int CRiffWaveFile::Open(std::unique_ptr<CFile> file, int mode)
{
    Close();
    m_error.clear();
    if (!file)
        return kInvalidArg;
    if (mode != kModeRead)
        return kFail;
    m_file = std::move(file);
    try {
        if (ReadFormat() != kOk || ResetFile() != kOk)
            return Fail();
    } catch (const CFileException& e) {
        return Fail(e.what());
    }
    m_dataSize = m_data.size;
    return kOk;
}

bool CRiffWaveFile::ReadExactly(void* buffer, std::size_t count)
{
    m_file->Seek(m_position);
    const std::size_t got = m_file->Read(buffer, count);
    m_position += got;
    return got == count;
}

// The search must begin at a chunk header. A chunk at 12 with 16 bytes has its data at 20 and ends
// at 36, where the next one starts; with 5 bytes it ends at 25 and the next starts at 26. Offsets
// have 64 bits, so adding a 32-bit size cannot wrap.
bool CRiffWaveFile::FindChunk(const char* id, std::uint64_t from, Chunk& found)
{
    const std::string wanted = std::string("\"") + id + "\"";
    std::uint64_t at = from;
    while (at + kChunkHeaderBytes <= m_riffEnd) {
        std::uint8_t header[kChunkHeaderBytes];
        m_position = at;
        if (!ReadExactly(header, sizeof header)) {
            Refuse("the file ends inside a chunk header, before a " + wanted + " chunk");
            return false;
        }
        const std::uint32_t size = Le32(header + 4);
        const std::uint64_t start = at + kChunkHeaderBytes;
        // A match is returned before its end is checked, and the callers differ: ReadFormat
        // refuses a chunk that runs too far, ResetFile shortens it.
        if (std::memcmp(header, id, 4) == 0) {
            found.start = start;
            found.size = size;
            return true;
        }
        const std::uint64_t end = start + size;
        if (end > m_riffEnd) {
            Refuse("the chunk \"" + std::string(reinterpret_cast<const char*>(header), 4) +
                   "\" runs past the end of the file, before a " + wanted + " chunk");
            return false;
        }
        // Chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
        at = end + (size & 1u);
    }
    Refuse("it has no " + wanted + " chunk");
    return false;
}

int CRiffWaveFile::ReadFormat()
{
    m_format.reset();
    if (!m_file)
        return kFail;
    const std::uint64_t length = m_file->GetLength();
    std::uint8_t riff[kRiffHeaderBytes];
    m_position = 0;
    if (!ReadExactly(riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Refuse("it does not begin with a RIFF WAVE header");
    // The stored size leaves out the first 8 bytes: 36 puts the end at 44. In a file of only 40
    // bytes the end is 40.
    m_riffEnd = std::min<std::uint64_t>(kChunkHeaderBytes + Le32(riff + 4), length);

    Chunk fmt;
    if (!FindChunk("fmt ", kRiffHeaderBytes, fmt))
        return kFail;
    if (fmt.size < kPcmBlockBytes)
        return Refuse("its \"fmt \" chunk holds " + CountText(fmt.size, "byte") +
                      ", fewer than the 16 of a format record");
    if (fmt.start + fmt.size > m_riffEnd)
        return Refuse("its \"fmt \" chunk runs past the end of the file");
    std::uint8_t block[kPcmBlockBytes];
    m_position = fmt.start;
    if (!ReadExactly(block, sizeof block))
        return Refuse("the file ends inside its format record");
    WaveFormat format;
    format.formatTag = Le16(block);
    format.channels = Le16(block + 2);
    format.samplesPerSec = Le32(block + 4);
    format.avgBytesPerSec = Le32(block + 8);
    format.blockAlign = Le16(block + 12);
    format.bitsPerSample = Le16(block + 14);
    // Other tags carry an extra size and extra bytes, inside the chunk. A bare 16-byte block has none.
    if (format.formatTag != kPcmTag && fmt.size > kPcmBlockBytes) {
        // m_position now stands just after the 16 bytes. An extra size of 22 needs a chunk of at
        // least 16 + 2 + 22 = 40 bytes.
        std::uint8_t extraSize[2];
        if (fmt.size < kPcmBlockBytes + 2 || !ReadExactly(extraSize, 2))
            return Refuse("its \"fmt \" chunk has no room for the extra size of format tag " +
                          std::to_string(format.formatTag));
        format.extraSize = Le16(extraSize);
        if (kPcmBlockBytes + 2u + format.extraSize > fmt.size)
            return Refuse("its format record's " + std::to_string(format.extraSize) +
                          " extra bytes do not fit in its \"fmt \" chunk");
        format.extra.resize(format.extraSize);
        if (!ReadExactly(format.extra.data(), format.extra.size()))
            return Refuse("the file ends inside its format record's extra bytes");
    }
    // Stored last, so a refused record leaves m_format empty.
    m_format = std::move(format);
    return kOk;
}

// Searches again from the first chunk, so a further call takes reading back to the first sample
// byte. It needs the m_riffEnd that ReadFormat set.
int CRiffWaveFile::ResetFile()
{
    if (!m_file)
        return kFail;
    Chunk data;
    if (!FindChunk("data", kRiffHeaderBytes, data))
        return kFail;
    m_declaredSize = data.size;
    // What the chunk declares beyond the end of the file is not there.
    const std::uint64_t length = m_file->GetLength();
    // The inner min keeps the unsigned subtraction from going below zero. With 1000 bytes declared
    // at 44 in a file of 544, 500 remain, while m_declaredSize still says 1000.
    data.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(data.size, length - std::min(length, data.start)));
    m_data = data;
    m_remaining = data.size;
    m_position = data.start;
    return kOk;
}

int CRiffWaveFile::Read(void* buffer, std::uint32_t count, std::uint32_t* got)
{
    if (!buffer || !got)
        return kInvalidArg;
    *got = 0;
    if (!m_file)
        return kFail;
    // Reaching the end of the samples is no failure: with 300 bytes left, asking for 1000 gives
    // 300 and kOk, and the next call 0 and kOk. Callers must look at got to see the end; kFail
    // with a count in got means the file itself ran short.
    const std::uint32_t wanted = std::min(count, m_remaining);
    try {
        m_file->Seek(m_position);
        const auto read = static_cast<std::uint32_t>(m_file->Read(buffer, wanted));
        m_position += read;
        m_remaining -= read;
        *got = read;
        return read == wanted ? kOk : kFail;
    } catch (const CFileException&) {
        return kFail;
    }
}

void CRiffWaveFile::Close()
{
    // Only the file goes; clearing the format and the sizes is left to Fail.
    m_file.reset();
}

} // namespace korvane
