#pragma once
// CInstWaveFileRead: the stream Wave File (156), a self-contained looping player. Loading reads the file's data as
// 16-bit stereo frames whatever its format says, up to 65536 frames, into two channels inside the component (saved
// with the schematic); the code outputs the frame at the play position modulo 65536 and advances the position.
#include "components/data/CRiffWaveFile.h"
#include "engine/CInstDynBase2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvane {

class CInstWaveFileRead : public CInstDynBase2 {
public:
    static constexpr int kMaxFrames = 65536;

    CInstWaveFileRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstWaveFileRead() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Input 0 (the path): loads the file.
    void L2R_TriggerId(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    // Loads the file at the path of input 0; a file that does not open changes nothing.
    void LoadFile();
    std::string ProgramText() const;

    std::unique_ptr<CRiffWaveFile> m_reader;
    std::string m_path;
    std::uint32_t m_dataSize = 0;
    int m_samplesPerSec = 0;
    int m_channels = 0;
    int m_frameCount = 0;
    std::int32_t m_position = 0;
    float m_left[kMaxFrames] = {};
    float m_right[kMaxFrames] = {};
};

} // namespace korvane
