#include "runtime/WaveTables.h"

#include "platform/DiskFile.h"
#include "runtime/SharedTables.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvane {

const char* const kSawTableFile = "\\saw2KtableKV.dat";
const char* const kTriangleTableFile = "\\tri2KtableKV.dat";

alignas(16) float SawTable[kWaveTableSize];
alignas(16) float TriangleTable[kWaveTableSize];
std::atomic<bool> SawStarted{false};
std::atomic<bool> TriangleStarted{false};

namespace {

struct WaveSeries {
    const char* fileName;
    float* table;
    const float* period;  // one period of 65,536 entries the partials are read from
    int firstPartial;     // partial j (from 0) has harmonic number firstPartial + step * j
    int step;
    bool squareAmplitude; // amplitude 1/h^2 instead of 1/h
};

const WaveSeries kSaw{kSawTableFile, SawTable, SineTable, 1, 1, false};
const WaveSeries kTriangle{kTriangleTableFile, TriangleTable, CosineTable, 1, 2, true};

// Worker threads still running at exit are waited for, so that none outlives the tables it writes.
struct Workers {
    std::mutex guard;
    std::vector<std::thread> threads;
    std::vector<std::thread> Take()
    {
        std::lock_guard<std::mutex> lock(guard);
        return std::exchange(threads, {});
    }
    ~Workers()
    {
        for (std::thread& worker : Take())
            worker.join();
    }
};
Workers g_workers;

// The file names begin with a backslash, as the system's folder texts expect; on this platform the path is joined
// with the native separator.
std::filesystem::path TablePath(const std::string& folder, const char* fileName)
{
    return std::filesystem::path(folder) / (fileName + 1);
}

void ComputeSeries(const WaveSeries& series)
{
    std::fill(series.table, series.table + kWaveTableSize, 0.0f);
    std::vector<float> partial(kWaveRowLength);
    for (int j = 0; j < kWaveRows - 1; ++j) {
        const int h = series.firstPartial + series.step * j;
        const float amplitude = series.squareAmplitude ? 1.0f / static_cast<float>(h * h) : 1.0f / static_cast<float>(h);
        for (int n = 0; n < kWaveRowLength; ++n)
            partial[static_cast<std::size_t>(n)] = amplitude * series.period[(32 * h * n) & (kSineTableSize - 1)];
        for (int row = j + 1; row < kWaveRows; ++row) {
            float* entry = series.table + row * kWaveRowLength;
            for (int n = 0; n < kWaveRowLength; ++n)
                entry[n] += partial[static_cast<std::size_t>(n)];
        }
    }
    float peak = -1000.0f;
    for (int i = 0; i < kWaveTableSize; ++i)
        peak = std::max(peak, series.table[i]);
    const float scale = 1.0f / peak;
    for (int i = 0; i < kWaveTableSize; ++i)
        series.table[i] *= scale;
}

// Fills the table from the file; answers false, the table left as it was, unless the file is a regular one that
// holds a whole table and nothing more (a pipe is never waited on).
bool ReadSeries(const WaveSeries& series, const std::filesystem::path& path)
{
    // One byte more than a table, so that a longer file is told from a table.
    constexpr auto kWhole = static_cast<std::size_t>(kWaveTableBytes);
    const auto bytes = CDiskFile::ReadRegular(path.string(), kWhole + 1);
    if (!bytes || bytes->size() != kWhole)
        return false;
    std::memcpy(series.table, bytes->data(), bytes->size());
    return true;
}

// A table that cannot be written is simply computed again next time. Only a regular file, or none, is replaced: a
// folder, pipe or device of that name stays as it is.
void WriteSeries(const WaveSeries& series, const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return;
    try {
        CDiskFile::WriteAll(path.string(), series.table, kWaveTableBytes);
    } catch (const CFileException&) {
    }
}

void BuildSeries(const WaveSeries& series, const std::string& baseFolder)
{
    BuildSharedTables();
    // Without a folder (no installation found) the table is computed for this process only: a relative path would
    // put it in whatever folder the process happens to stand in.
    if (baseFolder.empty()) {
        ComputeSeries(series);
        return;
    }
    // A file that does not read back as a whole table (cut short, overwritten by another file) is computed again.
    const std::filesystem::path path = TablePath(baseFolder, series.fileName);
    if (ReadSeries(series, path))
        return;
    ComputeSeries(series);
    WriteSeries(series, path);
}

void StartSeries(std::atomic<bool>& started, void (*build)(const std::string&), const std::string& baseFolder,
                 bool inCallingThread)
{
    if (started.exchange(true))
        return;
    if (inCallingThread) {
        build(baseFolder);
        return;
    }
    std::lock_guard<std::mutex> lock(g_workers.guard);
    g_workers.threads.emplace_back(build, baseFolder);
}

} // namespace

void BuildSawTable(const std::string& baseFolder)
{
    BuildSeries(kSaw, baseFolder);
}

void BuildTriangleTable(const std::string& baseFolder)
{
    BuildSeries(kTriangle, baseFolder);
}

void StartSawTable(const std::string& baseFolder, bool inCallingThread)
{
    StartSeries(SawStarted, BuildSawTable, baseFolder, inCallingThread);
}

void StartTriangleTable(const std::string& baseFolder, bool inCallingThread)
{
    StartSeries(TriangleStarted, BuildTriangleTable, baseFolder, inCallingThread);
}

void WaitForWaveTables()
{
    for (std::thread& worker : g_workers.Take())
        worker.join();
}

} // namespace korvane
