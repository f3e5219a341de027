#pragma once
// WaveBlock: a block of float samples together with the memory buffer that hands it to readers. The buffer is
// released first, telling its readers, then the block is freed; moving a wave block moves both.
#include "model/values/MemBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvane {

struct WaveBlock {
    // A block of count zeroed floats and a buffer over it with the channel count; empty when the memory is not
    // there or the count exceeds what a buffer can describe.
    static WaveBlock Make(std::size_t count, int channels);

    WaveBlock() = default;
    WaveBlock(WaveBlock&&) noexcept = default;
    // The wave held before is released first (its readers told), then this one takes the other's.
    WaveBlock& operator=(WaveBlock&& other) noexcept;
    ~WaveBlock() { Release(); }

    explicit operator bool() const { return record != nullptr; }
    float* Floats() const { return block.get(); }
    // The float count.
    std::size_t Count() const { return record ? record->GetSize() / sizeof(float) : 0; }
    // Readers are told, then the memory goes.
    void Release();
    // Readers are told the buffer goes and drop it; block and buffer stay until Release.
    void DetachReaders() const
    {
        if (record)
            record->DetachDataReaders();
    }

    // Declared before the record: the record is destroyed first.
    std::unique_ptr<float[]> block;
    std::unique_ptr<MemBuffer> record;
};

} // namespace korvane
