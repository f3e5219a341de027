/*
 * Checks the numeric components, made by type id, in both directions that data moves: a pull on
 * the output asks the linked sources for values, and a trigger on an input travels on to a sink. A
 * small rig records each source pull as a letter, so a test can compare the order of reads as well
 * as the result. Several tests repeat or change the wave number to show when a component computes
 * again, answers what it holds or drops a trigger. The case tables pin the edges: division by
 * zero, overflow, NaN and arguments out of range.
 */
#include "components/data/Arithmetic.h"
#include "registry/ConnectionKind.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace {

// As an expected value NaN cannot be compared with ==, so the power test asks std::isnan instead.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A component of the type with Float sources on its inputs that note every pull ("a" for input 0, "b" for input
// 1) and a sink on its output.
struct Rig {
    // Only as many sources are made as the component has inputs, so one table serves unary and
    // binary types: type 306 with {4, 0} drops the 0. Pass at most two values, as names has two
    // entries.
    Rig(int typeId, std::vector<float> values) : component(s.Create(typeId))
    {
        const char* names[] = {"a", "b"};
        values.resize(std::min(values.size(), static_cast<std::size_t>(component.GetInputCount())));
        for (std::size_t i = 0; i < values.size(); ++i) {
            TestComponent& source = s.Source(component, static_cast<int>(i), kKindFloat);
            const float value = values[i];
            const std::string name = names[i];
            // value and name are copied because they end with the loop pass; pulls is reached
            // through this, so a Rig must stay where it was built.
            source.m_onGetFloat = [this, value, name](int, int) {
                pulls += name;
                return value;
            };
        }
        sink = &s.Sink(component);
    }
    float Float(int wave = 1) { return component.R2L_GetFloat(wave, 0); }
    int Int(int wave = 1) { return component.R2L_GetInt(wave, 0); }

    DataSchematic s;
    CInstCustom& component;
    TestComponent* sink = nullptr;
    std::string pulls;
};

struct FloatCase {
    int typeId;
    float a;
    float b;
    float expected;
    const char* pulls;
};

} // namespace

TEST(ArithmeticTest, FloatOperatorsComputeInTheirPullOrder)
{
    const float maxFloat = std::numeric_limits<float>::max();
    // Max (58) and min (57) read both inputs, then pull the chosen one again: max of 1 and 3 reads
    // a, b, b. The second input wins a tie, and min takes it too when the first is NaN, since a
    // comparison with NaN is false. Division by 0 or -0 answers 0, while a sum that is too large
    // becomes infinity.
    const FloatCase cases[] = {
        {59, 1.5f, 2.25f, 3.75f, "ba"},       {59, maxFloat, maxFloat, kInf, "ba"},
        {63, 5.0f, 7.5f, -2.5f, "ab"},        {56, 3.0f, -4.0f, -12.0f, "ba"},
        {66, 7.0f, 2.0f, 3.5f, "ab"},         {66, 7.0f, 0.0f, 0.0f, "ab"},
        {66, 7.0f, -0.0f, 0.0f, "ab"},        {66, kInf, 2.0f, kInf, "ab"},
        {58, 3.0f, 1.0f, 3.0f, "aba"},        {58, 1.0f, 3.0f, 3.0f, "abb"},
        {58, 3.0f, 3.0f, 3.0f, "abb"},        {57, 1.0f, 3.0f, 1.0f, "aba"},
        {57, 3.0f, 1.0f, 1.0f, "abb"},        {57, kNan, 1.0f, 1.0f, "abb"},
        {306, 4.0f, 0.0f, 0.25f, "a"},        {306, 0.0f, 0.0f, maxFloat, "a"},
        {305, 2.5f, 0.0f, -2.5f, "a"},        {304, -2.5f, 0.0f, 2.5f, "a"},
        {304, -kInf, 0.0f, kInf, "a"},
    };
    for (const FloatCase& c : cases) {
        Rig rig(c.typeId, {c.a, c.b});
        SCOPED_TRACE(rig.component.GetDisplayName() + " of " + std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(rig.Float(), c.expected);
        EXPECT_EQ(rig.pulls, c.pulls);
    }
}

TEST(ArithmeticTest, IntegerOperatorsWrapAndNeverTrap)
{
    struct IntCase {
        int typeId;
        float a;
        float b;
        int expected;
        const char* pulls;
    };
    // -2^31 is exact as a float, so it arrives as INT_MIN, whose division by -1 has no int result.
    const float minInt = -2147483648.0f;
    // By hand: 2 * 2147483520 is 2^32 - 256 and wraps to -256; 65536 * 65536 is 2^32 and wraps to
    // 0. Division and remainder by zero answer 0, and the remainder takes the dividend's sign, so
    // -7 and 3 give -1. Min (300) and max (299) read b first here, unlike their float forms: min
    // of 3 and 5 reads b, a, a.
    const IntCase cases[] = {
        {292, 2.0f, 3.0f, 5, "ba"},
        {292, 2147483520.0f, 2147483520.0f, -256, "ba"}, // the largest floats below 2^31 wrap when added
        {291, 2.0f, 3.0f, -1, "ba"},
        {291, minInt, 1.0f, INT_MAX, "ba"},
        {289, 65536.0f, 65536.0f, 0, "ba"},
        {289, minInt, -1.0f, INT_MIN, "ba"},
        {290, 7.0f, -2.0f, -3, "ab"},
        {290, 7.0f, 0.0f, 0, "ab"},
        {290, minInt, -1.0f, INT_MIN, "ab"},
        {290, 7.9f, 2.0f, 3, "ab"}, // inputs truncate toward zero
        {301, -7.0f, 3.0f, -1, "ab"},
        {301, 7.0f, 0.0f, 0, "ab"},
        {301, minInt, -1.0f, 0, "ab"},
        {300, 3.0f, 5.0f, 3, "baa"},
        {300, 3.0f, 3.0f, 3, "bab"},
        {299, 3.0f, 5.0f, 5, "bab"},
        {299, 5.0f, 3.0f, 5, "baa"},
        {303, 4.0f, 0.0f, -4, "a"},
        {303, minInt, 0.0f, INT_MIN, "a"},
        {302, -4.0f, 0.0f, 4, "a"},
        {302, minInt, 0.0f, INT_MIN, "a"},
        {292, 1e20f, 1.0f, INT_MIN, "ba"}, // a huge float saturates before adding: INT_MAX + 1 wraps
        {292, kNan, 0.0f, 0, "ba"},
    };
    for (const IntCase& c : cases) {
        Rig rig(c.typeId, {c.a, c.b});
        SCOPED_TRACE(rig.component.GetDisplayName() + " of " + std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(rig.Int(), c.expected);
        EXPECT_EQ(rig.pulls, c.pulls);
    }
}

TEST(ArithmeticTest, MinAndMaxAnswerTheSecondPullOfTheChosenInput)
{
    // A source that answers more at every pull shows which pull was answered.
    DataSchematic s;
    CInstCustom& max = s.Create(58);
    TestComponent& a = s.Source(max, 0, kKindFloat);
    s.Source(max, 1, kKindFloat).m_floats[0] = 1.0f;
    float next = 5.0f;
    // The comparison reads 5 against 1 and chooses this input; the second pull answers 6, which is
    // the result.
    a.m_onGetFloat = [&](int, int) { return next++; };
    EXPECT_EQ(max.R2L_GetFloat(1, 0), 6.0f);
}

TEST(ArithmeticTest, APushIsPassedOnOncePerWave)
{
    for (int typeId : {59, 63, 56, 66, 58, 57, 306, 305, 304, 292, 291, 289, 290, 301, 300, 299, 303, 302}) {
        Rig rig(typeId, {1.0f, 2.0f});
        SCOPED_TRACE(rig.component.GetDisplayName());
        // Wave 5 passes through input 0 and is then dropped on input 1, so the inputs share one
        // guard; wave 6 is new and passes.
        rig.component.L2R_TriggerId(5, 0);
        rig.component.L2R_TriggerId(5, 1);
        rig.component.L2R_TriggerId(6, 1);
        EXPECT_EQ(DataSchematic::FireWaves(*rig.sink, 0), (std::vector<int>{5, 6}));
    }
}

TEST(ArithmeticTest, TrigonometricFunctionsAndTheirRanges)
{
    const double pi = std::acos(-1.0);
    // Outside a function's range the answer is 0. The float 1.5707964f lies just above pi/2, so
    // tan gives 0, while 1.5707963f rounds to just below it and is still computed, to about 1.3e7.
    // Type 240 is log10: 1000 gives 3, and zero or less gives 0.
    const FloatCase cases[] = {
        {410, 0.5f, 0, static_cast<float>(std::sin(0.5)), "a"},
        {411, 0.5f, 0, static_cast<float>(std::cos(0.5)), "a"},
        {412, 0.5f, 0, static_cast<float>(std::tan(0.5)), "a"},
        {412, 1.5707964f, 0, 0.0f, "a"},
        {412, -1.5707964f, 0, 0.0f, "a"},
        {412, 1.5707963f, 0, static_cast<float>(std::tan(static_cast<double>(1.5707963f))), "a"},
        {413, 1.0f, 0, static_cast<float>(pi / 2), "a"},
        {413, 1.0001f, 0, 0.0f, "a"},
        {414, -1.0f, 0, static_cast<float>(pi), "a"},
        {414, -1.0001f, 0, 0.0f, "a"},
        {415, 1.0f, 0, static_cast<float>(pi / 4), "a"},
        {416, 1.0f, 0, static_cast<float>(std::sinh(1.0)), "a"},
        {417, 1.0f, 0, static_cast<float>(std::cosh(1.0)), "a"},
        {418, 1.0f, 0, static_cast<float>(std::tanh(1.0)), "a"},
        {240, 1000.0f, 0, 3.0f, "a"},
        {240, 0.0f, 0, 0.0f, "a"},
        {240, -5.0f, 0, 0.0f, "a"},
    };
    for (const FloatCase& c : cases) {
        Rig rig(c.typeId, {c.a});
        SCOPED_TRACE(rig.component.GetDisplayName() + " of " + std::to_string(c.a));
        EXPECT_FLOAT_EQ(rig.Float(), c.expected);
        EXPECT_EQ(rig.pulls, c.pulls);
    }
    DataSchematic s;
    EXPECT_EQ(s.Create(413).GetDisplayName(), "Sin Inverse");
    EXPECT_EQ(s.Create(418).GetDescription(), "Hyperbolic tangent function");
}

TEST(ArithmeticTest, TheTrigonometricFamilyRecomputesForANewPullWhileLog10KeepsItsFirstResult)
{
    for (int typeId : {410, 240}) {
        DataSchematic s;
        CInstCustom& function = s.Create(typeId);
        TestComponent& source = s.Source(function, 0, kKindFloat);
        source.m_floats[0] = 1.0f;
        const float first = function.R2L_GetFloat(1, 0);
        source.m_floats[0] = 100.0f;
        EXPECT_EQ(function.R2L_GetFloat(1, 0), first);
        // On the new wave the sine pulls 100, but log10 still answers log10(1) = 0; only the push
        // below brings it to log10(100) = 2.
        const float expected = typeId == 410 ? std::sin(100.0f) : first;
        EXPECT_FLOAT_EQ(function.R2L_GetFloat(2, 0), expected);
        // A push computes and is passed on once per wave.
        TestComponent& sink = s.Sink(function);
        function.L2R_TriggerId(3, 0);
        function.L2R_TriggerId(3, 0);
        EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);
        EXPECT_FLOAT_EQ(function.R2L_GetFloat(3, 0), typeId == 410 ? std::sin(100.0f) : 2.0f);
    }
}

TEST(ArithmeticTest, UnlinkingTheInputComputesTheFunctionOfZero)
{
    const double pi = std::acos(-1.0);
    const std::pair<int, float> cases[] = {{410, 0.0f}, {411, 1.0f}, {414, static_cast<float>(pi / 2)},
                                           {417, 1.0f}, {240, 0.0f}};
    for (const auto& [typeId, expected] : cases) {
        DataSchematic s;
        CInstCustom& function = s.Create(typeId);
        TestComponent& source = s.Source(function, 0, kKindFloat);
        source.m_floats[0] = 0.5f;
        function.L2R_TriggerId(1, 0);
        // The push has stored the function of 0.5, for log10 about -0.30. That result must not
        // survive the unlink: cos now gives 1, acos pi/2, and log10 its 0 for an argument of zero.
        s.Unlink(function.m_inputs[0]->GetLink(0));
        EXPECT_FLOAT_EQ(function.R2L_GetFloat(2, 0), expected) << function.GetDisplayName();
    }
}

TEST(ArithmeticTest, FloatPowerComputesOnPushesAndOnPullsOnlyWhileUpdatesAreSuppressed)
{
    Rig rig(99, {2.0f, 3.0f}); // exponent 2, base 3
    EXPECT_EQ(rig.Float(1), 9.0f);
    EXPECT_EQ(rig.pulls, "ab");
    rig.Float(2); // an engine that does not fan out: no new computation
    EXPECT_EQ(rig.pulls, "ab");
    // A push on the base alone pulls both inputs again. The same wave on the exponent is then not
    // passed on.
    rig.component.L2R_TriggerId(3, 1);
    EXPECT_EQ(rig.pulls, "abab");
    EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 1);
    rig.component.L2R_TriggerId(3, 0);
    EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 1);

    // No range is cut off here: -4 to the power 0.5 is NaN, 0 to the power -1 is infinity and 0 to
    // the power 0 is 1.
    const FloatCase cases[] = {{99, 0.5f, -4.0f, kNan, "ab"}, {99, -1.0f, 0.0f, kInf, "ab"}, {99, 0.0f, 0.0f, 1.0f, "ab"}};
    for (const FloatCase& c : cases) {
        Rig power(99, {c.a, c.b});
        const float result = power.Float();
        EXPECT_TRUE(std::isnan(c.expected) ? std::isnan(result) : result == c.expected) << c.a << " " << c.b;
    }
}

TEST(ArithmeticTest, PitchToFrequencyUsesTheFixedRate)
{
    // The result is a frequency divided by 44100: 69 gives 880 / 44100, about 0.01995, and 57,
    // twelve notes lower, gives half of that.
    Rig rig(283, {69.0f});
    EXPECT_NEAR(rig.Float(), 880.0f / 44100.0f, 1e-7f);
    Rig at57(283, {57.0f});
    EXPECT_NEAR(at57.Float(), 440.0f / 44100.0f, 1e-8f);
    EXPECT_EQ(at57.component.R2L_GetFloat(1, 1), 0.0f);
    // Every push goes on, the same wave too.
    at57.component.L2R_TriggerId(4, 0);
    at57.component.L2R_TriggerId(4, 0);
    EXPECT_EQ(DataSchematic::Fires(*at57.sink, 0), 2);
}

TEST(ArithmeticTest, IntegerPullsSaturateHugeAndNotANumberSums)
{
    const std::pair<float, int> cases[] = {
        {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {kInf, INT_MAX}, {-kInf, INT_MIN}, {kNan, 0}, {-2.9f, -2}};
    for (const auto& [value, expected] : cases) {
        DataSchematic s;
        // A bare component with one Int input: the pull goes straight to its connector, so the
        // conversion is tested without any operator.
        TestComponent& owner = s.Add({kKindInt}, {});
        s.Source(owner, 0, kKindFloat).m_floats[0] = value;
        EXPECT_EQ(owner.m_inputs[0]->R2L_GetInt(1), expected) << value;
    }
}
