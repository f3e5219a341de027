#pragma once
// The components that load samples from files into memory the schematic keeps (saved with it, so a design plays
// without its sample files):
// - Wave File (340) loads one RIFF WAVE file of 16 or 24 bits per sample;
// - Wave File Array (364) loads files into the slots of an array, converting them to its mono or stereo layout;
// - Wavetable File (445) loads a "vawt" wave-table file.
// Every buffer they hand out is released (its readers told) before its block is freed.
#include "components/data/CInstNamed.h"
#include "components/data/CRiffWaveFile.h"
#include "components/data/WaveBlock.h"
#include "model/values/ArrayValues.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

// Inputs: 0 Path, 1 Load, 2 Del (no effect). Outputs: 0 Mem, 1 samples per second, 2 channels, 3 samples per
// channel, 4 status (0 empty, 1 loading, 2 loaded, 3 not a readable wave file, 4 unsupported sample format).
class CInstWaveFile : public CInstNamed {
public:
    CInstWaveFile(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstWaveFile() override;
    // The readers of its buffers drop them.
    void LeaveEngine() override;

    // Fires output 0, so that readers pick up the wave after a load.
    void Initialise() override;
    void L2R_TriggerId(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    int GetStatus() const { return m_status; }

private:
    void Load(int wave);
    void SetStatus(int status, int wave);

    std::unique_ptr<CRiffWaveFile> m_reader;
    std::string m_path;
    int m_samplesPerSec = 0;
    int m_channels = 0;
    // All channels together.
    int m_sampleCount = 0;
    int m_status = 0;
    WaveBlock m_wave;
};

// Inputs: 0 N, 1 Resize, 2 Del, 3 Index, 4 Path, 5 Load, 6 Mono. Output 0 MemArray.
class CInstWaveFileArray : public CInstNamed {
public:
    static constexpr int kMaxSlots = 65536;

    CInstWaveFileArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstWaveFileArray() override;
    // The readers of its buffers drop them.
    void LeaveEngine() override;

    void Initialise() override;
    void L2R_TriggerId(int wave, int connector) override;
    // The slots' buffers (empty slots null), or null without slots.
    MemArrayValue* R2L_GetMemArray(int wave, int connector) override;
    // A table of the slots.
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    int GetMode() const { return m_mode; }

private:
    void Resize();
    void Delete();
    void Load(int wave);
    void SetMono(int wave);
    // The slots take the new waves; output 0 fires with the wave; then the replaced waves are released.
    void Replace(std::vector<WaveBlock> slots, int wave);
    void RefreshArray();

    std::vector<WaveBlock> m_slots;
    MemArrayValue m_array;
    // 2 stereo, 1 mono.
    int m_mode = 2;
};

// Inputs: 0 Path, 1 Load. Outputs: 0 Mem (MemMono once a table is loaded), 1 wave size, 2 wave count.
class CInstWavetableFile : public CInstNamed {
public:
    CInstWavetableFile(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstWavetableFile() override;
    // The readers of its buffers drop them.
    void LeaveEngine() override;

    void L2R_TriggerId(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

private:
    void Load(int wave);

    std::string m_path;
    int m_waveSize = 0;
    int m_waveCount = 0;
    WaveBlock m_wave;
};

// A "vawt" file read whole: the values per wave, the wave count and the values. False (nothing read) when the
// file cannot be opened, does not start with "vawt", its size or its count is negative, or size times count
// exceeds the file.
struct VawtTable {
    int waveSize = 0;
    int waveCount = 0;
    WaveBlock values;
};
// Reads a "vawt" file; when it fails and error is given, error receives why, in words.
bool ReadVawtFile(const std::string& path, VawtTable& table, std::string* error = nullptr);

} // namespace korvane
