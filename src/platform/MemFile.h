#pragma once
// A growable file in memory. Its buffer grows in whole steps of the growth size, as the callers choose it.
#include "platform/File.h"

#include <vector>

namespace korvane {

class CMemFile : public CFile {
public:
    static constexpr std::size_t kDefaultGrowBytes = 1024;

    explicit CMemFile(std::size_t growBytes = kDefaultGrowBytes);
    // A memory file holding a copy of the given bytes, positioned at the start.
    CMemFile(const void* data, std::size_t length, std::size_t growBytes = kDefaultGrowBytes);

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t GetPosition() const override { return m_position; }
    std::uint64_t GetLength() const override { return m_length; }
    void Seek(std::uint64_t offset) override;

    void SetLength(std::size_t length);
    void SetGrowBytes(std::size_t growBytes);
    std::size_t GetGrowBytes() const { return m_growBytes; }
    // Bytes reserved so far: always a whole number of growth steps (or the size of attached bytes).
    std::size_t GetCapacity() const { return m_buffer.size(); }

    const std::uint8_t* Data() const { return m_buffer.data(); }
    // Hands the content over to the caller and leaves the file empty.
    std::vector<std::uint8_t> Detach();
    // Replaces the content by the given bytes, positioned at the start.
    void Attach(std::vector<std::uint8_t> bytes);
    std::vector<std::uint8_t> Bytes() const;

private:
    void Reserve(std::size_t length);

    std::vector<std::uint8_t> m_buffer;
    std::size_t m_length = 0;
    std::size_t m_position = 0;
    std::size_t m_growBytes;
};

} // namespace korvane
