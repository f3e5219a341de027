#pragma once
// The numeric routines of the graph components and the wave-table mipmap builder: two radix-2 complex FFTs, the
// real-input transform fft_1d with its refusals, magnitude and phase spectra, decibels, and extreme searches.
// All work in place on arrays their callers own.

namespace korvane {

// In-place radix-2 decimation-in-time FFT of n complex points (n a power of two) stored as interleaved pairs
// (data[2k] real, data[2k + 1] imaginary of point k). Sign +1 uses the kernel exp(+2πi·jk/n), -1 the opposite;
// no scaling. The twiddle factor of a pass advances by a recurrence from θ = sign·2π / span.
void FftComplex(double* data, int n, int sign);

// In-place radix-2 FFT of 2^m points in separate real and imaginary arrays. Direction 1 uses exp(-2πi·jk/n) and
// divides every output by n; -1 uses exp(+2πi·jk/n) without scaling. Each pass's twiddle step comes from the
// previous one by half-angle formulas.
void FftSplitComplex(int direction, int m, double* real, double* imaginary);

// The transform of FftComplex with sign +1 of the n points (inReal, inImaginary), every output divided by n.
// Refuses missing arrays, n < 1, n not a power of two and a failed allocation, each with its message on the
// standard output, leaving the outputs untouched; answers whether it ran.
bool fft_1d(int n, const double* inReal, const double* inImaginary, double* outReal, double* outImaginary);

// In place: each element becomes n times the magnitude of fft_1d's output for the real input (the magnitude of
// the unscaled transform). Unchanged when fft_1d refuses.
void FftMagnitude(float* values, int n);
// The same magnitudes, and the phase of each bin in degrees into phase.
void FftMagnitudePhase(float* values, float* phase, int n);

// The phase of a bin in degrees: arctan(im / re), 0 when both parts are below 1e-18 in size; a negative real
// part moves it by ±180, and an imaginary part below 1e-18 in size there reads exactly ±180 by its sign (an
// imaginary part of exactly 0 keeps the arctangent's value).
double FftPhaseDegrees(double re, double im);

// In place: each element x becomes 20·log10(x).
void ArrayToDecibels(float* values, int n);

// Over n >= 1 elements: the largest, the smallest, the index of the first largest.
float ArrayMax(const float* values, int n);
float ArrayMin(const float* values, int n);
int ArrayArgMax(const float* values, int n);

} // namespace korvane
