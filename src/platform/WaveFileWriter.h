#pragma once
// Writes audio to a RIFF WAVE file of 32-bit float samples (format 3), the channels interleaved.
#include "platform/File.h"

#include <cstdint>
#include <vector>

namespace korvane {

// A float WAV written as its sound is made: the header for a frame count given beforehand, then the frames as they
// come, so that no more than a block of them is ever held. Writes raise CFileException when the file cannot take them.
class CFloatWaveStream {
public:
    // The most frames a WAV file of this many channels holds: its sizes are 32-bit counts of bytes.
    static std::uint64_t LargestFrameCount(int channels);

    // Writes the header; frames is at most LargestFrameCount(channels).
    CFloatWaveStream(CFile& file, int channels, std::uint32_t frames, int sampleRate);
    // Writes the first count frames of the channels (one vector per channel).
    void Write(const std::vector<std::vector<float>>& channels, std::size_t count);

private:
    CFile& m_file;
    std::vector<std::uint8_t> m_bytes;
};

// The bytes of the WAV file of the channels, each of the same number of frames.
std::vector<std::uint8_t> FloatWaveBytes(const std::vector<std::vector<float>>& channels, int sampleRate);

} // namespace korvane
