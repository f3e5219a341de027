/*
 * Copies a host block into the buffer and rewinds, then lets generated code play it sample by
 * sample. That code embeds the addresses of both members, so the object must not move while the
 * code is in use.
 */
#include "components/stream/HostInputBuffer.h"

#include "components/stream/StreamText.h"

#include <algorithm>
#include <cstring>

namespace korvane {

void HostInputBuffer::SetHostInput(const float* source, int count)
{
    // A negative count becomes 0; a null source leaves the old samples but still rewinds.
    const int copied = std::clamp(count, 0, kCapacity);
    if (source && copied > 0)
        std::memcpy(m_buffer.data(), source, sizeof(float) * static_cast<std::size_t>(copied));
    m_readPosition = 0;
}

std::string HostInputBuffer::ProgramText() const
{
    const std::string position = streamtext::AddressText(&m_readPosition);
    // The mask works because the capacity is a power of two: position 16384 reads entry 0.
    return "mov eax," + position + "; mov eax,[eax]; and eax," + std::to_string(kCapacity - 1) +
           "; shl eax,2; add eax," + streamtext::AddressText(m_buffer.data()) + "; fld [eax]; fstp out0[0];\n"
           "mov eax," + position + "; inc [eax];\n";
}

} // namespace korvane
