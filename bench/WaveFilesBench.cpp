// Wave data: the Wave Table build (one forward and 256 inverse 256-point transforms) and decoding a 60-second
// stereo 24-bit wave file written to a temporary folder, as Wave File loads it.
#include "components/data/CRiffWaveFile.h"
#include "components/data/WaveDecoding.h"
#include "components/stream/WaveTables.h"
#include "platform/DiskFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <vector>

using namespace korvane;

namespace {

void BM_WaveTableBuild(benchmark::State& state)
{
    std::vector<float> points(256);
    // The squared index makes the sine rise in frequency along the points, so the forward
    // transform sees a spread of harmonics instead of a single one.
    for (int i = 0; i < 256; ++i)
        points[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(0.1 * i * i));
    std::vector<float> table(256 * 256);
    for (auto _ : state) {
        BuildBandLimitedRows(points.data(), 256, table.data());
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_WaveTableBuild)->Unit(benchmark::kMicrosecond);

// Writes the low count bytes of value, lowest first, the byte order of RIFF: 44100 (0xAC44) with
// count 4 becomes 44 AC 00 00. The count must not exceed 4, since shifting a 32-bit value by 32 is
// undefined.
void Append(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 60-second stereo 24-bit file at 44100 Hz.
std::string WriteLongWave()
{
    const std::uint32_t frames = 60 * 44100;
    // Two channels of 3 bytes: 2,646,000 frames make 15,876,000 bytes, which fits the 32-bit size
    // fields.
    const std::uint32_t dataBytes = frames * 6;
    std::vector<std::uint8_t> bytes{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data chunk's header make the 36.
    Append(bytes, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt "))
        bytes.push_back(static_cast<std::uint8_t>(c));
    Append(bytes, 16, 4);
    Append(bytes, 1, 2);
    Append(bytes, 2, 2);
    Append(bytes, 44100, 4);
    Append(bytes, 44100 * 6, 4);
    Append(bytes, 6, 2);
    Append(bytes, 24, 2);
    for (char c : std::string("data"))
        bytes.push_back(static_cast<std::uint8_t>(c));
    Append(bytes, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i)
        Append(bytes, i * 2654435761u, 3);
    const std::string path = (std::filesystem::temp_directory_path() / ("korvane_bench_" + std::to_string(getpid()) +
                                                                         ".wav")).string();
    CDiskFile::WriteAll(path, bytes);
    return path;
}

void BM_LoadSixtySecondStereo24(benchmark::State& state)
{
    const std::string path = WriteLongWave();
    for (auto _ : state) {
        CRiffWaveFile reader;
        if (reader.Open(path, CRiffWaveFile::kModeRead) != CRiffWaveFile::kOk) {
            // SkipWithError does not leave the loop by itself; the break does, and the file is
            // still removed below.
            state.SkipWithError("the wave file does not open");
            break;
        }
        WaveBlock wave;
        benchmark::DoNotOptimize(wavedata::Decode(reader, wavedata::Layout::AsFile, 2, wave));
        benchmark::DoNotOptimize(wave.Floats());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSixtySecondStereo24)->Unit(benchmark::kMillisecond);

} // namespace
