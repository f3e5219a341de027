// The FFT routines against a direct transform computed here in long double, exact small cases, the phase rules
// and the refusals of fft_1d.
#include "components/data/FftRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace korvane;

namespace {

using Complex = std::complex<long double>;

// X[k] = sum over j of x[j]·exp(sign·2πi·jk/n).
std::vector<Complex> DirectTransform(const std::vector<Complex>& x, int sign)
{
    // Signed, because the exponent below is multiplied by a sign that may be -1.
    const auto n = static_cast<long>(x.size());
    const long double twoPi = 2.0L * std::acos(-1.0L);
    // The elements start at zero, so the sums can be added straight into them.
    std::vector<Complex> result(x.size());
    // Takes n² steps, fine for the 128 points used at most. The product j·k is reduced modulo n
    // before it becomes an angle, which keeps the angle within one turn and its rounding small:
    // for n = 128 and j = k = 127, 16129 becomes 1.
    for (long k = 0; k < n; ++k)
        for (long j = 0; j < n; ++j)
            result[k] += x[j] * std::polar(1.0L, sign * twoPi * static_cast<long double>((j * k) % n) / n);
    return result;
}

// The function gets the length as well as the index, since some signals fit their period to n.
struct Signal {
    const char* name;
    std::function<Complex(int j, int n)> value;
};

// At lengths 1 and 2 the delayed impulse is all zeros, because index 3 is not reached. At 16 the
// sine has its energy in bins 5 and 11.
const Signal kSignals[] = {
    {"impulse", [](int j, int) { return Complex(j == 0 ? 1.0L : 0.0L); }},
    {"delayed impulse", [](int j, int) { return Complex(j == 3 ? 1.0L : 0.0L); }},
    {"constant", [](int, int) { return Complex(0.75L); }},
    {"sine at bin 5", [](int j, int n) { return Complex(std::sin(2.0L * std::acos(-1.0L) * 5 * j / n)); }},
    {"complex mix",
     [](int j, int n) { return Complex(std::cos(0.3L * j) + 0.25L, std::sin(7.0L * j / n) - 0.5L * (j % 3)); }},
};

std::vector<Complex> Samples(const Signal& signal, int n)
{
    std::vector<Complex> x;
    for (int j = 0; j < n; ++j)
        x.push_back(signal.value(j, n));
    return x;
}

// Compares bin by bin with an absolute tolerance, so the caller has to choose one that suits the
// size of the values.
void ExpectNear(const std::vector<Complex>& expected, const double* re, const double* im, double tolerance)
{
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(static_cast<double>(expected[k].real()), re[k], tolerance) << "bin " << k;
        EXPECT_NEAR(static_cast<double>(expected[k].imag()), im[k], tolerance) << "bin " << k;
    }
}

} // namespace

// Checks both routines against the direct sum for each signal and length. Length 1 is the edge
// case where the transform returns its input.
TEST(FftRoutinesTest, BothTransformsMatchTheDirectTransformInEitherDirection)
{
    for (const Signal& signal : kSignals) {
        for (int n : {1, 2, 16, 128}) {
            SCOPED_TRACE(std::string(signal.name) + " n=" + std::to_string(n));
            const std::vector<Complex> x = Samples(signal, n);
            for (int sign : {1, -1}) {
                // FftComplex works in place on real and imaginary parts in turn: point k has its
                // real part at 2k and its imaginary part at 2k + 1. The buffer is rebuilt for each
                // sign because the call overwrites it.
                std::vector<double> interleaved;
                for (const Complex& value : x) {
                    interleaved.push_back(static_cast<double>(value.real()));
                    interleaved.push_back(static_cast<double>(value.imag()));
                }
                FftComplex(interleaved.data(), n, sign);
                std::vector<double> re, im;
                for (int k = 0; k < n; ++k) {
                    re.push_back(interleaved[2 * k]);
                    im.push_back(interleaved[2 * k + 1]);
                }
                // The result is unscaled and grows with the length, so the tolerance does too:
                // 1.28e-9 for 128 points.
                ExpectNear(DirectTransform(x, sign), re.data(), im.data(), 1e-11 * n);
            }
            // The split transform: direction 1 is the negative kernel scaled by 1/n, -1 the positive unscaled.
            int m = 0;
            // The split transform takes the exponent and not the length. This finds it: 16 gives
            // 4, and 1 gives 0 without entering the loop.
            while ((1 << m) < n)
                ++m;
            std::vector<double> re, im;
            for (const Complex& value : x) {
                re.push_back(static_cast<double>(value.real()));
                im.push_back(static_cast<double>(value.imag()));
            }
            FftSplitComplex(1, m, re.data(), im.data());
            // The reference sum is unscaled, so it is divided by n to match direction 1.
            std::vector<Complex> scaled = DirectTransform(x, -1);
            for (Complex& value : scaled)
                value /= static_cast<long double>(n);
            ExpectNear(scaled, re.data(), im.data(), 1e-13);
            // Runs on the output of the call above, so the order matters. The 1/n was already
            // applied there, and the unscaled way back therefore returns the original samples.
            FftSplitComplex(-1, m, re.data(), im.data());
            ExpectNear(x, re.data(), im.data(), 1e-12);
        }
    }
}

TEST(FftRoutinesTest, FourPointsGiveTheExactTransformInFloats)
{
    // x = 1, 2, 3, 4 with the kernel exp(+2πi·jk/4): 10, -2-2i, -2, -2+2i.
    const double in[4] = {1, 2, 3, 4};
    const double zeros[4] = {};
    double re[4], im[4];
    // fft_1d divides by the length, so the sums named above come out as a quarter: 10 becomes 2.5
    // and -2-2i becomes -0.5-0.5i.
    ASSERT_TRUE(fft_1d(4, in, zeros, re, im));
    const float expectedRe[4] = {2.5f, -0.5f, -0.5f, -0.5f};
    const float expectedIm[4] = {0.0f, -0.5f, 0.0f, 0.5f};
    for (int k = 0; k < 4; ++k) {
        // Narrowing to float drops noise in the last digits of a double, but a residue such as
        // 1e-17 would still differ from 0, so the zeros must be exact.
        EXPECT_EQ(expectedRe[k], static_cast<float>(re[k])) << k;
        EXPECT_EQ(expectedIm[k], static_cast<float>(im[k])) << k;
    }

    float magnitude[4] = {1, 2, 3, 4};
    float phase[4] = {};
    // The samples are replaced by their magnitudes, without the 1/n of fft_1d: bin 1 is -2-2i, so
    // its magnitude is the root of 8 and its phase 45 - 180 = -135 degrees. Bin 2 is -2 with an
    // imaginary part of exactly 0, which gives phase 0 and not 180.
    FftMagnitudePhase(magnitude, phase, 4);
    const float expectedMagnitude[4] = {10.0f, static_cast<float>(std::sqrt(8.0)), 2.0f,
                                        static_cast<float>(std::sqrt(8.0))};
    const float expectedPhase[4] = {0.0f, -135.0f, 0.0f, 135.0f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(expectedMagnitude[k], magnitude[k]) << k;
        EXPECT_FLOAT_EQ(expectedPhase[k], phase[k]) << k;
    }

    // A constant has all its energy in bin 0; FftMagnitude gives the same magnitudes as FftMagnitudePhase.
    float constant[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // Four samples of 0.5 add up to 2 in bin 0, again without scaling.
    FftMagnitude(constant, 4);
    EXPECT_EQ((std::vector<float>{2.0f, 0.0f, 0.0f, 0.0f}), std::vector<float>(constant, constant + 4));
}

TEST(FftRoutinesTest, PhaseFollowsEveryRuleOfItsBranches)
{
    // Degrees in one radian, 180/π.
    const double deg = 57.29577951308232;
    struct Case {
        double re, im, expected;
    };
    // The arctangent of im/re covers only -90 to 90 degrees, so a negative real part needs a
    // correction by the sign of the imaginary part. For (-1, 0.5) it gives about -26.57, and
    // adding 180 makes 153.43.
    const Case cases[] = {
        {0.0, 0.0, 0.0},                            // both parts zero
        {5e-19, -5e-19, 0.0},                       // both parts below the floor
        {1.0, 1.0, 45.0},                           // first quadrant
        {1.0, -1.0, -45.0},                         // fourth quadrant
        {0.0, 2.0, 90.0},                           // on the imaginary axis
        {-1.0, 0.5, std::atan(-0.5) * deg + 180.0}, // second quadrant: +180
        {-1.0, -0.5, std::atan(0.5) * deg - 180.0}, // third quadrant: -180
        {-1.0, 5e-19, 180.0},                       // tiny positive imaginary part on the negative axis
        {-1.0, -5e-19, -180.0},                     // tiny negative imaginary part on the negative axis
        {-1.0, 0.0, 0.0},                           // exactly 0 keeps the arctangent's value
        {-5e-19, 5e-19, 180.0},                     // below the floor, yet the negative real part still rules
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, FftPhaseDegrees(c.re, c.im), 1e-12) << c.re << " " << c.im;
}

// Each row must print its one message, return false and leave the output alone. The row with both
// faults shows that the arrays are checked before the length.
TEST(FftRoutinesTest, Fft1dRefusesBadArgumentsWithItsMessageAndTouchesNothing)
{
    const double in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        int n;
        bool missingArray;
        const char* message;
    };
    // The lengths separate the checks: -8 fails by its sign, and 6 is even but no power of two. 1
    // << 30 passes both tests and gets as far as the allocation; as the arrays hold 8 values, the
    // refusal must come before the samples are read.
    const Case cases[] = {
        {"missing array", 4, true, "bunk arrays to fft_1d\n"},
        {"missing array and bad length", 0, true, "bunk arrays to fft_1d\n"},
        {"zero length", 0, false, "nonpositive length in fft_1d\n"},
        {"negative length", -8, false, "nonpositive length in fft_1d\n"},
        {"three", 3, false, "bunk length in fft_1d\n"},
        {"six", 6, false, "bunk length in fft_1d\n"},
        {"no memory for the working array", 1 << 30, false, "cant new in fft_1d\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value -7 does not occur in the input, so a write to either array would show.
        std::vector<double> re(8, -7.0), im(8, -7.0);
        // The messages go to standard output. Each capture has to be ended by GetCapturedStdout
        // before the next one starts.
        testing::internal::CaptureStdout();
        const bool ran = fft_1d(c.n, in, in, c.missingArray ? nullptr : re.data(), im.data());
        EXPECT_EQ(c.message, testing::internal::GetCapturedStdout());
        EXPECT_FALSE(ran);
        EXPECT_EQ(std::vector<double>(8, -7.0), re);
        EXPECT_EQ(std::vector<double>(8, -7.0), im);
    }

    // A refused length leaves the magnitude and phase arrays as they were.
    float values[3] = {1, 2, 3};
    float phase[3] = {9, 9, 9};
    testing::internal::CaptureStdout();
    FftMagnitudePhase(values, phase, 3);
    // The message names fft_1d, which shows that FftMagnitudePhase passes its length on and stops
    // when the call is refused.
    EXPECT_EQ("bunk length in fft_1d\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ((std::vector<float>{1, 2, 3}), std::vector<float>(values, values + 3));
    EXPECT_EQ((std::vector<float>{9, 9, 9}), std::vector<float>(phase, phase + 3));
}

TEST(FftRoutinesTest, SineMagnitudeAndDecibelsAndExtremes)
{
    const int n = 64;
    std::vector<float> values(n), phase(n);
    // Three full periods in 64 samples put the energy in bin 3 and its mirror, 64 - 3 = 61. Each
    // gets half the length, 32, and the bins between stay near 0.
    for (int j = 0; j < n; ++j)
        values[j] = static_cast<float>(std::cos(2.0 * std::acos(-1.0) * 3 * j / n));
    FftMagnitudePhase(values.data(), phase.data(), n);
    EXPECT_NEAR(32.0f, values[3], 1e-4);
    EXPECT_NEAR(32.0f, values[61], 1e-4);
    EXPECT_NEAR(0.0f, values[4], 1e-4);
    EXPECT_EQ(3, ArrayArgMax(values.data(), n)); // the first of the two equal peaks
    EXPECT_NEAR(0.0f, ArrayMin(values.data(), n), 1e-4);

    // A level becomes 20·log10 of itself, so 10 gives 20 and 0.1 gives -20. Zero is not clamped
    // and gives minus infinity.
    float levels[4] = {1.0f, 10.0f, 0.1f, 0.0f};
    ArrayToDecibels(levels, 4);
    EXPECT_FLOAT_EQ(0.0f, levels[0]);
    EXPECT_FLOAT_EQ(20.0f, levels[1]);
    EXPECT_FLOAT_EQ(-20.0f, levels[2]);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), levels[3]);

    // The 7 stands at 1 and 3, and the first index wins. The -9 is larger in size than 7, so the
    // maximum is shown to go by signed value.
    const float mixed[5] = {-3.0f, 7.0f, -9.0f, 7.0f, 2.0f};
    EXPECT_EQ(7.0f, ArrayMax(mixed, 5));
    EXPECT_EQ(-9.0f, ArrayMin(mixed, 5));
    EXPECT_EQ(1, ArrayArgMax(mixed, 5));
}
