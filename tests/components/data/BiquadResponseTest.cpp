// Biquad responses against the transfer function evaluated here with complex numbers, on linear and log grids.
#include "components/data/BiquadResponse.h"
#include "registry/ConnectionKind.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace korvane {
namespace {

using test::DataSchematic;
using test::TestComponent;

// One parameter set for the filter: a holds the numerator coefficients, b the denominator, lowest
// delay first. The grid has n points from start towards end, and end itself is not a point.
struct Settings {
    double a[3];
    double b[3];
    float start, end;
    int n;
    float sampleRate;
    bool logA, logF;
};

// A response component with one source component feeding all its inputs.
struct ResponseRig {
    ResponseRig(DataSchematic& schematic, int typeId)
        : component(dynamic_cast<CInstBiquadResponse&>(schematic.Create(typeId))), inputs(Inputs(schematic)),
          sink(schematic.Sink(component))
    {
    }
    // Runs inside the constructor's initialiser list and reads component, so it works because
    // component is already bound by then. Output i of the source goes to input i of the component,
    // which is why Apply can index by input number.
    TestComponent& Inputs(DataSchematic& schematic)
    {
        // The kinds are read from the component, so one rig fits both type 356 and type 357, whose
        // input counts differ.
        std::vector<int> kinds;
        for (int i = 0; i < component.GetInputCount(); ++i)
            kinds.push_back(component.m_inputs[i]->GetType());
        TestComponent& source = schematic.Add({}, kinds);
        for (int i = 0; i < component.GetInputCount(); ++i)
            schematic.Link(source, i, component, i);
        return source;
    }
    void Apply(const Settings& s)
    {
        for (int k = 0; k < 3; ++k) {
            inputs.m_floats[k] = static_cast<float>(s.a[k]);
            inputs.m_floats[3 + k] = static_cast<float>(s.b[k]);
        }
        inputs.m_floats[6] = s.start;
        inputs.m_floats[7] = s.end;
        inputs.m_ints[8] = s.n;
        inputs.m_floats[9] = s.sampleRate;
        // With 11 inputs there is no logA input, so index 10 carries logF. Otherwise index 10 is
        // logA and logF follows at 11.
        const bool phase = component.GetInputCount() == 11;
        inputs.m_booleans[10] = phase ? s.logF : s.logA;
        inputs.m_booleans[11] = s.logF;
    }
    // A new wave id per call is essential: a trigger with a wave already handled computes nothing,
    // and changed inputs would go unnoticed.
    const FloatArrayValue& Push()
    {
        component.L2R_TriggerId(component.NewUniqueId(), 0);
        return component.GetResult();
    }
    // Keep component declared before inputs and sink. Members are initialised in declaration
    // order, and both of the others are built from it.
    CInstBiquadResponse& component;
    TestComponent& inputs;
    TestComponent& sink;
};

// Evaluates c0 + c1·z + c2·z² with z = e^(-jw), the one-sample delay at w radians per sample. At w
// = 0 the coefficients simply add up: {0.2, 0.4, 0.2} gives 0.8.
std::complex<double> Polynomial(const double c[3], double w)
{
    const std::complex<double> z = std::polar(1.0, -w);
    return c[0] + c[1] * z + c[2] * z * z;
}

// Divides the span by n, not n - 1, so the last point stops one step short of end: 0 to 100 with n
// = 4 gives 0, 25, 50, 75.
double Frequency(const Settings& s, int i)
{
    if (!s.logF)
        return s.start + i * (static_cast<double>(s.end) - s.start) / s.n;
    // Steps evenly in the exponent, so neighbouring points have a constant ratio. Start must be
    // above 0 for the result to be a number.
    return std::pow(10.0, std::log10(double(s.start)) + i * (std::log10(double(s.end)) - std::log10(double(s.start))) / s.n);
}

// The first row has A = B = 1, so its answers are known by hand; it starts at 0 and therefore
// needs a linear grid. The others cover the remaining combinations of logA and logF.
const Settings kSettings[] = {
    {{1, 0, 0}, {1, 0, 0}, 0, 100, 4, 44100, false, false},
    {{0.2, 0.4, 0.2}, {1, -0.5, 0.25}, 20, 20000, 64, 44100, false, true},
    {{0.2, 0.4, 0.2}, {1, -0.5, 0.25}, 20, 20000, 64, 44100, true, false},
    {{1, -1.8, 0.9}, {0.5, 0.1, -0.3}, 100, 10000, 33, 48000, true, true},
};

TEST(BiquadResponseTest, MagnitudeMatchesTheTransferFunction)
{
    for (const Settings& s : kSettings) {
        DataSchematic schematic;
        ResponseRig rig(schematic, 356);
        rig.Apply(s);
        const FloatArrayValue& values = rig.Push();
        ASSERT_EQ(static_cast<std::size_t>(s.n), values.size());
        for (int i = 0; i < s.n; ++i) {
            const double w = Frequency(s, i) / s.sampleRate * 2.0 * std::acos(-1.0);
            // std::norm is the squared magnitude, so this is already a power ratio and the decibel
            // form below takes 10, not 20, times the logarithm.
            const double ratio = std::norm(Polynomial(s.a, w)) / std::norm(Polynomial(s.b, w));
            const double expected = s.logA ? 10.0 * std::log10(ratio) : ratio;
            // The tolerance is relative above 1 and absolute below: 1e-5 for a value of 0.5, but
            // 4e-4 at -40 dB.
            EXPECT_NEAR(expected, values[i], 1e-5 * std::max(1.0, std::fabs(expected))) << i;
        }
    }
}

TEST(BiquadResponseTest, PhaseIsTheArctangentOfRAndQ)
{
    for (const Settings& s : kSettings) {
        DataSchematic schematic;
        ResponseRig rig(schematic, 357);
        rig.Apply(s);
        const FloatArrayValue& values = rig.Push();
        ASSERT_EQ(static_cast<std::size_t>(s.n), values.size());
        for (int i = 0; i < s.n; ++i) {
            const double w = Frequency(s, i) / s.sampleRate * 2.0 * std::acos(-1.0);
            // R is the real part of A·conj(B), Q the negated imaginary part.
            const std::complex<double> z = Polynomial(s.a, w) * std::conj(Polynomial(s.b, w));
            // Dividing by |B|² turns A·conj(B) into A / B. It is positive, so the angle does not
            // change.
            const double pb = std::norm(Polynomial(s.b, w));
            // R is the first argument of atan2, not the second, so a purely real positive ratio
            // gives π/2 instead of 0.
            EXPECT_NEAR(std::atan2(z.real() / pb, -z.imag() / pb), values[i], 1e-5) << i;
        }
    }
    // The pass-through section: π/2 at every point.
    DataSchematic schematic;
    ResponseRig rig(schematic, 357);
    rig.Apply(kSettings[0]);
    for (float value : rig.Push())
        EXPECT_FLOAT_EQ(static_cast<float>(std::acos(-1.0) / 2), value);
}

TEST(BiquadResponseTest, GridsCountsAndRepeatedPushes)
{
    BiquadGrid linear{{}, {}, 0, 100, 4, 44100, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(25.0 * i, BiquadGridFrequency(linear, i));
    BiquadGrid log{{}, {}, 10, 1000, 4, 44100, true};
    // The exponent runs from 1 towards 3 in steps of 0.5: 10^1, 10^1.5, 10^2, 10^2.5.
    const double expected[4] = {10, std::sqrt(1000.0), 100, std::sqrt(100000.0)};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], BiquadGridFrequency(log, i), 1e-9);

    DataSchematic schematic;
    ResponseRig rig(schematic, 356);
    Settings s = kSettings[0];
    rig.Apply(s);
    EXPECT_EQ((FloatArrayValue{1, 1, 1, 1}), rig.Push());
    s.logA = true;
    rig.Apply(s);
    // The ratio of 1 from the push before becomes 10·log10(1) = 0 dB.
    EXPECT_EQ((FloatArrayValue{0, 0, 0, 0}), rig.Push());

    // A log grid from 0 gives values that are not numbers, without a fault.
    s.logF = true;
    // Start is still 0, so its logarithm is minus infinity, and at point 0 the formula multiplies
    // 0 by an infinite span.
    rig.Apply(s);
    EXPECT_TRUE(std::isnan(rig.Push()[0]));

    // n of 0 or below gives an empty result; n beyond the element limit is refused and keeps the last result.
    s = kSettings[0];
    s.n = (1 << 24) + 16;
    rig.Apply(s);
    // The four values are those of the log grid pushed before, whereas the negative n below does
    // replace the result.
    EXPECT_EQ(4u, rig.Push().size());
    s.n = -3;
    rig.Apply(s);
    EXPECT_TRUE(rig.Push().empty());

    // The same wave twice computes and fires once; linking sends no trigger.
    const int before = DataSchematic::Fires(rig.sink, 0);
    s = kSettings[0];
    rig.Apply(s);
    const int wave = schematic.Synth().NewUniqueId();
    // The result is empty at this point, so a size of 4 afterwards shows that this trigger
    // computed. The second trigger reuses the wave, so the new n of 2 is not picked up.
    rig.component.L2R_TriggerId(wave, 3);
    rig.inputs.m_ints[8] = 2;
    rig.component.L2R_TriggerId(wave, 8);
    EXPECT_EQ(4u, rig.component.GetResult().size());
    EXPECT_EQ(before + 1, DataSchematic::Fires(rig.sink, 0));
    EXPECT_FALSE(rig.component.TriggerOnLink(0));
}

} // namespace
} // namespace korvane
