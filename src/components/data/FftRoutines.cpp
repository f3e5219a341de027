/*
 * Computes Fourier transforms of power-of-two length and derives magnitudes, phases and decibels
 * from them. Real data passes through RealSpectrum to fft_1d, which checks it, interleaves it into
 * a work buffer, runs FftComplex and divides by n; the magnitude routines multiply by n again.
 * FftSplitComplex stands apart, with its own sign and scaling convention. The two transform cores
 * check nothing, so their callers must guarantee the length.
 */
#include "components/data/FftRoutines.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace korvane {

namespace {

constexpr double kTwoPi = 6.28318530717959;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kPhaseFloor = 1e-18;

} // namespace

double FftPhaseDegrees(double re, double im)
{
    double phase = 0.0;
    // Skipping the division when both parts are tiny avoids 0/0, which would give NaN. With re =
    // +0 and im = 1 the quotient is infinite and the arctangent gives 90.
    if (std::fabs(re) >= kPhaseFloor || std::fabs(im) >= kPhaseFloor)
        phase = std::atan(im / re) * kDegreesPerRadian;
    // The arctangent covers only -90 to 90 degrees, so the left half-plane needs a shift: (-1, 1)
    // gives -45 + 180 = 135, and (-1, -1) gives 45 - 180 = -135.
    if (re < 0.0) {
        if (im > 0.0 && im < kPhaseFloor)
            phase = 180.0;
        else if (im < 0.0 && im > -kPhaseFloor)
            phase = -180.0;
        else if (im > 0.0)
            phase += 180.0;
        else if (im < 0.0)
            phase -= 180.0;
    }
    return phase;
}

namespace {

// Runs fft_1d over the real input with a zero imaginary part; answers false when it refused.
bool RealSpectrum(const float* values, int n, std::unique_ptr<double[]>& re, std::unique_ptr<double[]>& im)
{
    // fft_1d judges the length itself: the arrays exist even for a count below 1.
    const auto count = static_cast<std::size_t>(n < 1 ? 1 : n);
    std::unique_ptr<double[]> inRe(new (std::nothrow) double[count]);
    // The trailing parentheses zero the array, which supplies the imaginary part; the other arrays
    // start uninitialised.
    std::unique_ptr<double[]> inIm(new (std::nothrow) double[count]());
    re.reset(new (std::nothrow) double[count]);
    im.reset(new (std::nothrow) double[count]);
    if (!inRe || !inIm || !re || !im) {
        std::fputs("cant new in fft_1d\n", stdout);
        return false;
    }
    for (int i = 0; i < n; ++i)
        inRe[i] = values[i];
    return fft_1d(n, inRe.get(), inIm.get(), re.get(), im.get());
}

} // namespace

void FftComplex(double* data, int n, int sign)
{
    // Positions below are counted in doubles: point k occupies 2k and 2k + 1.
    const std::int64_t total = 2 * static_cast<std::int64_t>(n);
    // Bit-reversal reordering: j is the mirrored position of i. With n = 8, point 1 (i = 2) trades
    // places with point 4 (j = 8).
    std::int64_t j = 0;
    for (std::int64_t i = 0; i < total; i += 2) {
        // Swapping only when j is ahead handles each pair once; a second swap would undo the
        // first.
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        std::int64_t bit = n;
        // Adds one to j with the carry running from the top bit downwards. The top bit is n rather
        // than n / 2 because positions count doubles.
        while (bit >= 2 && j >= bit) {
            j -= bit;
            bit >>= 1;
        }
        j += bit;
    }
    // Each pass joins two blocks of span doubles into one of twice the size, starting with single
    // points. For n = 1 no pass runs.
    for (std::int64_t span = 2; span < total; span <<= 1) {
        const std::int64_t step = span << 1;
        const double theta = sign * (kTwoPi / static_cast<double>(span));
        const double half = std::sin(0.5 * theta);
        // This equals cos(theta) - 1, computed without subtracting nearly equal numbers when theta
        // is small.
        const double cosMinusOne = -2.0 * half * half;
        const double sine = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (std::int64_t m = 0; m < span; m += 2) {
            for (std::int64_t i = m; i < total; i += step) {
                const std::int64_t k = i + span;
                const double tr = wr * data[k] - wi * data[k + 1];
                const double ti = wr * data[k + 1] + wi * data[k];
                data[k] = data[i] - tr;
                data[k + 1] = data[i + 1] - ti;
                data[i] += tr;
                data[i + 1] += ti;
            }
            // The line for wi needs the old wr. With span 4 and sign 1, theta is a quarter turn
            // and the factor goes from (1, 0) to (0, 1).
            const double previous = wr;
            wr = wr * cosMinusOne - wi * sine + wr;
            wi = wi * cosMinusOne + previous * sine + wi;
        }
    }
}

void FftSplitComplex(int direction, int m, double* real, double* imaginary)
{
    const std::int64_t n = std::int64_t{1} << m;
    std::int64_t j = 0;
    // Stopping before the last point matters: there j has all bits set, and the inner loop would
    // reach bit 0 and never end.
    for (std::int64_t i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(real[i], real[j]);
            std::swap(imaginary[i], imaginary[j]);
        }
        std::int64_t bit = n >> 1;
        while (bit <= j) {
            j -= bit;
            bit >>= 1;
        }
        j += bit;
    }
    // The first pass turns by half a circle. The half-angle formulas then give (0, ±1), a quarter
    // turn, and next an eighth.
    double c = -1.0;
    double s = 0.0;
    std::int64_t span = 1;
    for (int pass = 0; pass < m; ++pass) {
        const std::int64_t half = span;
        span <<= 1;
        double ur = 1.0;
        double ui = 0.0;
        for (std::int64_t k = 0; k < half; ++k) {
            for (std::int64_t i = k; i < n; i += span) {
                const std::int64_t p = i + half;
                const double tr = ur * real[p] - ui * imaginary[p];
                const double ti = ur * imaginary[p] + ui * real[p];
                real[p] = real[i] - tr;
                imaginary[p] = imaginary[i] - ti;
                real[i] += tr;
                imaginary[i] += ti;
            }
            const double next = ur * c - ui * s;
            ui = ur * s + ui * c;
            ur = next;
        }
        // s must be computed before c is overwritten, as both formulas use the old c.
        s = std::sqrt((1.0 - c) / 2.0);
        if (direction == 1)
            s = -s;
        c = std::sqrt((1.0 + c) / 2.0);
    }
    if (direction == 1) {
        for (std::int64_t i = 0; i < n; ++i) {
            real[i] /= static_cast<double>(n);
            imaginary[i] /= static_cast<double>(n);
        }
    }
}

bool fft_1d(int n, const double* inReal, const double* inImaginary, double* outReal, double* outImaginary)
{
    if (!inReal || !inImaginary || !outReal || !outImaginary) {
        std::fputs("bunk arrays to fft_1d\n", stdout);
        return false;
    }
    if (n < 1) {
        std::fputs("nonpositive length in fft_1d\n", stdout);
        return false;
    }
    // Rounds the logarithm to the nearest power and compares: 6 rounds to 2^3 = 8 and is refused,
    // while 1 passes as 2^0.
    if (static_cast<double>(n) != std::pow(2.0, std::round(std::log2(static_cast<double>(n))))) {
        std::fputs("bunk length in fft_1d\n", stdout);
        return false;
    }
    const auto count = static_cast<std::size_t>(n);
    std::unique_ptr<double[]> work;
    // A byte size that would overflow leaves work null and takes the same path as a failed
    // allocation.
    if (count <= SIZE_MAX / (2 * sizeof(double)))
        work.reset(new (std::nothrow) double[2 * count]);
    if (!work) {
        std::fputs("cant new in fft_1d\n", stdout);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        work[2 * i] = inReal[i];
        work[2 * i + 1] = inImaginary[i];
    }
    FftComplex(work.get(), n, 1);
    // Results leave the work buffer only now, so the output arrays may be the input arrays.
    for (std::size_t i = 0; i < count; ++i) {
        outReal[i] = work[2 * i] / n;
        outImaginary[i] = work[2 * i + 1] / n;
    }
    return true;
}

void FftMagnitude(float* values, int n)
{
    std::unique_ptr<double[]> re, im;
    if (!RealSpectrum(values, n, re, im))
        return;
    // The factor n cancels fft_1d's division: four ones give 4 in bin 0 and 0 elsewhere.
    for (int i = 0; i < n; ++i)
        values[i] = static_cast<float>(n * std::sqrt(re[i] * re[i] + im[i] * im[i]));
}

void FftMagnitudePhase(float* values, float* phase, int n)
{
    std::unique_ptr<double[]> re, im;
    if (!RealSpectrum(values, n, re, im))
        return;
    for (int i = 0; i < n; ++i) {
        values[i] = static_cast<float>(n * std::sqrt(re[i] * re[i] + im[i] * im[i]));
        phase[i] = static_cast<float>(FftPhaseDegrees(re[i], im[i]));
    }
}

void ArrayToDecibels(float* values, int n)
{
    // An element of 0 becomes minus infinity and a negative one NaN; 10 becomes 20.
    for (int i = 0; i < n; ++i)
        values[i] = static_cast<float>(20.0 * std::log10(values[i]));
}

float ArrayMax(const float* values, int n)
{
    return values[ArrayArgMax(values, n)];
}

float ArrayMin(const float* values, int n)
{
    float smallest = values[0];
    for (int i = 1; i < n; ++i)
        if (values[i] < smallest)
            smallest = values[i];
    return smallest;
}

int ArrayArgMax(const float* values, int n)
{
    int index = 0;
    // The strict comparison keeps the first of equal values: {1, 3, 3} gives 1. A NaN in front is
    // never replaced.
    for (int i = 1; i < n; ++i)
        if (values[i] > values[index])
            index = i;
    return index;
}

} // namespace korvane
