// Code-language programs translated, assembled and run for real: their output lanes equal values computed here.
#include "assembler/LanguageEntryPoints.h"
#include "runtime/SharedTables.h"
#include "support/AssembledProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace korvane {
namespace {

using test::AssembledProgram;
using Lanes = std::array<float, 4>;

// Translates the source to assembler text and gives that to the base class, which assembles it.
// The flag chooses between the SSE2 translation and the one without it.
struct Program : AssembledProgram {
    explicit Program(const std::string& source, bool sse2 = true) : AssembledProgram(CompileCodeSource(source, sse2))
    {
        // Runs after the base class has assembled the text, yet before any test can call Run,
        // which is when the table values are read.
        BuildSharedTables();
    }
    Lanes Get(const char* name)
    {
        return {F(name, 0), F(name, 1), F(name, 2), F(name, 3)};
    }
};

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

float FromBits(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// Bit for bit, any NaN matching any NaN.
bool Same(float expected, float actual)
{
    // Comparing bits tells -0 from 0, which == would treat as equal. NaNs are let through as a
    // group because their bits can differ between two ways of computing the same value.
    return (std::isnan(expected) && std::isnan(actual)) || Bits(expected) == Bits(actual);
}

void ExpectLanes(const Lanes& expected, const Lanes& actual)
{
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_TRUE(Same(expected[lane], actual[lane]))
            << "lane " << lane << ": expected " << expected[lane] << ", got " << actual[lane];
}

TEST(CodeLanguageRunTest, ArithmeticAndComparisonsUsedAsMasks)
{
    // A comparison gives a lane of all ones or all zeros, so & keeps the other operand or clears
    // it. & binds tighter than +, so the masked values add up: lane 1, where both are -2, gives
    // 1+8=9, and lane 0 gives 2+4=6. b|0 and a&a leave their values unchanged.
    Program p("streamin a; streamin b; streamout sum; streamout mix; streamout larger; streamout masks;\n"
              "sum = a+b*2-a/4;\n"
              "mix = (a*b) - (b|0) + (a&a);\n"
              "larger = (a>b)&a + (a<=b)&b;\n"
              "masks = (a==b)&1 + (a!=b)&2 + (a<b)&4 + (a>=b)&8;");
    const Lanes a{1.5f, -2.0f, 3.0f, 0.25f}, b{2.0f, -2.0f, -7.0f, 100.0f};
    p.SetLanes("a", a);
    p.SetLanes("b", b);
    p.Run();
    Lanes sum, mix, larger, masks;
    for (int k = 0; k < 4; ++k) {
        sum[k] = a[k] + b[k] * 2.0f - a[k] / 4.0f;
        mix[k] = a[k] * b[k] - b[k] + a[k];
        larger[k] = a[k] > b[k] ? a[k] : b[k];
        masks[k] = (a[k] == b[k] ? 1.0f : 0.0f) + (a[k] != b[k] ? 2.0f : 0.0f) + (a[k] < b[k] ? 4.0f : 0.0f) +
                   (a[k] >= b[k] ? 8.0f : 0.0f);
    }
    ExpectLanes(sum, p.Get("sum"));
    ExpectLanes(mix, p.Get("mix"));
    ExpectLanes(larger, p.Get("larger"));
    ExpectLanes(masks, p.Get("masks"));
}

TEST(CodeLanguageRunTest, RemainderLogarithmAndRounding)
{
    Program p("streamin a; streamin b; streamout rem; streamout lg; streamout rounded; streamout truncated;\n"
              "rem = a%b; lg = log10(b); rounded = rndint(a); truncated = int(a);");
    // Lane 0 shows the nearest quotient: 0.5/0.3 is about 1.67, so 2 is taken and the remainder is
    // near -0.1, not 0.2. The halves 0.5 and 2.5 round to the even 0 and 2.
    const Lanes a{0.5f, 2.5f, -0.5f, 7.25f}, b{0.3f, 100.0f, 0.001f, 2.0f};
    p.SetLanes("a", a);
    p.SetLanes("b", b);
    p.Run();
    const Lanes rem = p.Get("rem"), lg = p.Get("lg"), rounded = p.Get("rounded"), truncated = p.Get("truncated");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::remainder(a[k], b[k]), rem[k]); // the remainder with the nearest quotient
        EXPECT_FLOAT_EQ(std::log10(b[k]), lg[k]);
        // Both round to the nearest integer, halves to even.
        EXPECT_EQ(std::nearbyint(a[k]), rounded[k]);
        EXPECT_EQ(std::nearbyint(a[k]), truncated[k]);
    }
    // This check is bit for bit, so rndint must keep the sign of -0.5 in its zero. For int the
    // loop compares by value, which accepts either zero.
    ExpectLanes({0.0f, 2.0f, -0.0f, 7.0f}, rounded);
}

// A phase of 1 is one period of 65536 entries, and a shift of 16384 is the quarter period that
// turns sine into cosine. The mask also wraps negative phases: -1.3 scales to about -85197, which
// becomes entry 45875, the same as for 0.7.
float TableSine(float phase, float shift)
{
    const float scaled = phase * 65536.0f + shift;
    const int index = static_cast<int>(std::nearbyint(scaled)) & 65535;
    return SineTable[index];
}

TEST(CodeLanguageRunTest, SineCosineAndTangentReadTheSharedSineTable)
{
    // sr passes a computed argument instead of a plain variable, and must still give the same
    // values as s.
    Program p("streamin a; streamout s; streamout c; streamout t; streamout sr;\n"
              "s = sin1(a); c = cos1(a); t = tan1(a); sr = sin1(a*1)+0;");
    const Lanes a{0.0f, 0.25f, 0.1f, -1.3f};
    p.SetLanes("a", a);
    p.Run();
    Lanes s, c, t;
    for (int k = 0; k < 4; ++k) {
        s[k] = TableSine(a[k], 0.0f);
        c[k] = TableSine(a[k], 16384.0f);
        // The tangent is the quotient of two table entries, not std::tan, and is expected with
        // exactly those bits. At 0.25 the divisor is the table's own value for sin(pi).
        t[k] = s[k] / c[k];
    }
    ExpectLanes(s, p.Get("s"));
    ExpectLanes(c, p.Get("c"));
    ExpectLanes(t, p.Get("t"));
    ExpectLanes(s, p.Get("sr"));
    EXPECT_EQ(1.0f, p.F("s", 1));
}

TEST(CodeLanguageRunTest, MinimumAndMaximum)
{
    Program p("streamin a; streamin b; streamout lo; streamout hi; lo = min(a,b); hi = max(b,a);");
    const Lanes a{1.0f, -5.0f, 3.0f, 0.0f}, b{2.0f, -6.0f, 3.0f, -0.5f};
    p.SetLanes("a", a);
    p.SetLanes("b", b);
    p.Run();
    ExpectLanes({1.0f, -6.0f, 3.0f, -0.5f}, p.Get("lo"));
    ExpectLanes({2.0f, -5.0f, 3.0f, 0.0f}, p.Get("hi"));
}

TEST(CodeLanguageRunTest, MinimumAndMaximumOfValuesInRegisters)
{
    // Computed operands sit in registers: the translation passes them through a cell.
    Program p("streamin a; streamin b; streamout lo; streamout hi; streamout clip;\n"
              "lo = min(a*2, b+1); hi = max(a*2, 0); clip = min(max(a, -1), 1);");
    // Lane 1 takes clip to its lower limit: max(-5,-1) is -1. Lane 0 gives min(2,3)=2 for lo.
    const Lanes a{1.0f, -5.0f, 3.0f, 0.25f}, b{2.0f, -6.0f, 3.0f, -0.5f};
    p.SetLanes("a", a);
    p.SetLanes("b", b);
    p.Run();
    Lanes lo, hi, clip;
    for (int k = 0; k < 4; ++k) {
        lo[k] = std::min(a[k] * 2.0f, b[k] + 1.0f);
        hi[k] = std::max(a[k] * 2.0f, 0.0f);
        clip[k] = std::min(std::max(a[k], -1.0f), 1.0f);
    }
    ExpectLanes(lo, p.Get("lo"));
    ExpectLanes(hi, p.Get("hi"));
    ExpectLanes(clip, p.Get("clip"));
    // The assembled code must have no cell named xmm0, which would mean that an operand meant as a
    // register was taken for a variable.
    EXPECT_EQ(nullptr, p.code->FindVar("xmm0")) << "a register read as a variable";
}

// The parameter is the sse2 flag, so the same index rules are checked for both translations.
class CodeLanguageIndexFormTest : public testing::TestWithParam<bool> {};

TEST_P(CodeLanguageIndexFormTest, ElementWritesAndReadsClampTheirIndices)
{
    // Each lane writes and reads its own element; indices below 0 take the first, beyond the array the last.
    Program p("streamin i; streamin j; streamout o; streamout r; float t[4];\n"
              "t[i] = i*10+1; o = t[j]; t[j+1] = t[i] + 0.5; r = t[j+1];",
              GetParam());
    // After rounding and clamping, i selects elements 0, 1, 2 and 3. Lane 0 stores -3*10+1=-29, so
    // only the index is clamped and the value still uses the original i.
    p.SetLanes("i", {-3.0f, 1.0f, 2.25f, 9.0f});
    p.SetLanes("j", {0.0f, 1.0f, 1.6f, 3.0f});
    p.Run();
    // Writes: lane 0 into element 0, lane 1 into 1, lane 2 into 2, lane 3 into 3.
    const Lanes written{-29.0f, 11.0f, 23.5f, 91.0f};
    for (int k = 0; k < 3; ++k) // lane 3's element is written again below
        EXPECT_EQ(written[k], p.F("t", k, k)) << "lane " << k;
    // Reads through j (rounded to the nearest): elements 0, 1, 2, 3 of their lanes.
    ExpectLanes(written, p.Get("o"));
    // The second write lands at j+1 (clamped to 3) with the element read at i: its own index, not the read's.
    ExpectLanes({-28.5f, 11.5f, 24.0f, 91.5f}, p.Get("r"));
    // Lane 0 reads -29 at its element 0, adds 0.5 and writes to element 1. Lane 3 is clamped back
    // to element 3 and replaces its own 91 with 91.5.
    EXPECT_EQ(-28.5f, p.F("t", 0, 1));
    EXPECT_EQ(11.5f, p.F("t", 1, 2));
    EXPECT_EQ(24.0f, p.F("t", 2, 3)); // 1.6 rounds to 2, plus 1
    EXPECT_EQ(91.5f, p.F("t", 3, 3));
}

INSTANTIATE_TEST_SUITE_P(Sse2AndX87, CodeLanguageIndexFormTest, testing::Bool());

TEST(CodeLanguageRunTest, HopRunsOnEveryNthSampleCounterAndLoopRepeats)
{
    // The hop(4) body runs at counters 0, 4 and 8. Each sample adds 5*1+2*10=25 to looped. The
    // assignment to o belongs to stage 0, so o stays 0 until that stage is run.
    Program p("float every4, only0, each, looped; streamout o;\n"
              "hop(4){ every4 = every4+1; } hop(3){ only0 = only0+1; } hop(1){ each = each+1; }\n"
              "loop(5){ looped = looped+1; } loop(2){ looped = looped+10; } stage(0){ o = 7; }");
    for (std::int32_t counter = 0; counter < 12; ++counter)
        p.Run(1, counter);
    EXPECT_EQ(3.0f, p.F("every4"));
    EXPECT_EQ(1.0f, p.F("only0"));
    EXPECT_EQ(12.0f, p.F("each"));
    EXPECT_EQ(12.0f * 25.0f, p.F("looped"));
    EXPECT_EQ(0.0f, p.F("o"));
    p.Run(0);
    EXPECT_EQ(7.0f, p.F("o"));
}

// A random expression over the four inputs, with the text the translator reads and its value per lane computed the
// way the program computes it: the operators of a term on one level, left to right, below "+" and "-".
class RandomExpression {
public:
    // Keeps a reference to the caller's generator, which must outlive this object.
    explicit RandomExpression(std::mt19937& random) : m_random(random) {}

    // At most maxOperators binary operators, so that no expression needs more than eight registers.
    std::string Make(int maxOperators)
    {
        // One budget for the whole expression: nested parentheses draw on the same count, so depth
        // cannot push the total above the limit.
        m_operators = maxOperators;
        return Expression(2);
    }

    // Reads the text through a pointer into the caller's string, which must stay unchanged during
    // the call. It handles only what Make produces and does not check for malformed input.
    float Evaluate(const std::string& text, const Lanes* inputs, int lane)
    {
        m_text = text.c_str();
        m_inputs = inputs;
        m_lane = lane;
        return EvaluateExpression();
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string Factor(int depth)
    {
        // The depth falls by one with each pair of parentheses, which bounds the recursion.
        if (depth > 0 && m_operators > 1 && Pick(4) == 0)
            return "(" + Expression(depth - 1) + ")";
        return std::string(1, static_cast<char>('a' + Pick(4)));
    }
    std::string Expression(int depth)
    {
        static const char* const kOperators[] = {"+", "-", "*", "/", "&", "|", "<", "<=", ">", ">=", "==", "!="};
        std::string text = Factor(depth);
        // Goes on with a chance of two in three while operators remain, so a result can be a lone
        // input without any operator.
        while (m_operators > 0 && Pick(3) != 0) {
            --m_operators;
            text += kOperators[Pick(12)];
            text += Factor(depth);
        }
        return text;
    }

    // All ones is a NaN when read as a float, so arithmetic on a mask gives NaN, while & and | use
    // its bits.
    static float Mask(bool on) { return on ? FromBits(0xFFFFFFFFu) : 0.0f; }

    float EvaluateFactor()
    {
        if (*m_text == '(') {
            ++m_text;
            const float value = EvaluateExpression();
            ++m_text; // ")"
            return value;
        }
        return m_inputs[*m_text++ - 'a'][m_lane];
    }
    float EvaluateTerm()
    {
        // Folds to the left with every term operator on one level: a<b&c is (a<b)&c, and a*b<c is
        // (a*b)<c.
        float left = EvaluateFactor();
        for (;;) {
            const std::string op = TermOperator();
            if (op.empty())
                return left;
            const float right = EvaluateFactor();
            if (op == "*")
                left = left * right;
            else if (op == "/")
                left = left / right;
            else if (op == "&")
                left = FromBits(Bits(left) & Bits(right));
            else if (op == "|")
                left = FromBits(Bits(left) | Bits(right));
            else if (op == "<")
                left = Mask(left < right);
            else if (op == "<=")
                left = Mask(left <= right);
            else if (op == ">") // not less or equal: true when unordered
                left = Mask(!(left <= right));
            else if (op == ">=") // not less: true when unordered
                left = Mask(!(left < right));
            else if (op == "==")
                left = Mask(left == right);
            else
                left = Mask(!(left == right));
        }
    }
    std::string TermOperator()
    {
        // The two-character operators come first. If "<" were tried before "<=", the "=" would be
        // left behind and read as an input letter. "+", "-", ")" and the end of the text match
        // nothing, and the empty result ends the term.
        for (const char* op : {"<=", ">=", "==", "!=", "*", "/", "&", "|", "<", ">"}) {
            const std::size_t length = std::char_traits<char>::length(op);
            if (std::string_view(m_text).starts_with(op)) {
                m_text += length;
                return op;
            }
        }
        return {};
    }
    float EvaluateExpression()
    {
        float left = EvaluateTerm();
        // Also folds to the left, so a-b+c is (a-b)+c.
        while (*m_text == '+' || *m_text == '-') {
            const char op = *m_text++;
            const float right = EvaluateTerm();
            left = op == '+' ? left + right : left - right;
        }
        return left;
    }

    std::mt19937& m_random;
    int m_operators = 0;
    // The read position, shared by all the evaluating methods; each of them leaves it just behind
    // what it has consumed.
    const char* m_text = nullptr;
    const Lanes* m_inputs = nullptr;
    int m_lane = 0;
};

TEST(CodeLanguageRunTest, RandomExpressionsEqualTheirPerLaneValuesBitForBit)
{
    // The fixed seed repeats the same sequence from run to run, so a failing expression comes up
    // again.
    std::mt19937 random(20261214);
    RandomExpression make(random);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    for (int round = 0; round < 150; ++round) {
        // Cycles through limits of 1 to 7 operators; seven operators join at most eight operands.
        const std::string expression = make.Make(1 + round % 7);
        SCOPED_TRACE(expression);
        Program p("streamin a; streamin b; streamin c; streamin d; streamout out; out = " + expression + ";");
        // The result must reach out through a packed store, which writes its four lanes at once.
        ASSERT_NE(std::string::npos, CompileCodeSource("streamin a; streamin b; streamin c; streamin d; streamout "
                                                       "out; out = " + expression + ";", true)
                                         .find("movaps out,"));
        Lanes inputs[4];
        for (Lanes& input : inputs)
            for (float& lane : input)
                lane = round % 5 == 0 ? static_cast<float>(static_cast<int>(value(random))) : value(random);
        inputs[3][0] = 0.0f; // division by zero now and then
        const char* names[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i)
            if (p.code->FindVar(names[i]) != nullptr) // only the inputs the expression reads have cells
                p.SetLanes(names[i], inputs[i]);
        p.Run();
        Lanes expected;
        for (int lane = 0; lane < 4; ++lane)
            expected[lane] = make.Evaluate(expression, inputs, lane);
        ExpectLanes(expected, p.Get("out"));
    }
}

} // namespace
} // namespace korvane
