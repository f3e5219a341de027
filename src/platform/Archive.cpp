/*
 * Turns numbers and texts into bytes and back on top of a CFile that it uses but does not close.
 * The typed operators go through WriteLE and ReadLE, and these through Write and Read, where the
 * direction and short reads are checked. A reader must therefore ask for the same types in the
 * same order as the writer stored them.
 */
#include "platform/Archive.h"

#include <bit>
#include <vector>

namespace korvane {

CArchive::CArchive(CFile* file, Mode mode) : m_file(file), m_mode(mode) {}

void CArchive::Flush()
{
    if (IsStoring())
        m_file->Flush();
}

void CArchive::Close()
{
    Flush();
}

void CArchive::Read(void* buffer, std::size_t count)
{
    if (IsStoring())
        throw CArchiveException(CArchiveException::writeOnly, "archive: read from an archive that is storing");
    // A count of zero still has its direction checked but does not touch the file, so an empty
    // text can be read at the very end.
    if (count == 0)
        return;
    if (m_file->Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile, "archive: unexpected end of file");
}

void CArchive::Write(const void* buffer, std::size_t count)
{
    if (IsLoading())
        throw CArchiveException(CArchiveException::readOnly, "archive: write to an archive that is loading");
    m_file->Write(buffer, count);
}

CArchive& CArchive::WriteLE(std::uint64_t value, int bytes)
{
    std::uint8_t b[8];
    // Takes the low byte first, whatever the machine's byte order: 0x1234 in 2 bytes is stored as
    // 34 12. The buffer limits bytes to 8.
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Write(b, static_cast<std::size_t>(bytes));
    return *this;
}

std::uint64_t CArchive::ReadLE(int bytes)
{
    std::uint8_t b[8];
    Read(b, static_cast<std::size_t>(bytes));
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    return value;
}

CArchive& CArchive::operator<<(float v)
{
    return WriteLE(std::bit_cast<std::uint32_t>(v), 4);
}

CArchive& CArchive::operator<<(double v)
{
    return WriteLE(std::bit_cast<std::uint64_t>(v), 8);
}

CArchive& CArchive::operator>>(float& v)
{
    v = std::bit_cast<float>(static_cast<std::uint32_t>(ReadLE(4)));
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    v = std::bit_cast<double>(ReadLE(8));
    return *this;
}

float CArchive::ReadFloat()
{
    float v;
    *this >> v;
    return v;
}

CArchive& CArchive::operator<<(const std::string& text)
{
    const std::size_t n = text.size();
    // The value 0xFF is the marker for a longer form, so one byte holds lengths up to 254. A
    // length of 300 is stored as FF 2C 01. Lengths from 0xFFFE up take the seven-byte form,
    // because the reader treats 0xFFFE and 0xFFFF as markers.
    if (n < 0xFF) {
        WriteLE(n, 1);
    } else if (n < 0xFFFE) {
        WriteLE(0xFF, 1);
        WriteLE(n, 2);
    } else {
        WriteLE(0xFF, 1);
        WriteLE(0xFFFF, 2);
        WriteLE(n, 4);
    }
    Write(text.data(), n);
    return *this;
}

CArchive& CArchive::operator>>(std::string& text)
{
    std::uint32_t n = static_cast<std::uint32_t>(ReadLE(1));
    if (n == 0xFF) {
        n = static_cast<std::uint32_t>(ReadLE(2));
        if (n == 0xFFFE)
            ThrowFormatError("archive: unsupported string form");
        if (n == 0xFFFF)
            n = static_cast<std::uint32_t>(ReadLE(4));
    }
    // A length beyond the file's end is a truncated or damaged stream: fail before allocating for it.
    if (n > m_file->Remaining())
        throw CArchiveException(CArchiveException::endOfFile, "archive: unexpected end of file");
    std::string result(n, '\0');
    Read(result.data(), n);
    // Assigned last, so the caller's text keeps its old value when a read throws.
    text = std::move(result);
    return *this;
}

std::string CArchive::ReadString()
{
    std::string text;
    *this >> text;
    return text;
}

void CArchive::ThrowFormatError(const std::string& what)
{
    throw CArchiveException(CArchiveException::badFormat, what);
}

} // namespace korvane
