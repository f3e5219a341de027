#pragma once
// Process-wide tables that generated programs read by address: one sine and one cosine period of 65,536 floats and
// the frequencies of the 128 MIDI notes. They exist (zero-filled) from load and never move; BuildSharedTables fills
// them once.
#include <atomic>

namespace korvane {

constexpr int kSineTableSize = 65536;
constexpr int kNoteCount = 128;

extern float SineTable[kSineTableSize];
extern float CosineTable[kSineTableSize];
extern double NoteFrequencies[kNoteCount];

// Set once the three tables above are filled.
extern std::atomic<bool> TablesBuilt;

// Fills the sine, cosine and note tables unless TablesBuilt is already set; a thread that comes while another one
// fills them waits for it.
void BuildSharedTables();

} // namespace korvane
