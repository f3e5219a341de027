/*
 * Evaluates a second-order section over a frequency grid and stores one float per point in
 * m_result. Compute pulls its inputs with a single wave, lets the subclass read its flags, then
 * turns each grid frequency into an angle and asks the subclass's Value for the number. ReadFlags
 * must come before the loop, because it sets the grid's spacing and, for the magnitude, the member
 * that Value reads.
 */
#include "components/data/BiquadResponse.h"

#include "components/data/DataPins.h"

#include <cmath>

namespace korvane {

namespace {

const ComponentNames kFrequencyNames{"Biquad Frequency Response", "Biquad Frequency Response"};
const ComponentNames kPhaseNames{"Biquad Phase Response", "Biquad Phase Response"};

constexpr double kTwoPi = 6.283185307179586;

// The squared magnitude of c0 + c1·z⁻¹ + c2·z⁻² on the unit circle.
double SquaredMagnitude(const double c[3], double c1, double c2)
{
    // Multiplying the polynomial by its conjugate leaves squares and cosine terms, so no complex
    // arithmetic is needed; c1 and c2 must be cos(w) and cos(2w). For c = {1, 1, 0} at w = 0 this
    // gives 2 + 2 = 4, which is (1 + 1) squared.
    return c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + 2.0 * (c[1] * (c[0] + c[2]) * c1 + c[0] * c[2] * c2);
}

} // namespace

double BiquadGridFrequency(const BiquadGrid& grid, int i)
{
    // From 0 to 100 with a count of 4, the points are 0, 25, 50 and 75.
    if (!grid.logFrequency)
        return grid.start + i * (grid.end - grid.start) / grid.count;
    // The logarithmic grid needs start and end above zero. From 10 to 1000 with a count of 2, the
    // exponents are 1 and 2, giving 10 and 100.
    const double first = std::log10(grid.start);
    return std::pow(10.0, first + i * (std::log10(grid.end) - first) / grid.count);
}

bool CInstBiquadResponse::TriggerOnLink(int /*index*/)
{
    return false;
}

void CInstBiquadResponse::Compute(int wave)
{
    BiquadGrid grid{};
    for (int k = 0; k < 3; ++k)
        grid.a[k] = m_inputs[k]->R2L_GetFloat(wave);
    for (int k = 0; k < 3; ++k)
        grid.b[k] = m_inputs[3 + k]->R2L_GetFloat(wave);
    grid.start = m_inputs[6]->R2L_GetFloat(wave);
    grid.end = m_inputs[7]->R2L_GetFloat(wave);
    grid.count = m_inputs[8]->R2L_GetInt(wave);
    grid.sampleRate = m_inputs[9]->R2L_GetFloat(wave);
    ReadFlags(wave, grid);
    // A count beyond the limit is refused: the result stays as it was.
    if (grid.count > datapins::kMaxElements)
        return;
    // A count of zero or less passes the limit and leaves an empty result.
    m_result.clear();
    for (int i = 0; i < grid.count; ++i) {
        // The frequency becomes radians per sample: 12000 at a rate of 48000 is a quarter turn,
        // π/2.
        const double w = BiquadGridFrequency(grid, i) / grid.sampleRate * kTwoPi;
        m_result.push_back(static_cast<float>(Value(grid, w)));
    }
}

CInstBiquadFrequencyResponse::CInstBiquadFrequencyResponse(CSynth* synth, CInstModule* parent,
                                                           ComponentTypeRecord* type, int x, int y)
    : CInstBiquadResponse(synth, parent, type, x, y, kFrequencyNames)
{
}

void CInstBiquadFrequencyResponse::ReadFlags(int wave, BiquadGrid& grid)
{
    m_logAmplitude = m_inputs[10]->R2L_GetBoolean(wave);
    grid.logFrequency = m_inputs[11]->R2L_GetBoolean(wave);
}

double CInstBiquadFrequencyResponse::Value(const BiquadGrid& grid, double w) const
{
    const double c1 = std::cos(w);
    const double c2 = std::cos(2.0 * w);
    const double ratio = SquaredMagnitude(grid.a, c1, c2) / SquaredMagnitude(grid.b, c1, c2);
    // The factor is 10, not 20, because the ratio is already squared: a ratio of 100 gives 20 dB.
    return m_logAmplitude ? 10.0 * std::log10(ratio) : ratio;
}

CInstBiquadPhaseResponse::CInstBiquadPhaseResponse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                   int x, int y)
    : CInstBiquadResponse(synth, parent, type, x, y, kPhaseNames)
{
}

void CInstBiquadPhaseResponse::ReadFlags(int wave, BiquadGrid& grid)
{
    grid.logFrequency = m_inputs[10]->R2L_GetBoolean(wave);
}

double CInstBiquadPhaseResponse::Value(const BiquadGrid& grid, double w) const
{
    const double* a = grid.a;
    const double* b = grid.b;
    const double c1 = std::cos(w);
    const double c2 = std::cos(2.0 * w);
    const double s1 = std::sin(w);
    const double pb = SquaredMagnitude(b, c1, c2);
    // r is the real part of the a polynomial times the conjugate of the b polynomial; dividing by
    // pb makes it the real part of their quotient.
    const double r = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + (b[1] * (a[0] + a[2]) + a[1] * (b[0] + b[2])) * c1 +
                     (a[0] * b[2] + a[2] * b[0]) * c2;
    // q is the negated imaginary part of the same product, with sin(2w) written as
    // 2·sin(w)·cos(w). Equal a and b give q = 0 and r / pb = 1, so the result is π/2 for a true
    // phase of 0.
    const double q = s1 * (2.0 * (a[2] * b[0] - a[0] * b[2]) * c1 + (a[1] * b[0] - a[0] * b[1] + a[2] * b[1] - a[1] * b[2]));
    // The ordinate first: R, then Q; kept as displays expect it (the true phase plus π/2).
    return std::atan2(r / pb, q / pb);
}

} // namespace korvane
