#pragma once
// CWaveAccess: the one wave a reader or writer works on, in the fields its generated code reaches by address: the
// sample pointer, the byte size and the last index (as an integer and, 16-byte aligned, as a float in four lanes).
// It fetches, joins and forgets a buffer for every wave reader and writer: while it holds a buffer it is on the
// buffer's reader list, and when the buffer goes away it is told and drops it. Every change happens under the
// engine lock, so generated code never sees a sample pointer with the last index of another wave. A buffer below
// one frame counts as no wave.
#include "model/values/MemBuffer.h"

#include <cstdint>

namespace korvane {

class CWaveAccess : public CMemBufferReader {
public:
    CWaveAccess() = default;
    CWaveAccess(const CWaveAccess&) = delete;
    CWaveAccess& operator=(const CWaveAccess&) = delete;

    // Takes the buffer read in frames of frameFloats floats (1 mono, 2 stereo), or none for null or a buffer below
    // one frame. The buffer held already changes nothing; answers whether the wave changed.
    bool Take(MemBuffer* buffer, int frameFloats);
    // Leaves the buffer's list and clears the fields.
    void Drop() { Take(nullptr, 1); }
    void OnMemReleased(MemBuffer* buffer) override;

    MemBuffer* Get() const { return m_held.Get(); }
    float LastIndex() const { return m_lastIndexLanes[0]; }

    // Read by generated code.
    float* m_pSamples = nullptr;
    std::uint32_t m_size = 0;
    std::int32_t m_lastIndex = 0;
    alignas(16) float m_lastIndexLanes[4] = {};

private:
    void Set(float* samples, std::uint32_t size, std::int32_t lastIndex);

    HeldMemBuffer m_held{this};
};

// The highest frame index of a buffer read in frames of frameFloats floats: -1 for a buffer below one frame.
std::int32_t LastFrameIndex(const MemBuffer& buffer, int frameFloats);

} // namespace korvane
