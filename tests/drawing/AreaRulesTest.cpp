// The area rules: intersection (touching areas do not intersect), exact equality, and the half-open point test.
#include "drawing/AreaRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;
using graphics::RectF;

namespace {

// The result is the plain overlap arithmetic even where the answer is false: the larger left and
// top, then the smaller right and bottom minus those. For the disjoint pair the left is 5 and the
// smaller right is 2, so the width is -3. An overlap exactly one float epsilon wide still counts
// as none.
TEST(AreaRulesTest, IntersectWritesTheResultInEveryCase)
{
    struct Case {
        const char* what;
        RectF a, b, result;
        bool intersects;
    };
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 2, 10, 4}, {5, 2, 5, 4}, true},
        {"touching along an edge", {0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, false},
        {"disjoint", {0, 0, 2, 2}, {5, 6, 1, 1}, {5, 6, -3, -4}, false},
        {"contained", {0, 0, 10, 10}, {2, 3, 1, 1}, {2, 3, 1, 1}, true},
        {"sliver of one epsilon", {0, 0, 1, 1}, {1.0f - 1.1920929e-7f, 0, 1, 1}, {1.0f - 1.1920929e-7f, 0, 1.1920929e-7f, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Preset to values no case expects, so a result left unwritten shows up as a mismatch.
        RectF result{99, 99, 99, 99};
        EXPECT_EQ(IntersectArea(result, c.a, c.b), c.intersects);
        EXPECT_EQ(result, c.result);
    }
}

TEST(AreaRulesTest, EqualityIsExact)
{
    const RectF a{1, 2, 3, 4};
    EXPECT_TRUE(AreaEquals(a, RectF{1, 2, 3, 4}));
    // The neighbouring float is the smallest possible difference, so a comparison with a tolerance
    // would fail here.
    EXPECT_FALSE(AreaEquals(a, RectF{1, 2, 3, std::nextafter(4.0f, 5.0f)}));
    EXPECT_FALSE(AreaEquals(a, RectF{std::nextafter(1.0f, 0.0f), 2, 3, 4}));
}

TEST(AreaRulesTest, PointsOnTheRightAndBottomEdgesAreOutside)
{
    const RectF area{0, 0, 10, 5};
    EXPECT_TRUE(AreaContainsPoint(area, 0, 0));
    EXPECT_TRUE(AreaContainsPoint(area, 9.99f, 4.99f));
    EXPECT_FALSE(AreaContainsPoint(area, 10, 0));
    EXPECT_FALSE(AreaContainsPoint(area, 0, 5));
    EXPECT_FALSE(AreaContainsPoint(area, -0.01f, 1));
    // With no width the left and right edges coincide, so even the area's own corner is outside.
    EXPECT_FALSE(AreaContainsPoint(RectF{3, 3, 0, 2}, 3, 3));
}

} // namespace
