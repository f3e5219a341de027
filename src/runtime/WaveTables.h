#pragma once
// The band-limited sawtooth and triangle wavetables: 256 rows of 2048 samples, row r holding the waveform with its
// first r partials. A table is read from its file in the base folder when the file holds a whole table; otherwise it
// is computed and the file is written for the next start.
#include <atomic>
#include <string>

namespace korvane {

constexpr int kWaveRows = 256;
constexpr int kWaveRowLength = 2048;
constexpr int kWaveTableSize = kWaveRows * kWaveRowLength;
constexpr int kWaveTableBytes = kWaveTableSize * 4;

// File names, appended to the base folder.
extern const char* const kSawTableFile;
extern const char* const kTriangleTableFile;

extern float SawTable[kWaveTableSize];
extern float TriangleTable[kWaveTableSize];

// Set when a build of that table has been started (it is started once per process).
extern std::atomic<bool> SawStarted;
extern std::atomic<bool> TriangleStarted;

// Start the build of a table once: in the calling thread when inCallingThread (plug-in mode), else in a worker
// thread, returning at once. Readers of the table meanwhile see zeros or a partly built table. The base folder is
// the folder of the running module in plug-in mode, else the install folder.
void StartSawTable(const std::string& baseFolder, bool inCallingThread);
void StartTriangleTable(const std::string& baseFolder, bool inCallingThread);

// Fill a table from its file in the base folder, or compute it and write the file (replacing one that holds no
// whole table, where that is a regular file). An empty base folder, or one that cannot be written, computes the
// table and writes nothing.
void BuildSawTable(const std::string& baseFolder);
void BuildTriangleTable(const std::string& baseFolder);

// Waits for the worker threads started so far.
void WaitForWaveTables();

} // namespace korvane
