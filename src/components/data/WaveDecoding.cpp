/*
 * Turns wave file data into floats piece by piece. Decode takes the bytes read and the floats
 * written per unit from the layout, sizes the block from them, then converts until the whole units
 * are used up. The caller's wave is replaced only at the end, so a failure leaves it as it was.
 */
#include "components/data/WaveDecoding.h"

#include "components/data/CRiffWaveFile.h"

#include <algorithm>
#include <vector>

namespace korvane::wavedata {

namespace {

// A multiple of every unit read: 2, 3, 4 and 6 bytes.
constexpr std::uint32_t kPieceBytes = 6 * 8192;

} // namespace

Status Decode(CRiffWaveFile& reader, Layout layout, int channels, WaveBlock& wave)
{
    const WaveFormat* format = reader.GetFormat();
    if (!format)
        return kBadFile;
    const int bits = format->bitsPerSample;
    if (bits != 16 && bits != 24)
        return kBadFormat;
    const std::uint32_t sampleBytes = bits / 8;
    const std::uint32_t unitBytes = layout == Layout::MixToMono ? 2 * sampleBytes : sampleBytes;
    const std::uint32_t perUnit = layout == Layout::DoubleToStereo ? 2 : 1;
    // The division drops an incomplete unit: 1003 bytes of 16-bit stereo mixed to mono give 250
    // units, so 1000 bytes are read.
    const std::uint32_t units = reader.GetSize() / unitBytes;
    WaveBlock decoded = WaveBlock::Make(static_cast<std::size_t>(units) * perUnit, channels);
    if (!decoded || reader.ResetFile() != CRiffWaveFile::kOk)
        return kBadFile;

    float* out = decoded.Floats();
    std::vector<std::uint8_t> piece(kPieceBytes);
    std::uint32_t left = units * unitBytes;
    while (left > 0) {
        std::uint32_t got = 0;
        // A read that brings no bytes counts as a failure; otherwise the loop would never end.
        if (reader.Read(piece.data(), std::min(left, kPieceBytes), &got) != CRiffWaveFile::kOk || got == 0)
            return kBadFile;
        left -= got;
        for (std::uint32_t at = 0; at + unitBytes <= got; at += unitBytes) {
            const std::uint8_t* p = piece.data() + at;
            const float first = bits == 16 ? Sample16(p) : Sample24(p);
            switch (layout) {
            case Layout::AsFile:
                *out++ = first;
                break;
            case Layout::DoubleToStereo:
                *out++ = first;
                *out++ = first;
                break;
            case Layout::MixToMono:
                // The two 16-bit values are added as integers and scaled once: 32767 + 32767 =
                // 65534 comes out as about 1.
                if (bits == 16)
                    *out++ = static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8) +
                                                static_cast<std::int16_t>(p[2] | p[3] << 8)) * kScaleSum16;
                else
                    *out++ = (first + Sample24(p + 3)) * 0.5f;
                break;
            }
        }
    }
    wave = std::move(decoded);
    return kLoaded;
}

} // namespace korvane::wavedata
