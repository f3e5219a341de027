// Stream maths and comparisons compiled into the engine and run through host blocks: four host channels packed into
// the lanes of each operand, the result unpacked to four host outputs, over operands that include zeros,
// negatives, infinities and NaN.
#include "components/stream/PolyFunctions.h"
#include "components/stream/StreamArithmetic.h"
#include "components/stream/StreamComparisons.h"
#include "runtime/SharedTables.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct TwoOperandCase {
    int typeId;
    std::function<std::uint32_t(float, float)> expected;
};

void PrintTo(const TwoOperandCase& c, std::ostream* os)
{
    *os << "type " << c.typeId;
}

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

std::uint32_t Mask(bool holds)
{
    return holds ? 0xFFFFFFFFu : 0u;
}

bool SameValue(std::uint32_t actual, std::uint32_t expected)
{
    return actual == expected || (std::isnan(std::bit_cast<float>(actual)) && std::isnan(std::bit_cast<float>(expected)));
}

const std::vector<TwoOperandCase>& Cases()
{
    const auto add = [](float a, float b) { return Bits(a + b); };
    const auto sub = [](float a, float b) { return Bits(a - b); };
    const auto mul = [](float a, float b) { return Bits(a * b); };
    const auto div = [](float a, float b) { return Bits(a / b); };
    const auto min = [](float a, float b) { return Bits(a < b ? a : b); };
    const auto max = [](float a, float b) { return Bits(a > b ? a : b); };
    const auto less = [](float a, float b) { return Mask(a < b); };
    const auto lessEq = [](float a, float b) { return Mask(a <= b); };
    const auto greater = [](float a, float b) { return Mask(!(a <= b)); };
    const auto greaterEq = [](float a, float b) { return Mask(!(a < b)); };
    // Current and superseded (or Poly and Mono) type of each class.
    static const std::vector<TwoOperandCase> cases = {
        {15, add},       {298, add},       {295, sub},    {297, sub},    {20, mul},      {78, mul},       {294, div},
        {296, div},      {86, min},        {307, min},    {85, max},     {308, max},     {318, less},     {322, less},
        {319, lessEq},   {323, lessEq},    {320, greater}, {324, greater}, {321, greaterEq}, {325, greaterEq},
    };
    return cases;
}

// Every ordered pair of the operand values, one pair per sample.
void OperandChannels(Channel& a, Channel& b)
{
    const float values[] = {0.0f, -0.0f, 1.0f, -2.5f, 3.0f, 1e-30f, kInf, -kInf, kNaN};
    for (float x : values) {
        for (float y : values) {
            a.push_back(x);
            b.push_back(y);
        }
    }
}

class StreamMathsEngineTest : public ::testing::TestWithParam<TwoOperandCase> {};

TEST_P(StreamMathsEngineTest, ComputesEveryOperandPairInEveryLane)
{
    // The type's class as the factory makes it; the superseded and Mono types, whose pins are Mono, compute all four
    // lanes just the same.
    const TwoOperandCase& c = GetParam();
    StreamSchematic schematic;
    CInstCustom& op = *schematic.Create(c.typeId);
    schematic.LaneInputs(op, 0);
    schematic.LaneInputs(op, 1);
    schematic.LaneOutputs(op, 0);
    schematic.Compile();
    Channel a, b;
    OperandChannels(a, b);
    // Lane k runs the pairs shifted by k samples, so every lane meets every pair.
    std::vector<Channel> inputs(8);
    const std::size_t count = a.size();
    for (std::size_t lane = 0; lane < 4; ++lane) {
        for (std::size_t n = 0; n < count; ++n) {
            inputs[lane].push_back(a[(n + lane) % count]);
            inputs[4 + lane].push_back(b[(n + lane) % count]);
        }
    }
    const std::vector<Channel> out = schematic.Run(static_cast<int>(count), inputs);
    for (std::size_t lane = 0; lane < 4; ++lane) {
        for (std::size_t n = 0; n < count; ++n) {
            const float x = inputs[lane][n];
            const float y = inputs[4 + lane][n];
            ASSERT_TRUE(SameValue(Bits(out[lane][n]), c.expected(x, y)))
                << "type " << c.typeId << " lane " << lane << ": in0=" << x << " in1=" << y << " gave " << out[lane][n];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TwoOperandTypes, StreamMathsEngineTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return "Type" + std::to_string(info.param.typeId); });

TEST(StreamMathsEngineEdgeTest, UnlinkedOperandsReadZero)
{
    // Add with only in0 passes it through; multiply with one input unlinked gives 0; min with in1 unlinked gives
    // min(in0, 0); divide by an unlinked in1 gives signed infinity.
    StreamSchematic schematic;
    CInstCustom& add = schematic.Add<CInstStreamAdd>(15);
    CInstCustom& mul = schematic.Add<CInstStreamMultiply>(20);
    CInstCustom& min = schematic.Add<CInstStreamMin>(86);
    CInstCustom& div = schematic.Add<CInstStreamDivide>(294);
    for (CInstCustom* op : {&add, &mul, &min, &div}) {
        schematic.Input(*op, 0);
        schematic.Output(*op, 0);
    }
    schematic.Compile();
    const Channel in = {2.0f, -3.0f, 0.0f};
    const std::vector<Channel> out = schematic.Run(3, {in, in, in, in});
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(in[n], out[0][n]);
        EXPECT_EQ(0.0f, out[1][n]);
        EXPECT_EQ(std::min(in[n], 0.0f), out[2][n]);
    }
    EXPECT_EQ(kInf, out[3][0]);
    EXPECT_EQ(-kInf, out[3][1]);
    EXPECT_TRUE(std::isnan(out[3][2]));
}

TEST(StreamMathsEngineEdgeTest, InstancesOfAClassWideCodeObjectComputeApart)
{
    // Multiply and Divide share one code object per class; each instance still binds it to cells of its own.
    StreamSchematic schematic;
    for (int id : {20, 78, 294, 296}) {
        CInstCustom& op = *schematic.Create(id);
        schematic.Input(op, 0);
        schematic.Input(op, 1);
        schematic.Output(op, 0);
    }
    schematic.Compile();
    const std::vector<Channel> out =
        schematic.Run(1, {{3.0f}, {5.0f}, {-2.0f}, {7.0f}, {1.0f}, {4.0f}, {9.0f}, {-3.0f}});
    EXPECT_EQ(15.0f, out[0][0]);
    EXPECT_EQ(-14.0f, out[1][0]);
    EXPECT_EQ(0.25f, out[2][0]);
    EXPECT_EQ(-3.0f, out[3][0]);
}

TEST(StreamMathsEngineEdgeTest, SeveralLinksIntoOneInputAreSummed)
{
    StreamSchematic schematic;
    CInstCustom& mul = schematic.Add<CInstStreamMultiply>(20);
    schematic.Input(mul, 0);
    schematic.Input(mul, 0);
    schematic.Input(mul, 1);
    schematic.Output(mul, 0);
    schematic.Compile();
    const Channel out = schematic.Run(2, {{1.0f, 2.0f}, {0.5f, -4.0f}, {10.0f, 3.0f}})[0];
    EXPECT_EQ(15.0f, out[0]);
    EXPECT_EQ(-6.0f, out[1]);
}

TEST(StreamFunctionsEngineTest, FunctionsComputeTheirLanes)
{
    BuildSharedTables();
    StreamSchematic schematic;
    CInstCustom& invert = schematic.Add<CInstPolyInvert>(38);
    CInstCustom& sine = schematic.Add<CInstPolySine>(42);
    CInstCustom& cosine = schematic.Add<CInstPolyCosine>(43);
    CInstCustom& tangent = schematic.Add<CInstPolyTangent>(44);
    for (CInstCustom* f : {&invert, &sine, &cosine, &tangent}) {
        schematic.Input(*f, 0);
        schematic.Output(*f, 0);
    }
    schematic.Compile();
    // Eight samples of each input; sine and cosine change their output only when the counter is a multiple of 4.
    const Channel x = {0.0f, 0.25f, 0.5f, 1.0f, 4.0f, -0.5f, 0.125f, 2.0f};
    const std::vector<Channel> out = schematic.Run(8, {x, x, x, x});
    for (std::size_t n = 0; n < 8; ++n) {
        if (x[n] == 0.0f)
            EXPECT_EQ(kInf, out[0][n]);
        else
            EXPECT_NEAR(1.0 / x[n], out[0][n], std::abs(1.0 / x[n]) * 1.5 / 4096) << x[n];
        const float held = x[n - n % 4];
        const float clamped = std::min(held, 0.997f);
        EXPECT_NEAR(std::sin(M_PI / 2 * clamped), out[1][n], 1e-4) << "sample " << n;
        EXPECT_NEAR(std::cos(M_PI / 2 * clamped), out[2][n], 1e-4) << "sample " << n;
        EXPECT_NEAR(std::cos(2 * M_PI * x[n]), out[3][n], 1e-4) << "sample " << n;
    }
}

TEST(StreamComparisonNamesTest, PolyAndMonoTypesNameThemselves)
{
    StreamSchematic schematic;
    EXPECT_EQ("Poly Less", schematic.Add<CInstStreamLess>(318).GetDisplayName());
    EXPECT_EQ("Mono Less", schematic.Add<CInstStreamLess>(322).GetDisplayName());
    EXPECT_EQ("Poly Greater or Equal To", schematic.Add<CInstStreamGreaterOrEqual>(321).GetDisplayName());
    EXPECT_EQ("Mono Less or Equal To", schematic.Add<CInstStreamLessOrEqual>(323).GetDisplayName());
    EXPECT_EQ("Calculates whether one signal is greater than another in value",
              schematic.Add<CInstStreamGreater>(324).GetDescription());
    EXPECT_EQ("Stream Divide", schematic.Add<CInstStreamDivide>(296).GetDisplayName());
    EXPECT_EQ("", schematic.Add<CInstPolyTangent>(44).GetDescription());
}

} // namespace
} // namespace korvane
