#pragma once
// The host-audio side of a VST input: the samples of the current host block piece, copied in before the piece runs,
// and the read position that the generated code advances by one each sample. The code reaches both by address.
#include <array>
#include <cstdint>
#include <string>

namespace korvane {

class HostInputBuffer {
public:
    static constexpr int kCapacity = 16384;

    // Copies min(count, capacity) samples to the start of the buffer and rewinds the read position.
    void SetHostInput(const float* source, int count);

    // Lane 0 of out0 := buffer[read position modulo the capacity]; the read position advances by one. The read
    // mask covers the whole buffer, so every sample a piece copies in is played.
    std::string ProgramText() const;

    std::int32_t GetReadPosition() const { return m_readPosition; }
    const float* GetBuffer() const { return m_buffer.data(); }

private:
    std::array<float, kCapacity> m_buffer{};
    std::int32_t m_readPosition = 0;
};

} // namespace korvane
