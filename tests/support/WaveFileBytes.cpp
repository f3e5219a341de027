/*
 * Makes wave files in two ways: as bytes, built up from little-endian numbers through chunks to
 * the RIFF frame, and through libsndfile, which can also read a file back. The byte builders
 * return plain vectors, so a test can join or alter them before WriteFile stores the result. The
 * libsndfile helpers throw when a file does not open.
 */
#include "support/WaveFileBytes.h"

#include "platform/DiskFile.h"

#include <sndfile.h>

#include <stdexcept>

namespace korvane::test {

Bytes Le16(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes Le32(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes ChunkDeclaring(const std::string& id, std::uint32_t declared, const Bytes& body)
{
    Bytes chunk(id.begin(), id.end());
    const Bytes size = Le32(declared);
    chunk.insert(chunk.end(), size.begin(), size.end());
    chunk.insert(chunk.end(), body.begin(), body.end());
    // Padding follows the real body, not the declared size, and is not counted in it: through
    // Chunk, a 3-byte body declares 3 and takes 4 + 4 + 3 + 1 = 12 bytes.
    if (body.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

Bytes Chunk(const std::string& id, const Bytes& body)
{
    return ChunkDeclaring(id, static_cast<std::uint32_t>(body.size()), body);
}

Bytes RiffWave(const Bytes& chunks)
{
    // The extra 4 counts the "WAVE" id: 60 bytes of chunks declare 64, in a file of 72.
    return Concat({{'R', 'I', 'F', 'F'}, Le32(static_cast<std::uint32_t>(chunks.size() + 4)), {'W', 'A', 'V', 'E'},
                   chunks});
}

Bytes FormatBlock(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    // Bytes per frame: 2 channels of 16 bits give 4, and at a rate of 44100 that makes 176400
    // bytes per second.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    return Concat({Le16(tag), Le16(channels), Le32(rate), Le32(rate * align), Le16(align), Le16(bits)});
}

Bytes Samples16(const std::vector<std::int16_t>& samples)
{
    Bytes bytes;
    for (std::int16_t sample : samples) {
        // The cast keeps the two's complement bits, so -2 is stored as FE FF.
        const Bytes two = Le16(static_cast<std::uint16_t>(sample));
        bytes.insert(bytes.end(), two.begin(), two.end());
    }
    return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    CDiskFile::WriteAll(path, bytes);
}

void WriteWithSndfile(const std::string& path, int format, int channels, int rate, const std::vector<int>& samples,
                      bool withStrings)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error(std::string("libsndfile cannot write ") + path + ": " + sf_strerror(nullptr));
    if (withStrings)
        sf_set_string(file, SF_STR_TITLE, "Korvane test");
    // Whole frames only: 5 samples in 2 channels give 2 frames, and the last sample is not
    // written.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const sf_count_t written = sf_writef_int(file, samples.data(), frames);
    // Closing comes before the check so that the handle is also released when this throws.
    sf_close(file);
    if (written != frames)
        throw std::runtime_error("libsndfile wrote fewer frames to " + path);
}

std::vector<int> ReadWithSndfile(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("libsndfile cannot read " + path);
    std::vector<int> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    sf_readf_int(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

} // namespace korvane::test
