#pragma once
// CInstDirectSoundOut (type 169, "DS Out"): plays the schematic through a sound card in the DirectSound role. Its
// list holds the output devices (CDXLMain); clicking one selects it and starts the stream. Two Mono inputs carry the
// left and right channels; each block is rendered as interleaved 16-bit stereo.
#include "engine/CDeviceOutputBase.h"
#include "engine/CListSelectedDevice.h"

namespace korvane {

class CInstDirectSoundOut : public CDeviceOutputBase, public CListSelectedDevice<CInstDirectSoundOut, CDirectSoundOutput> {
public:
    static constexpr int kInputSlots = 16;
    static constexpr int kBufferFrames = 8192;

    CInstDirectSoundOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstDirectSoundOut() override;
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    void Initialise() override;
    void DetachLinks() override;
    void AttachLinks() override;

    void Select(int i) override;
    void Deselect(int i) override;
    void UpdateItems() override;
    int GetHeight() override;

    // ---- The engine's side ----
    void Compile(int id) override;
    CSoundProcess* GetSoundProcess() const override { return m_pProcess; }
    // count 16-bit values (count / 2 frames); values beyond full scale saturate. Silence before the first compile.
    void FillOutputBlock(int count, std::int16_t* out) override;
    void RunSampleCode(int frames) { RunSampleCodeMulti(frames, 2); }
};

} // namespace korvane
