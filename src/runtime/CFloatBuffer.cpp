/*
 * Replaces or drops a float array, with the stored count kept equal to its length.
 */
#include "runtime/CFloatBuffer.h"

namespace korvane {

void CFloatBuffer::SetSize(int count)
{
    if (count < 1)
        count = 1;
    // make_unique value-initialises the array, so it starts at 0.0 throughout.
    m_data = std::make_unique<float[]>(static_cast<std::size_t>(count));
    m_count = count;
}

void CFloatBuffer::Free()
{
    m_data.reset();
    m_count = 0;
}

} // namespace korvane
