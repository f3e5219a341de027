/*
 * Keeps a file's content in a vector whose size is the capacity, with m_length marking how much of
 * it is content and m_position where the next read or write starts. Write and SetLength call
 * Reserve before they touch the bytes. Both zero the stretch between the old length and the new
 * data or end, because bytes past m_length can be left over from longer content.
 */
#include "platform/MemFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace korvane {

CMemFile::CMemFile(std::size_t growBytes) : m_growBytes(growBytes ? growBytes : kDefaultGrowBytes) {}

CMemFile::CMemFile(const void* data, std::size_t length, std::size_t growBytes) : CMemFile(growBytes)
{
    Write(data, length);
    m_position = 0;
}

void CMemFile::SetGrowBytes(std::size_t growBytes)
{
    m_growBytes = growBytes ? growBytes : kDefaultGrowBytes;
}

void CMemFile::Reserve(std::size_t length)
{
    if (length <= m_buffer.size())
        return;
    // Rounds up to whole steps: with 1024 bytes a step, a length of 1025 gives 2 steps and a
    // buffer of 2048.
    const std::size_t steps = (length + m_growBytes - 1) / m_growBytes;
    if (steps > std::numeric_limits<std::size_t>::max() / m_growBytes)
        throw CFileException("CMemFile: out of memory");
    m_buffer.resize(steps * m_growBytes);
}

std::size_t CMemFile::Read(void* buffer, std::size_t count)
{
    // Seek may leave the position past the end; this test also keeps the subtraction below from
    // wrapping.
    if (m_position >= m_length)
        return 0;
    const std::size_t n = std::min(count, m_length - m_position);
    std::memcpy(buffer, m_buffer.data() + m_position, n);
    m_position += n;
    return n;
}

void CMemFile::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return;
    if (count > std::numeric_limits<std::size_t>::max() - m_position)
        throw CFileException("CMemFile: out of memory");
    const std::size_t end = m_position + count;
    Reserve(end);
    // After a Seek to 10 in a file of 4 bytes, bytes 4 to 9 are zeroed here.
    if (m_position > m_length)
        std::memset(m_buffer.data() + m_length, 0, m_position - m_length);
    std::memcpy(m_buffer.data() + m_position, buffer, count);
    m_position = end;
    m_length = std::max(m_length, end);
}

void CMemFile::Seek(std::uint64_t offset)
{
    if (offset > std::numeric_limits<std::size_t>::max())
        throw CFileException("CMemFile: seek beyond the address space");
    m_position = static_cast<std::size_t>(offset);
}

void CMemFile::SetLength(std::size_t length)
{
    Reserve(length);
    if (length > m_length)
        std::memset(m_buffer.data() + m_length, 0, length - m_length);
    m_length = length;
    m_position = std::min(m_position, m_length);
}

std::vector<std::uint8_t> CMemFile::Detach()
{
    std::vector<std::uint8_t> bytes = std::move(m_buffer);
    // Drops the spare capacity, so the caller gets m_length bytes.
    bytes.resize(m_length);
    m_buffer.clear();
    m_length = m_position = 0;
    return bytes;
}

void CMemFile::Attach(std::vector<std::uint8_t> bytes)
{
    m_length = bytes.size();
    m_buffer = std::move(bytes);
    m_position = 0;
}

std::vector<std::uint8_t> CMemFile::Bytes() const
{
    return {m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_length)};
}

} // namespace korvane
