/*
 * Makes a zeroed float block with its buffer, and keeps the order in which the buffer goes before
 * the floats it points into.
 */
#include "components/data/WaveBlock.h"

#include <limits>
#include <new>

namespace korvane {

WaveBlock WaveBlock::Make(std::size_t count, int channels)
{
    WaveBlock wave;
    // Beyond this count the byte size would overflow the buffer's 32-bit size.
    if (count > std::numeric_limits<std::uint32_t>::max() / sizeof(float))
        return wave;
    // At least one float is allocated, so a count of 0 still gives a wave block that tests true.
    wave.block.reset(new (std::nothrow) float[count == 0 ? 1 : count]());
    if (!wave.block)
        return wave;
    wave.record = std::make_unique<MemBuffer>(wave.block.get(), static_cast<std::uint32_t>(count * sizeof(float)),
                                              channels);
    return wave;
}

WaveBlock& WaveBlock::operator=(WaveBlock&& other) noexcept
{
    if (this != &other) {
        Release();
        record = std::move(other.record);
        block = std::move(other.block);
    }
    return *this;
}

void WaveBlock::Release()
{
    record.reset();
    block.reset();
}

} // namespace korvane
