/*
 * Writes the whole header first, with every size worked out from the promised frame count, and
 * then appends samples block by block. Nothing goes back to correct the header, so the counts
 * passed to Write must add up to the frames given to the constructor. FloatWaveBytes runs the same
 * two steps against a file in memory.
 */
#include "platform/WaveFileWriter.h"

#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <bit>
#include <cstdint>

namespace korvane {

namespace {
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kBitsPerSample = 32;
constexpr std::uint32_t kBytesPerSample = kBitsPerSample / 8;
// The format chunk of a non-PCM format carries a zero extension size; a "fact" chunk gives the frame count.
constexpr std::uint32_t kFormatChunkSize = 18;
constexpr std::uint32_t kFactChunkSize = 4;
// The RIFF size counts everything after itself: "WAVE" and the three chunks with their headers.
constexpr std::uint32_t kRiffSizeBeforeData = 4 + (8 + kFormatChunkSize) + (8 + kFactChunkSize) + 8;
} // namespace

std::uint64_t CFloatWaveStream::LargestFrameCount(int channels)
{
    // The header part of the RIFF size is 4 + 26 + 12 + 8 = 50, so stereo allows (4294967295 - 50)
    // / 8 = 536870905 frames. channels divides here and must be at least 1.
    return (std::uint64_t{0xFFFFFFFF} - kRiffSizeBeforeData) / (static_cast<std::uint64_t>(channels) * kBytesPerSample);
}

CFloatWaveStream::CFloatWaveStream(CFile& file, int channels, std::uint32_t frames, int sampleRate) : m_file(file)
{
    const auto channelCount = static_cast<std::uint16_t>(channels);
    const std::uint32_t blockAlign = channelCount * kBytesPerSample;
    // Fits 32 bits only while frames keeps to LargestFrameCount; beyond that the product wraps.
    const std::uint32_t dataBytes = frames * blockAlign;
    CArchive ar(&m_file, CArchive::store);
    ar.Write("RIFF", 4);
    ar << static_cast<std::uint32_t>(kRiffSizeBeforeData + dataBytes);
    ar.Write("WAVE", 4);
    ar.Write("fmt ", 4);
    // After the size come 2 + 2 + 4 + 4 + 2 + 2 + 2 = 18 bytes, the widths following from the
    // values' types. Stereo at 44100 Hz gives 352800 bytes a second and blocks of 8.
    ar << kFormatChunkSize << kFormatFloat << channelCount << static_cast<std::uint32_t>(sampleRate)
       << static_cast<std::uint32_t>(sampleRate) * blockAlign << static_cast<std::uint16_t>(blockAlign)
       << kBitsPerSample << std::uint16_t{0};
    ar.Write("fact", 4);
    ar << kFactChunkSize << frames;
    ar.Write("data", 4);
    ar << dataBytes;
    // The archive is done with the file before Write sends samples to it directly.
    ar.Close();
}

void CFloatWaveStream::Write(const std::vector<std::vector<float>>& channels, std::size_t count)
{
    // Little-endian samples, interleaved, gathered into one write.
    m_bytes.resize(count * channels.size() * kBytesPerSample);
    std::uint8_t* out = m_bytes.data();
    for (std::size_t i = 0; i < count; ++i) {
        for (const std::vector<float>& channel : channels) {
            // Shifting the bit pattern fixes the byte order on any machine: 1.0f is 0x3F800000 and
            // goes out as 00 00 80 3F. Each channel must hold at least count samples.
            const auto bits = std::bit_cast<std::uint32_t>(channel[i]);
            for (unsigned shift = 0; shift < kBitsPerSample; shift += 8)
                *out++ = static_cast<std::uint8_t>(bits >> shift);
        }
    }
    if (!m_bytes.empty())
        m_file.Write(m_bytes.data(), m_bytes.size());
}

std::vector<std::uint8_t> FloatWaveBytes(const std::vector<std::vector<float>>& channels, int sampleRate)
{
    // The first channel sets the length for all, and Write indexes the others by it.
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    CMemFile file;
    CFloatWaveStream wave(file, static_cast<int>(channels.size()), static_cast<std::uint32_t>(frames), sampleRate);
    wave.Write(channels, frames);
    return file.Bytes();
}

} // namespace korvane
