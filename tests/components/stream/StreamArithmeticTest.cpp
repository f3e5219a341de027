// The two-operand stream programs, run over a table of operand pairs that includes zeros of both signs, negatives,
// infinities and NaN.
#include "components/stream/StreamArithmetic.h"
#include "support/AssembledProgram.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace korvane {
namespace {

// Assembles one program per two-operand statement, loads pairs of operands into the lanes and
// compares the results as raw 32-bit patterns, which lets arithmetic results and comparison masks
// share one path. The broad test looks up a lane rule for each statement and runs it over the full
// grid of operand pairs. The two tests after it spell out the cases that are easiest to get wrong:
// division by zero, and comparison of equal values.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Pairs a statement, which combines xmm0 with in1, with the rule for a single lane. Here a stands
// for in0 and b for in1, and their order matters for subtraction, division, minimum, maximum and
// the comparisons.
struct Operation {
    const char* statement;
    // The expected lane, as the bits of a float or of a mask.
    std::function<std::uint32_t(float, float)> expected;
};

// Keeps the sign of zero visible: 0.0f and -0.0f compare equal as floats but have different bits.
std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// A packed comparison fills the whole lane with ones or zeros rather than giving 1 or 0.
std::uint32_t Mask(bool holds)
{
    return holds ? 0xFFFFFFFFu : 0u;
}

const std::vector<Operation>& Operations()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<Operation> operations = {
        {"addps xmm0,in1;", [](float a, float b) { return Bits(a + b); }},
        {"subps xmm0,in1;", [](float a, float b) { return Bits(a - b); }},
        {"mulps xmm0,in1;", [](float a, float b) { return Bits(a * b); }},
        {"divps xmm0,in1;", [](float a, float b) { return Bits(a / b); }},
        // The processor's rule: the in1 lane unless in0 is strictly smaller (greater), so equal lanes and NaN give in1.
        {"minps xmm0,in1;", [](float a, float b) { return Bits(a < b ? a : b); }},
        {"maxps xmm0,in1;", [](float a, float b) { return Bits(a > b ? a : b); }},
        {"cmpps xmm0,in1,1;", [](float a, float b) { return Mask(a < b); }},
        {"cmpps xmm0,in1,2;", [](float a, float b) { return Mask(a <= b); }},
        // Greater and greater-or-equal are the negated forms: true where either operand is NaN.
        {"cmpps xmm0,in1,6;", [](float a, float b) { return Mask(!(a <= b)); }},
        {"cmpps xmm0,in1,5;", [](float a, float b) { return Mask(!(a < b)); }},
    };
    return operations;
}

std::vector<std::pair<float, float>> OperandPairs()
{
    // Nine values give 81 ordered pairs, each value also meeting itself. Both zeros are there
    // because minimum and maximum of 0 and -0 return in1, which only the bits reveal.
    const float values[] = {0.0f, -0.0f, 1.0f, -2.5f, 3.0f, 1e-30f, kInf, -kInf, kNaN};
    std::vector<std::pair<float, float>> pairs;
    for (float a : values)
        for (float b : values)
            pairs.emplace_back(a, b);
    return pairs;
}

bool SameValue(std::uint32_t actual, std::uint32_t expected)
{
    // Any NaN stands for NaN: the processor's NaN need not carry the C++ library's payload or sign.
    const float a = std::bit_cast<float>(actual);
    const float e = std::bit_cast<float>(expected);
    // Bits are compared first, so masks and signed zeros must match exactly; the NaN clause is
    // needed where, for instance, infinity minus infinity produces the processor's own NaN.
    return actual == expected || (std::isnan(a) && std::isnan(e));
}

TEST(StreamArithmeticTest, EveryOperationMatchesItsLaneRuleOverAllOperandPairs)
{
    const auto pairs = OperandPairs();
    for (const Operation& operation : Operations()) {
        test::AssembledProgram program(TwoOperandProgramText(operation.statement));
        // 81 pairs do not divide by four: the run starting at pair 80 fills lanes 1 to 3 with
        // pairs 0 to 2 again, which is what the remainder in the index is for.
        for (std::size_t first = 0; first < pairs.size(); first += 4) {
            for (int lane = 0; lane < 4; ++lane) {
                const auto& [a, b] = pairs[(first + static_cast<std::size_t>(lane)) % pairs.size()];
                program.F("in0", lane) = a;
                program.F("in1", lane) = b;
            }
            program.Run();
            for (int lane = 0; lane < 4; ++lane) {
                // Must use the same index as the loading loop, or a lane would be judged by
                // another lane's operands.
                const auto& [a, b] = pairs[(first + static_cast<std::size_t>(lane)) % pairs.size()];
                // Read as an integer so that a mask or NaN pattern is taken over unchanged.
                const auto actual = static_cast<std::uint32_t>(program.I("out0", lane));
                EXPECT_TRUE(SameValue(actual, operation.expected(a, b)))
                    << operation.statement << " in0=" << a << " in1=" << b << " lane " << lane << " gave "
                    << std::bit_cast<float>(actual) << " (0x" << std::hex << actual << ")";
            }
        }
    }
}

TEST(StreamArithmeticTest, DivisionByZeroGivesSignedInfinityAndZeroByZeroNaN)
{
    test::AssembledProgram program(TwoOperandProgramText("divps xmm0,in1;"));
    const float in0[4] = {1.0f, -3.0f, 0.0f, 5.0f};
    // The sign of the infinity comes from both operands, so the negative zero in the last lane
    // turns 5 into negative infinity.
    const float in1[4] = {0.0f, 0.0f, 0.0f, -0.0f};
    for (int lane = 0; lane < 4; ++lane) {
        program.F("in0", lane) = in0[lane];
        program.F("in1", lane) = in1[lane];
    }
    program.Run();
    EXPECT_EQ(kInf, program.F("out0", 0));
    EXPECT_EQ(-kInf, program.F("out0", 1));
    EXPECT_TRUE(std::isnan(program.F("out0", 2)));
    EXPECT_EQ(-kInf, program.F("out0", 3));
}

TEST(StreamArithmeticTest, ComparisonsOfEqualValuesSplitStrictFromNonStrict)
{
    // Entries with the same index belong together: less with less-or-equal, then greater with
    // greater-or-equal, the latter two written as negated comparisons.
    const char* strict[] = {"cmpps xmm0,in1,1;", "cmpps xmm0,in1,6;"};
    const char* nonStrict[] = {"cmpps xmm0,in1,2;", "cmpps xmm0,in1,5;"};
    for (int k = 0; k < 2; ++k) {
        test::AssembledProgram less(TwoOperandProgramText(strict[k]));
        test::AssembledProgram lessOrEqual(TwoOperandProgramText(nonStrict[k]));
        for (test::AssembledProgram* program : {&less, &lessOrEqual}) {
            for (int lane = 0; lane < 4; ++lane) {
                // The lanes hold -1.5, -0.5, 0.5 and 1.5, so equality is tried on both sides of
                // zero.
                program->F("in0", lane) = static_cast<float>(lane) - 1.5f;
                program->F("in1", lane) = static_cast<float>(lane) - 1.5f;
            }
            program->Run();
        }
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_EQ(0, less.I("out0", lane));
            // A mask of all ones reads as -1 in a signed integer.
            EXPECT_EQ(-1, lessOrEqual.I("out0", lane));
        }
    }
}

} // namespace
} // namespace korvane
