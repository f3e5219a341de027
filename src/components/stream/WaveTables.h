#pragma once
// A band-limited oscillator of any shape, in two components:
// - Wave Table (621) builds, from the points of one cycle, 256 rows of 256 samples: row j keeps harmonics 1 to j
//   of the cycle (row 0 is silent, rows 128 and above keep every harmonic up to 128), by one forward transform and
//   one inverse transform per row. It hands the table out as a memory buffer and fires "Done" after each build.
// - Wave Table Read (608) reads such a table like a wavetable oscillator: the row from its frequency, linear
//   interpolation within the row, half an entry ahead.
#include "components/data/CInstNamed.h"
#include "engine/CInstDynBase2.h"
#include "model/values/MemBuffer.h"

#include <memory>
#include <string>

namespace korvane {

class CInstWaveTable : public CInstNamed {
public:
    static constexpr int kRows = 256;
    static constexpr int kRowLength = 256;
    static constexpr int kTableBytes = kRows * kRowLength * 4;

    CInstWaveTable(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstWaveTable() override;
    // The readers of its table drop it.
    void LeaveEngine() override;

    void Initialise() override;
    // Input 1 ("create") builds the table.
    void L2R_TriggerId(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;

    // Builds the table from the points of input 0 and fires "Done" with the wave.
    void Build(int wave);

    float m_table[kRows * kRowLength] = {};

private:
    // Declared after the table: deleted first, telling its readers.
    std::unique_ptr<MemBuffer> m_record;
};

// Builds the rows from the first 256 points (fewer are padded with zeros).
void BuildBandLimitedRows(const float* points, int count, float* table);

class CInstWaveTableRead : public CInstDynBase2, public CMemBufferReader {
public:
    CInstWaveTableRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstWaveTableRead() override;
    // Leaves the table's readers.
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    void Initialise() override;
    void InputLinksChanged(int index) override;
    void L2R_TriggerId(int wave, int connector) override;
    void AttachLinks() override;
    void DetachLinks() override;
    void OnMemReleased(MemBuffer* buffer) override;

    // Takes the table of input 2 under the engine lock; a buffer smaller than a whole table counts as none.
    void FetchTable();
    // The text of the SSE2 or the x87 variant.
    std::string ProgramText(bool sse2) const;

    // Read by generated code: the table's samples, or null.
    float* m_pTable = nullptr;

private:
    void Take(MemBuffer* buffer);

    HeldMemBuffer m_record{this};
};

} // namespace korvane
