/*
 * Checks two-input comparisons and logic gates, a one-input inversion and an integer selector, all
 * created by type id. For the two-input types a Rig links two sources and a sink to one component,
 * and the tests then look at the result, at which inputs were pulled and in what order, and at how
 * often a push reaches the sink. The first argument of a push or pull is its wave id. Some
 * components answer or pass on only once for a wave, so the ids are part of what is tested and
 * cannot be renumbered freely.
 */
#include "components/data/Comparisons.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

using namespace korvane;
using namespace korvane::test;

namespace {

// Ordered comparisons and equality with NaN are false in IEEE arithmetic, even NaN == NaN, so a
// component that negated the opposite test would give true.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

struct Case {
    int typeId;
    float a;
    float b;
    bool expected;
};

// The comparison of the type between two sources of the kind; pulls are noted as "a" and "b".
struct Rig {
    // The callbacks capture this, so a Rig must stay where it was built and must not be copied or
    // moved.
    Rig(int typeId, int kind) : component(s.Create(typeId))
    {
        for (int i = 0; i < 2; ++i) {
            sources[i] = &s.Source(component, i, kind);
            const std::string name = i == 0 ? "a" : "b";
            sources[i]->m_onGetBoolean = [this, i, name](int, int) {
                // Noting the name at the moment of the pull records the order of the pulls and
                // also shows an input that was never asked.
                pulls += name;
                return booleans[i];
            };
        }
        sink = &s.Sink(component);
    }
    bool Result() { return component.R2L_GetBoolean(1, 0); }

    // Must stay ahead of component: members are initialised in declaration order, and component is
    // created from this schematic.
    DataSchematic s;
    CInstCustom& component;
    TestComponent* sources[2] = {};
    TestComponent* sink = nullptr;
    bool booleans[2] = {false, false};
    std::string pulls;
};

} // namespace

TEST(ComparisonsTest, FloatAndIntComparisonsAreExactAndFalseForNotANumber)
{
    // Types 208, 315, 316, 317 and 313 test <, <=, >, >= and == on floats. Types 309 to 312 and 95
    // do the same on integers, after the float sources have been cut to whole numbers: 2.9 against
    // 2 becomes 2 < 2, which is false.
    const Case cases[] = {
        {208, 1.0f, 2.0f, true},  {208, 2.0f, 2.0f, false}, {208, kNan, 2.0f, false},
        {315, 2.0f, 2.0f, true},  {315, 3.0f, 2.0f, false}, {315, kNan, kNan, false},
        {316, 3.0f, 2.0f, true},  {316, 2.0f, 2.0f, false}, {316, 2.0f, kNan, false},
        {317, 2.0f, 2.0f, true},  {317, 1.0f, 2.0f, false}, {317, kNan, 1.0f, false},
        {313, 0.1f, 0.1f, true},  {313, 0.1f, 0.1000001f, false}, {313, kNan, kNan, false},
        {313, 0.0f, -0.0f, true},
        {309, 1.0f, 2.0f, true},  {309, 2.9f, 2.0f, false}, // 2.9 reads as 2
        {310, 2.0f, 2.0f, true},  {310, 3.0f, 2.0f, false},
        {311, 3.0f, 2.0f, true},  {311, -2.0f, -1.0f, false},
        {312, 2.0f, 2.0f, true},  {312, 1.0f, 2.0f, false},
        {95, 5.0f, 5.0f, true},   {95, 5.0f, 6.0f, false},  {95, kNan, 0.0f, true}, // NaN reads as int 0
    };
    for (const Case& c : cases) {
        Rig rig(c.typeId, kKindFloat);
        rig.sources[0]->m_floats[0] = c.a;
        rig.sources[1]->m_floats[0] = c.b;
        std::string order;
        // The callbacks refer to order and c, so they are good only within this pass of the loop.
        rig.sources[0]->m_onGetFloat = [&](int, int) { order += "a"; return c.a; };
        rig.sources[1]->m_onGetFloat = [&](int, int) { order += "b"; return c.b; };
        EXPECT_EQ(rig.Result(), c.expected) << rig.component.GetDisplayName() << " " << c.a << " " << c.b;
        // Both inputs are read exactly once, the first one first, even where a NaN in it already
        // settles the answer.
        EXPECT_EQ(order, "ab") << rig.component.GetDisplayName();
    }
}

TEST(ComparisonsTest, StringEqualsComparesBytes)
{
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"abc", "abc", true}, {"abc", "ABC", false}, {"", "", true}, {"a", "a ", false}};
    for (const auto& [a, b, expected] : cases) {
        Rig rig(314, kKindString);
        rig.sources[0]->m_strings[0] = a;
        rig.sources[1]->m_strings[0] = b;
        EXPECT_EQ(rig.Result(), expected) << a << "|" << b;
    }
}

TEST(ComparisonsTest, OrAndAndDoNotPullTheSecondInputWhenTheFirstDecides)
{
    struct Logic {
        int typeId;
        bool a;
        bool b;
        bool expected;
        const char* pulls;
    };
    // Type 440 is OR and 439 is AND. A true first input settles OR and a false one settles AND,
    // and in those rows only "a" may be noted.
    const Logic cases[] = {
        {440, true, false, true, "a"},   {440, false, true, true, "ab"},  {440, false, false, false, "ab"},
        {439, false, true, false, "a"},  {439, true, true, true, "ab"},   {439, true, false, false, "ab"},
    };
    for (const Logic& c : cases) {
        Rig rig(c.typeId, kKindBoolean);
        rig.booleans[0] = c.a;
        rig.booleans[1] = c.b;
        EXPECT_EQ(rig.Result(), c.expected) << c.typeId << " " << c.a << " " << c.b;
        EXPECT_EQ(rig.pulls, c.pulls);
    }
}

TEST(ComparisonsTest, ComparisonsPassAPushOnOncePerWaveAndNotPassesEveryPush)
{
    for (int typeId : {208, 315, 316, 317, 313, 314, 309, 310, 311, 312, 95, 440, 439}) {
        Rig rig(typeId, kKindFloat);
        // Both inputs get the same wave, as when one source feeds both, and the sink must hear of
        // it once.
        rig.component.L2R_TriggerId(5, 0);
        rig.component.L2R_TriggerId(5, 1);
        EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 1) << typeId;
    }
    DataSchematic s;
    CInstCustom& no = s.Create(256);
    TestComponent& source = s.Source(no, 0, kKindBoolean);
    TestComponent& sink = s.Sink(no);
    // The source has not been given a value and reads as false, so the inverted result is true.
    EXPECT_TRUE(no.R2L_GetBoolean(1, 0));
    source.m_booleans[0] = true;
    EXPECT_FALSE(no.R2L_GetBoolean(2, 0));
    no.L2R_TriggerId(5, 0);
    no.L2R_TriggerId(5, 0);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 2);
}

TEST(ComparisonsTest, IntSelectPassesPushesFromTheSelectedSideAndChangesOnlyOnASelectorPush)
{
    DataSchematic s;
    auto& select = s.Make<CInstIntSelect>(293);
    TestComponent& falseValue = s.Source(select, 0, kKindInt);
    TestComponent& trueValue = s.Source(select, 1, kKindInt);
    TestComponent& selector = s.Source(select, 2, kKindBoolean);
    TestComponent& sink = s.Sink(select);
    falseValue.m_ints[0] = 10;
    trueValue.m_ints[0] = 20;

    EXPECT_EQ(select.R2L_GetInt(1, 0), 10);
    selector.m_booleans[0] = true;
    EXPECT_EQ(select.R2L_GetInt(2, 0), 10) << "the stored selector decides, not the pulled one";

    struct Push {
        int wave;
        int connector;
        bool selector;
        // The running total since the start of the table, not the count for this push alone.
        int fires;
        bool stored;
    };
    // Two selector values are in play. A push at input 0 or 1 is checked against the selector as
    // it reads now, while the stored one changes only on a push at input 2. In wave 4 they differ:
    // the selector reads true, so input 1 passes and the total becomes 1, but the stored value is
    // still false. Wave 5 then stores true and raises the total to 2.
    const Push pushes[] = {
        {3, 0, true, 0, false}, // input 0 while the selector reads true: dropped
        {4, 1, true, 1, false}, // input 1 while it reads true: passed, the stored selector stays
        {5, 2, true, 2, true},  // the selector input with a new value: stored and passed
        {6, 2, true, 2, true},  // unchanged: dropped
        {7, 0, true, 2, true},
        {8, 1, true, 3, true},
        {9, 3, true, 3, true},  // no such input
        {10, 2, false, 4, false},
        {11, 0, false, 5, false},
    };
    for (const Push& p : pushes) {
        selector.m_booleans[0] = p.selector;
        select.L2R_TriggerId(p.wave, p.connector);
        EXPECT_EQ(DataSchematic::Fires(sink, 0), p.fires) << "wave " << p.wave;
        EXPECT_EQ(select.GetSelector(), p.stored) << "wave " << p.wave;
    }
    selector.m_booleans[0] = true;
    // The table ended with false stored, so this push is needed before pulls answer from input 1.
    select.L2R_TriggerId(12, 2);
    EXPECT_EQ(select.R2L_GetInt(13, 0), 20);
    trueValue.m_ints[0] = 30;
    EXPECT_EQ(select.R2L_GetInt(13, 0), 20) << "the same pull wave answers the stored value";
    EXPECT_EQ(select.R2L_GetInt(14, 0), 30);
}

TEST(ComparisonsTest, IntSelectStoresItsSelectorFromVersion75On)
{
    DataSchematic s;
    auto& select = s.Make<CInstIntSelect>(293);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { select.SaveData(ar); }), (Bytes{0x00}));
    const Bytes stored{0x01};
    auto& loaded = s.Make<CInstIntSelect>(293);
    ReadBytes(stored, [&](CArchive& ar) { loaded.LoadData(ar, 75); });
    EXPECT_TRUE(loaded.GetSelector());
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { loaded.SaveData(ar); }), stored);
    auto& old = s.Make<CInstIntSelect>(293);
    // The same byte read as version 74 is not taken as the selector, which keeps its default of
    // false.
    ReadBytes(stored, [&](CArchive& ar) { old.LoadData(ar, 74); });
    EXPECT_FALSE(old.GetSelector());
}
