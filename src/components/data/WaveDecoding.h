#pragma once
// Decoding the data of a wave file into float samples, as the wave components load it: by bits per sample (16 or
// 24; the format tag is not examined), keeping the file's layout, mixing stereo frames into mono or doubling mono
// samples into stereo frames.
#include "components/data/WaveBlock.h"

#include <cstdint>

namespace korvane {

class CRiffWaveFile;

namespace wavedata {

// The 32-bit float nearest 1/32767: the scale of a 16-bit sample.
constexpr float kScale16 = 3.0518509e-05f;
// The 32-bit float nearest 1/65534: the scale of the sum of two 16-bit samples.
constexpr float kScaleSum16 = 1.5259255e-05f;
// 2^-31: the scale of a 24-bit sample placed in the upper three bytes of a 32-bit integer.
constexpr float kScale24 = 1.0f / 2147483648.0f;

// What Wave File shows on its status output.
enum Status { kEmpty = 0, kLoading = 1, kLoaded = 2, kBadFile = 3, kBadFormat = 4 };

// How the samples are laid out in the block.
enum class Layout { AsFile, MixToMono, DoubleToStereo };

inline float Sample16(const std::uint8_t* p)
{
    return static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8)) * kScale16;
}

inline float Sample24(const std::uint8_t* p)
{
    const auto placed = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                  static_cast<std::uint32_t>(p[1]) << 16 |
                                                  static_cast<std::uint32_t>(p[2]) << 24);
    return static_cast<float>(placed) * kScale24;
}

// Reads the whole data of an open reader (from its start) into a new wave block whose buffer carries the channel
// count. Answers kLoaded, kBadFormat for bits other than 16 and 24, or kBadFile when the data cannot be read or the
// memory is not there. Trailing bytes that make no whole sample (or frame, when mixing) are left out.
Status Decode(CRiffWaveFile& reader, Layout layout, int channels, WaveBlock& wave);

} // namespace wavedata
} // namespace korvane
