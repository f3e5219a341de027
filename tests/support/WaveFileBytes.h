#pragma once
// Wave files for tests: RIFF bytes written out by hand chunk by chunk, and files written by libsndfile with the
// samples it reads back as the reference.
#include "support/ArchiveBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

Bytes Le16(std::uint16_t value);
Bytes Le32(std::uint32_t value);
// A chunk: the four-character id, the declared size (the body's size unless given) and the body, padded to an
// even length.
Bytes Chunk(const std::string& id, const Bytes& body);
Bytes ChunkDeclaring(const std::string& id, std::uint32_t declared, const Bytes& body);
// "RIFF", the size of what follows, "WAVE", then the chunks.
Bytes RiffWave(const Bytes& chunks);
// The 16-byte format block.
Bytes FormatBlock(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// 16-bit little-endian samples.
Bytes Samples16(const std::vector<std::int16_t>& samples);
void WriteFile(const std::string& path, const Bytes& bytes);

// A file written by libsndfile: format is a libsndfile major format with a subtype (SF_FORMAT_WAV |
// SF_FORMAT_PCM_16, ...); samples are interleaved, full-scale 32-bit integers (libsndfile scales them to the
// subtype). Strings set before the data give a "LIST" chunk. Raises std::runtime_error when libsndfile fails.
void WriteWithSndfile(const std::string& path, int format, int channels, int rate, const std::vector<int>& samples,
                      bool withStrings = false);
// The samples of the file as libsndfile reads them: 32-bit integers, the file's bits in the top bits.
std::vector<int> ReadWithSndfile(const std::string& path);

} // namespace korvane::test
