/*
 * Take and OnMemReleased both end in Set, which rewrites pointer, size and last index together.
 */
#include "components/stream/WaveAccess.h"

#include "runtime/EngineLock.h"

namespace korvane {

// Partial frames are dropped: 1004 bytes read as stereo give 125 whole frames, so the answer is
// 124.
std::int32_t LastFrameIndex(const MemBuffer& buffer, int frameFloats)
{
    return static_cast<std::int32_t>(buffer.GetSize() / (4u * static_cast<std::uint32_t>(frameFloats))) - 1;
}

void CWaveAccess::Set(float* samples, std::uint32_t size, std::int32_t lastIndex)
{
    m_pSamples = samples;
    m_size = size;
    m_lastIndex = lastIndex;
    for (float& lane : m_lastIndexLanes)
        lane = static_cast<float>(lastIndex);
}

bool CWaveAccess::Take(MemBuffer* buffer, int frameFloats)
{
    if (buffer && (!buffer->GetData() || LastFrameIndex(*buffer, frameFloats) < 0))
        buffer = nullptr;
    CEngineLock lock;
    if (buffer == m_held.Get())
        return false;
    m_held.Hold(buffer);
    if (buffer)
        Set(buffer->GetFloats(), buffer->GetSize(), LastFrameIndex(*buffer, frameFloats));
    else
        Set(nullptr, 0, 0);
    return true;
}

void CWaveAccess::OnMemReleased(MemBuffer* buffer)
{
    if (buffer != m_held.Get())
        return;
    CEngineLock lock;
    // The buffer itself is announcing its release, so it is forgotten here and not replaced
    // through Hold.
    m_held.Forget();
    Set(nullptr, 0, 0);
}

} // namespace korvane
