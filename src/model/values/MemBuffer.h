#pragma once
// The memory buffer passed along Mem connections: a block of bytes (floats for waves, raw bytes for created
// memory), its size, the channel count of interleaved wave samples (0 for blocks without a channel layout) and the
// components that read from it beyond a single pull. The buffer does not own its block; the component that made
// the buffer owns both and deletes the buffer before it frees the block. Deleting a buffer tells its readers first.
#include <cstdint>
#include <vector>

namespace korvane {

class MemBuffer;

// A component that keeps a buffer beyond a pull joins the buffer's reader list; when the buffer goes away it is
// told through this one operation and drops every pointer it holds to it.
class CMemBufferReader {
public:
    virtual ~CMemBufferReader() = default;
    // The buffer has already taken the reader off its list.
    virtual void OnMemReleased(MemBuffer* buffer) = 0;
};

class MemBuffer {
public:
    MemBuffer() = default;
    MemBuffer(void* data, std::uint32_t size, int channels) : m_pData(data), m_size(size), m_channels(channels) {}
    ~MemBuffer() { DetachDataReaders(); }
    MemBuffer(const MemBuffer&) = delete;
    MemBuffer& operator=(const MemBuffer&) = delete;

    void* GetData() const { return m_pData; }
    float* GetFloats() const { return static_cast<float*>(m_pData); }
    std::uint32_t GetSize() const { return m_size; }
    int GetChannels() const { return m_channels; }

    // A reader joins once, however often it asks.
    void AddReader(CMemBufferReader* reader);
    void RemoveReader(CMemBufferReader* reader);
    const std::vector<CMemBufferReader*>& GetReaders() const { return m_readers; }

    // Empties the reader list, then tells every reader that was on it, in the order they joined.
    void DetachDataReaders();

private:
    void* m_pData = nullptr;
    std::uint32_t m_size = 0;
    int m_channels = 0;
    std::vector<CMemBufferReader*> m_readers;
};

// One buffer that a reader keeps: the reader is on the buffer's list exactly while the buffer is held.
class HeldMemBuffer {
public:
    explicit HeldMemBuffer(CMemBufferReader* reader) : m_pReader(reader) {}
    ~HeldMemBuffer() { Drop(); }
    HeldMemBuffer(const HeldMemBuffer&) = delete;
    HeldMemBuffer& operator=(const HeldMemBuffer&) = delete;

    MemBuffer* Get() const { return m_pBuffer; }
    // Drops the buffer held before and joins the new one's list (null holds nothing).
    void Hold(MemBuffer* buffer);
    // Leaves the held buffer's list and forgets it.
    void Drop();
    // Forgets the buffer when it told the reader it goes away (it has already taken the reader off its list).
    void Forget() { m_pBuffer = nullptr; }

private:
    CMemBufferReader* m_pReader;
    MemBuffer* m_pBuffer = nullptr;
};

} // namespace korvane
