#pragma once
// The linear attack-decay-sustain-release envelopes: "ADSR" (type id 28), which advances its envelope on one sample
// in four with four times the increments, and "ADSR (sampling rate)" (type id 217), which advances it on every
// sample. All four voices of a sound process are computed at once, one per lane, by one branch-free program; the
// stage cell of each lane is a small state machine (1 attack, 2 decay, 3 sustain, 4 release, 5 finished) that the
// sound process drives by writing 1.0 when a note starts and 4.0 when it is released. The times and the sustain
// level are read from the data pins when a voice starts, never by the program. With Hold set, the voice's channel
// stays allocated until the envelope has finished its release.
//
// Voice slots: OnVoiceStart sets a lane's parameters, OnVoiceStop hands the lane's stage cell to the process.
#include "engine/CAdsrBase.h"

#include <string>

namespace korvane {

// The program text; controlRate adds the gate that skips three samples in four, clamp keeps the result within 0
// and 1 (ADSR Ctrl leaves it out).
std::string AdsrProgramText(bool controlRate, bool clamp = true);

// The five cells of a lane, as the voice start writes them, from the pin values.
struct AdsrLaneParameters {
    float sustain;
    float attack;
    float decay;
    float release;
    float relSamples;
};
AdsrLaneParameters ComputeAdsrLaneParameters(bool controlRate, int attack, int decay, float sustain, int release);
// The same from times already in samples (at least 1), without the envelopes' minimum times.
AdsrLaneParameters AdsrLaneFromSamples(bool controlRate, int attack, int decay, float sustain, int release);

class CCode;

// The address of the lane of the named cell in the process's block; null for a cell the code does not know.
float* AdsrLaneCell(const CCode* code, CSoundProcess* process, const char* name, int lane);
// The five cells of the lane, those the code knows.
void WriteAdsrLane(const CCode* code, CSoundProcess* process, int lane, const AdsrLaneParameters& parameters);

// What both envelopes share: the lane parameters, the stage watch, the release slope reset and the binding walk.
class CAdsrEnvelope : public CAdsrBase {
public:
    std::string GetDescription() override;
    // Registers with the binding context; a newly registered envelope adds its variables (those not named "in...").
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void OnVoiceStart(int wave, CSoundProcess* process, int lane) override;
    void OnVoiceStop(int wave, CSoundProcess* process, int lane) override;
    void InitLane(int wave, CSoundProcess* process, int lane, int connector) override;
    void ResetReleaseSlope(CSoundProcess* process, int lane) override;

protected:
    CAdsrEnvelope(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, bool controlRate);

private:
    void WatchStage(CSoundProcess* process, int lane, bool hold);
    AdsrLaneParameters ReadPins(int wave);

    bool m_controlRate;
};

// One code object serves every instance.
class CInstAdsr : public CAdsrEnvelope {
public:
    CInstAdsr(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    // The last engine closes: the class-wide code object goes.
    void OnEngineClose() override;
};

class CInstAdsrSampleRate : public CAdsrEnvelope {
public:
    CInstAdsrSampleRate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

} // namespace korvane
