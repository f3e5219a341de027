#pragma once
// Host information components. Timing Info delivers the host's sample rate, tempo and transport state into the
// module and triggers an output only when its value changed; Delay Compensation gives the plug-in the latency it
// reports; VST Plugin Info holds the exporter's defaults for the module's plug-in.
#include "components/data/CInstNamed.h"

#include <string>

namespace korvane {

class CInstTimingInfo : public CInstNamed {
public:
    CInstTimingInfo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstTimingInfo() override;
    void LeaveEngine() override;

    // A value of -1 leaves that value as it is; playing is true above 0.
    void SetTiming(float sampleRate, float tempo, float playing);

    void OnSampleRateChanged() override;
    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    void DetachLinks() override;
    void AttachLinks() override;

    float GetTempo() const { return m_tempo; }

private:
    float m_sampleRate;
    float m_tempo = 120.0f;
    bool m_playing = false;
};

class CInstDelayCompensation : public CInstNamed {
public:
    CInstDelayCompensation(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // The delay in samples; read from input 0 while no trigger has set it.
    int GetDelay();
    void L2R_TriggerId(int wave, int connector) override;

private:
    int m_delay = 0;
    bool m_delaySet = false;
};

class CInstVstPluginInfo : public CInstNamed {
public:
    CInstVstPluginInfo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    bool HasType();
    bool IsEffect();
    std::string GetPluginName();
    std::string GetVendor();
    // "%d" of the version when its input is linked, else empty.
    std::string GetVersionText();
    std::string GetFolder();
    std::string GetPluginId();
    bool HasSse();
    bool GetSse();
};

} // namespace korvane
