#pragma once
// The signal displays on a schematic block: Wave Display (a waveform scaled so that its larger magnitude reaches the
// edge), FFT Display (a magnitude spectrum in decibels on a linear frequency axis) and FFT Display (logged) (the
// same on a logarithmic frequency axis, with frequency and level labels and the peak frequency). Each takes a
// graph when triggered and asks the engine for a repaint; drawing happens on the window's thread.
#include "components/gui/CDisplayBase.h"

namespace korvane {

class CInstWaveDisplay : public CDisplayBase {
public:
    CInstWaveDisplay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Input 0 as a graph, else as a float array; "Max" linked fixes the scale to 1 / Max.
    void L2R_TriggerId(int wave, int connector) override;
    std::string GetDisplayName() override { return "Wave Display"; }
    std::string GetDescription() override { return "Displays a graph of a signal"; }
};

// The spectrum of the first N values of a graph, N the largest power of two not above its count and at most 4096:
// n = N / 2 levels in decibels, normalised so that the quietest is 0 and the loudest 1.
class CFftDisplayBase : public CDisplayBase {
public:
    static constexpr int kMaxSize = 4096;

    CFftDisplayBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, bool logged);

    // Input 0 only.
    void L2R_TriggerId(int wave, int connector) override;
    // The transform size for a count of values; 0 below 2.
    static int TransformSize(int count);
    // Half the engine's sample rate, or 22050 without an engine.
    float NyquistFrequency();

    // The spectrum's range in decibels before normalisation, and the frequency of its loudest bin.
    float m_maxLevel = 0.0f;
    float m_minLevel = 0.0f;
    float m_peakFrequency = 0.0f;

protected:
    // Takes the spectrum of the N samples.
    void TakeSpectrum(std::vector<float> samples);
    // The samples of the construction default: one period of a sine over count samples.
    static std::vector<float> SinePeriod(int count);

private:
    bool m_logged;
};

class CInstFFTDisplay : public CFftDisplayBase {
public:
    CInstFFTDisplay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // A plain grey mark in the middle.
    void DrawLabels(graphics::Graphics& graphics, float zoom, float ox, float oy) override;
    std::string GetDisplayName() override { return "FFT Display"; }
    std::string GetDescription() override { return "Displays the FFT for a signal"; }
};

class CInstFFTDisplayLog : public CFftDisplayBase {
public:
    CInstFFTDisplayLog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Octave marks from 55 Hz, the peak frequency, the range and the decibel levels inside it.
    void DrawLabels(graphics::Graphics& graphics, float zoom, float ox, float oy) override;
    std::string GetDisplayName() override { return "FFT Display (logged)"; }
    std::string GetDescription() override { return "Displays the logged FFT for a signal"; }

    // "%.0f" below 1000, "%.1fK" of the thousands from 1000.
    static std::string FrequencyText(float frequency);
};

} // namespace korvane
