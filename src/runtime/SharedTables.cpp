#include "runtime/SharedTables.h"

#include <cmath>
#include <mutex>

namespace korvane {

alignas(16) float SineTable[kSineTableSize];
alignas(16) float CosineTable[kSineTableSize];
alignas(16) double NoteFrequencies[kNoteCount];
std::atomic<bool> TablesBuilt{false};

namespace {

void BuildNoteTable()
{
    constexpr int kA4 = 69;
    const double semitone = std::pow(2.0, 1.0 / 12.0);
    const long double up = semitone;
    const long double down = 1.0L / up;
    NoteFrequencies[kA4] = 440.0;
    for (int n = kA4 + 1; n < kNoteCount; ++n)
        NoteFrequencies[n] = static_cast<double>(NoteFrequencies[n - 1] * up);
    for (int n = kA4 - 1; n >= 0; --n)
        NoteFrequencies[n] = static_cast<double>(NoteFrequencies[n + 1] * down);
}

void BuildTrigTables()
{
    // 2 pi / 65536, the step between neighbouring entries.
    constexpr double kStep = 9.587379924285257e-05;
    for (int i = 0; i < kSineTableSize; ++i) {
        const long double angle = static_cast<long double>(i) * kStep;
        SineTable[i] = static_cast<float>(std::sin(angle));
        CosineTable[i] = static_cast<float>(std::cos(angle));
    }
}

} // namespace

void BuildSharedTables()
{
    if (TablesBuilt)
        return;
    // A second engine built at the same moment waits for the first one's tables instead of writing them too.
    static std::mutex building;
    std::lock_guard<std::mutex> lock(building);
    if (TablesBuilt)
        return;
    BuildNoteTable();
    BuildTrigTables();
    TablesBuilt = true;
}

} // namespace korvane
