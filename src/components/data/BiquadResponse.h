#pragma once
// Biquad response components: the squared magnitude ratio (356) and the phase angle (357) of a second-order
// section over a linear or logarithmic frequency grid, as a float array for drawing. Inputs 0-5 are the
// coefficients a0, a1, a2, b0, b1, b2; then start, end, the point count n, the sample rate and the flags.
#include "components/data/CInstFloatArrayResult.h"

namespace korvane {

// The grid and coefficients of one response computation.
struct BiquadGrid {
    double a[3];
    double b[3];
    double start;
    double end;
    int count;
    double sampleRate;
    bool logFrequency;
};

// The frequency of point i: linear steps from start, or equal steps of log10 (the last point lies one step
// before end).
double BiquadGridFrequency(const BiquadGrid& grid, int i);

class CInstBiquadResponse : public CInstFloatArrayResult {
public:
    using CInstFloatArrayResult::CInstFloatArrayResult;
    bool TriggerOnLink(int index) override;

protected:
    void Compute(int wave) override;
    // Reads the inputs after the coefficients, start, end, n and sample rate (the flags).
    virtual void ReadFlags(int wave, BiquadGrid& grid) = 0;
    // The value at one point from the angular frequency w (radians per sample).
    virtual double Value(const BiquadGrid& grid, double w) const = 0;
};

// Inputs 10 logA, 11 logF. Output 0 "Mag": Pa / Pb, or 10·log10(Pa / Pb).
class CInstBiquadFrequencyResponse : public CInstBiquadResponse {
public:
    CInstBiquadFrequencyResponse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void ReadFlags(int wave, BiquadGrid& grid) override;
    double Value(const BiquadGrid& grid, double w) const override;

private:
    bool m_logAmplitude = false;
};

// Input 10 logF. Output 0 "Phase": atan2(R / Pb, Q / Pb) in radians.
class CInstBiquadPhaseResponse : public CInstBiquadResponse {
public:
    CInstBiquadPhaseResponse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void ReadFlags(int wave, BiquadGrid& grid) override;
    double Value(const BiquadGrid& grid, double w) const override;
};

} // namespace korvane
