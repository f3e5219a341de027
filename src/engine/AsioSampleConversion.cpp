#include "engine/AsioSampleConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvane {

namespace {

// The product truncated toward zero and held within [low, high]; NaN gives 0. The 16- and 24-bit products of a
// float and their constants are exact in double precision, so they give what extended precision gives; the 32-bit
// one is formed in extended precision.
template <typename Real>
std::int32_t Saturate(Real product, std::int32_t low, std::int32_t high)
{
    if (!(product > static_cast<Real>(low)))
        return std::isnan(product) ? 0 : low;
    if (!(product < static_cast<Real>(high)))
        return high;
    return static_cast<std::int32_t>(product);
}

void StoreLittleEndian(std::uint8_t* out, std::uint32_t value, int bytes)
{
    for (int b = 0; b < bytes; ++b)
        out[b] = static_cast<std::uint8_t>(value >> (8 * b));
}

std::uint32_t LoadLittleEndian(const std::uint8_t* in, int bytes)
{
    std::uint32_t value = 0;
    for (int b = 0; b < bytes; ++b)
        value |= static_cast<std::uint32_t>(in[b]) << (8 * b);
    return value;
}

// Bytes of a sample of a type that is zero-filled; 0 for a type that is left untouched.
int ZeroFilledWidth(int type)
{
    switch (type) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 4:
    case 20:
        return 8;
    case 2:
    case 3:
    case 8:
    case 9:
    case 10:
    case 11:
    case 24:
    case 25:
    case 26:
    case 27:
        return 4;
    default:
        return 0;
    }
}

template <int Bytes, typename Real>
void ConvertInts(const float* in, std::uint8_t* out, int n, Real scale, std::int32_t low, std::int32_t high)
{
    for (int i = 0; i < n; ++i) {
        const std::int32_t value = Saturate(static_cast<Real>(in[i]) * scale, low, high);
        StoreLittleEndian(out + Bytes * i, static_cast<std::uint32_t>(value), Bytes);
    }
}

} // namespace

// Every driver integer times its power of two is exact in double precision, so the one rounding to float gives what
// extended precision gives.
void AsioInputToFloat(int type, const void* in, float* out, int n)
{
    const auto* bytes = static_cast<const std::uint8_t*>(in);
    switch (type) {
    case 16:
        for (int i = 0; i < n; ++i) {
            const auto sample = static_cast<std::int16_t>(LoadLittleEndian(bytes + 2 * i, 2));
            out[i] = static_cast<float>(static_cast<double>(sample) * 0x1p-15);
        }
        break;
    case 17:
        for (int i = 0; i < n; ++i) {
            // The three bytes above a zero byte: the sample times 2^8 as a signed 32-bit value.
            const auto sample = static_cast<std::int32_t>(LoadLittleEndian(bytes + 3 * i, 3) << 8);
            out[i] = static_cast<float>(static_cast<double>(sample) * 0x1p-31);
        }
        break;
    case 18:
        for (int i = 0; i < n; ++i) {
            const auto sample = static_cast<std::int32_t>(LoadLittleEndian(bytes + 4 * i, 4));
            out[i] = static_cast<float>(static_cast<double>(sample) * 0x1p-31);
        }
        break;
    case 19:
        std::memcpy(out, in, 4 * static_cast<std::size_t>(n));
        break;
    default:
        std::fill(out, out + n, 0.0f);
        break;
    }
}

void FloatToAsioOutput(int type, const float* in, void* out, int n)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    switch (type) {
    case 16:
        ConvertInts<2>(in, bytes, n, 32767.49999, -32768, 32767);
        break;
    case 17:
        ConvertInts<3>(in, bytes, n, 8388607.0, -8388608, 8388607);
        break;
    case 18:
        ConvertInts<4>(in, bytes, n, static_cast<long double>(2147483647.49999), INT32_MIN, INT32_MAX);
        break;
    case 19:
        std::memcpy(out, in, 4 * static_cast<std::size_t>(n));
        break;
    default:
        if (const int width = ZeroFilledWidth(type))
            std::memset(out, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(n));
        break;
    }
}

std::int16_t FloatToInt16(float x)
{
    return static_cast<std::int16_t>(Saturate(static_cast<double>(x) * 32767.0, -32768, 32767));
}

} // namespace korvane
