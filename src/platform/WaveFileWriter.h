#pragma once
// Writes audio to a RIFF WAVE file of 32-bit float samples (format 3), the channels interleaved.
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// Every channel holds the same number of frames. Raises CFileException when the file cannot be written.
void WriteFloatWaveFile(const std::string& path, const std::vector<std::vector<float>>& channels, int sampleRate);

// The file's bytes, as WriteFloatWaveFile writes them.
std::vector<std::uint8_t> FloatWaveBytes(const std::vector<std::vector<float>>& channels, int sampleRate);

} // namespace korvane
