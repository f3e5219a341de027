#include "platform/WaveFileWriter.h"

#include "platform/Archive.h"
#include "platform/DiskFile.h"
#include "platform/MemFile.h"

#include <cstdint>

namespace korvane {

namespace {
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kBitsPerSample = 32;
// The format chunk of a non-PCM format carries a zero extension size; a "fact" chunk gives the frame count.
constexpr std::uint32_t kFormatChunkSize = 18;
constexpr std::uint32_t kFactChunkSize = 4;
} // namespace

std::vector<std::uint8_t> FloatWaveBytes(const std::vector<std::vector<float>>& channels, int sampleRate)
{
    const auto channelCount = static_cast<std::uint16_t>(channels.size());
    const std::uint32_t frames = channels.empty() ? 0 : static_cast<std::uint32_t>(channels[0].size());
    const std::uint32_t blockAlign = channelCount * (kBitsPerSample / 8);
    const std::uint32_t dataBytes = frames * blockAlign;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.Write("RIFF", 4);
    ar << static_cast<std::uint32_t>(4 + (8 + kFormatChunkSize) + (8 + kFactChunkSize) + (8 + dataBytes));
    ar.Write("WAVE", 4);
    ar.Write("fmt ", 4);
    ar << kFormatChunkSize << kFormatFloat << channelCount << static_cast<std::uint32_t>(sampleRate)
       << static_cast<std::uint32_t>(sampleRate) * blockAlign << static_cast<std::uint16_t>(blockAlign)
       << kBitsPerSample << std::uint16_t{0};
    ar.Write("fact", 4);
    ar << kFactChunkSize << frames;
    ar.Write("data", 4);
    ar << dataBytes;
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (const std::vector<float>& channel : channels)
            ar << channel[i];
    }
    ar.Close();
    return file.Bytes();
}

void WriteFloatWaveFile(const std::string& path, const std::vector<std::vector<float>>& channels, int sampleRate)
{
    CDiskFile::WriteAll(path, FloatWaveBytes(channels, sampleRate));
}

} // namespace korvane
