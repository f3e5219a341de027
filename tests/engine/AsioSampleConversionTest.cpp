// The sample conversions between the drivers' formats and floats, and the 16-bit render of DirectSound: values at
// and beyond full scale, every converted type and width, the zero-filled and the untouched types.
#include "engine/AsioSampleConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace korvane {
namespace {

TEST(SampleConversionTest, SixteenBitRenderTruncatesAndSaturates)
{
    const struct {
        float in;
        std::int16_t out;
    } cases[] = {{1.0f, 32767},  {-1.0f, -32767}, {0.99999f, 32766}, {0.5f, 16383},   {1.5f, 32767},
                 {-1.5f, -32768}, {0.0f, 0},       {-0.5f, -16383},   {1e30f, 32767}, {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToInt16(c.in), c.out) << c.in;
}

// Little-endian bytes of n-byte integers.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::int64_t> values, int width)
{
    std::vector<std::uint8_t> bytes;
    for (std::int64_t v : values) {
        // The value becomes unsigned before the shift, so a negative number yields its two's
        // complement bytes: -32768 with width 2 gives 0x00, 0x80.
        for (int b = 0; b < width; ++b)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * b)));
    }
    return bytes;
}

TEST(SampleConversionTest, DriverIntegersBecomeFloats)
{
    // Inputs are divided by the magnitude of the negative limit, not by 32767 as on the output
    // side, so -32768 is exactly -1.0 and 16384 exactly 0.5. The 32-bit maximum is expected as 1.0
    // because a float's 24 significant bits cannot hold 2147483647.
    const struct {
        int type;
        std::vector<std::uint8_t> bytes;
        std::vector<float> expected;
    } cases[] = {
        {16, Bytes({32767, -32768, 16384, -1}, 2), {32767.0f / 32768.0f, -1.0f, 0.5f, -1.0f / 32768.0f}},
        {17, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x00, 0x40}, {8388607.0f / 8388608.0f, -1.0f, 0.5f}},
        {18, Bytes({2147483647, -2147483648LL, 1073741824}, 4), {1.0f, -1.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        // The fill of 9.0 matches no expected value, so a sample the conversion skips shows up in
        // the comparison.
        std::vector<float> out(c.expected.size(), 9.0f);
        AsioInputToFloat(c.type, c.bytes.data(), out.data(), static_cast<int>(out.size()));
        EXPECT_EQ(out, c.expected) << "type " << c.type;
    }
    // Int24 0x7FFFFF is 0.99999988 after one rounding to float.
    float value = 0.0f;
    const std::uint8_t top[] = {0xFF, 0xFF, 0x7F};
    AsioInputToFloat(17, top, &value, 1);
    EXPECT_FLOAT_EQ(value, 0.99999988f);
}

TEST(SampleConversionTest, Float32PassesBitForBitAndOtherInputTypesGiveZeros)
{
    // A value above full scale, a negative zero and an infinity would each be altered by clamping
    // or arithmetic. The comparison is by bytes because == treats -0.0 and 0.0 as equal.
    const float in[] = {1.5f, -0.0f, std::numeric_limits<float>::infinity()};
    float out[3] = {};
    AsioInputToFloat(19, in, out, 3);
    EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
    for (int type : {0, 1, 2, 20, 27, 99}) {
        float zeros[2] = {7.0f, 7.0f};
        // The source bytes are all nonzero, and 16 of them cover two samples of up to 8 bytes, so
        // a zero result cannot have been copied from the input.
        const std::uint8_t raw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        AsioInputToFloat(type, raw, zeros, 2);
        EXPECT_EQ(zeros[0], 0.0f) << type;
        EXPECT_EQ(zeros[1], 0.0f) << type;
    }
}

TEST(SampleConversionTest, FloatsBecomeDriverIntegersSaturatedAtFullScale)
{
    const std::vector<float> in = {1.0f, -1.0f, 0.5f, 1.5f, -1.5f, 0.0f};
    // Full scale is the largest positive integer of each width, and fractions are cut: 0.5 *
    // 8388607 = 4194303.5 becomes 4194303. -1.5 saturates one step below the result for -1.0. The
    // 1073741823 in the 32-bit row needs 30 bits, so it cannot come from a product rounded to
    // float.
    const struct {
        int type;
        int width;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {16, 2, {32767, -32767, 16383, 32767, -32768, 0}},
        {17, 3, {8388607, -8388607, 4194303, 8388607, -8388608, 0}},
        {18, 4, {2147483647, -2147483647, 1073741823, 2147483647, -2147483648LL, 0}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out(in.size() * static_cast<std::size_t>(c.width), 0xEE);
        FloatToAsioOutput(c.type, in.data(), out.data(), static_cast<int>(in.size()));
        std::vector<std::int64_t> values;
        for (std::size_t i = 0; i < in.size(); ++i) {
            std::uint64_t v = 0;
            for (int b = 0; b < c.width; ++b)
                v |= static_cast<std::uint64_t>(out[i * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(b)])
                     << (8 * b);
            // Moving the sample's top bit to bit 63 and shifting back arithmetically extends the
            // sign. For width 2 the shift is 48, and 0x8000 becomes -32768.
            const int shift = 64 - 8 * c.width;
            values.push_back(static_cast<std::int64_t>(v << shift) >> shift);
        }
        EXPECT_EQ(values, c.expected) << "type " << c.type;
    }
}

TEST(SampleConversionTest, OutputTypesWithoutConversionAreZeroFilledOrLeftAlone)
{
    const float in[2] = {0.5f, -0.5f};
    const struct {
        int type;
        int width; // bytes per sample zeroed; 0 = untouched
    } cases[] = {{0, 2},  {1, 3},  {4, 8},  {20, 8}, {2, 4},  {3, 4},  {8, 4},  {11, 4}, {24, 4},
                 {27, 4}, {5, 0},  {7, 0},  {12, 0}, {15, 0}, {21, 0}, {23, 0}, {28, 0}, {100, 0}};
    for (const auto& c : cases) {
        // Two samples of the widest type take 16 of the 32 bytes, so at least 16 guard bytes
        // remain to show a write that runs too far.
        std::vector<std::uint8_t> out(32, 0x5A);
        FloatToAsioOutput(c.type, in, out.data(), 2);
        // Exactly the first 2 * width bytes must be zero. With width 0 the condition is never
        // true, and the whole buffer must keep its fill.
        for (std::size_t b = 0; b < out.size(); ++b)
            EXPECT_EQ(out[b], b < static_cast<std::size_t>(2 * c.width) ? 0 : 0x5A) << "type " << c.type << " byte " << b;
    }
    float copy[2] = {};
    FloatToAsioOutput(19, in, copy, 2);
    EXPECT_EQ(std::memcmp(in, copy, sizeof in), 0);
}

} // namespace
} // namespace korvane
