#pragma once
// The memory buffer passed along Mem connections. It keeps the components that read from it, in the order they
// registered, so that it can tell each of them to let go of it when it goes away.
#include <cstdint>
#include <vector>

namespace korvane {

class CInstCustom;
class MemBuffer;

// What a component that reads memory buffers offers the buffer it reads: dropping every pointer it holds to it.
// Which of the three operations a buffer calls depends on the reader's type id (see DetachDataReaders).
class CMemBufferReader {
public:
    virtual ~CMemBufferReader() = default;
    virtual void ForgetWave(MemBuffer* buffer);
    virtual void OnMemReleased(MemBuffer* buffer);
    virtual void DetachData(MemBuffer* buffer);
};

class MemBuffer {
public:
    void AddReader(CInstCustom* reader);
    const std::vector<CInstCustom*>& GetReaders() const { return m_readers; }

    // Called by the buffer's owner when the buffer goes away: every reader with a type record is told by the
    // operation its type id calls for (Wave Read 342 and 349, Wave Array Mono Read 363: ForgetWave; Mem to
    // MemArray 362: OnMemReleased; Wave Table Read 608: DetachData); readers of other types are skipped. The
    // list is emptied afterwards.
    void DetachDataReaders();

private:
    std::vector<CInstCustom*> m_readers;
};

} // namespace korvane
