// Value handles: where they hit, how a move clamps and writes the bound values, and the pixels of their drawing.
#include "components/gui/CValueHandle.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(CValueHandleTest, HitTestCoversTheScaledRectangleEdgesIncluded)
{
    // 1.5 units wide, as tall as a 18 x 2 body, centred at (0.25, 0.5) of it: x 3.75 to 5.25, y 0 to 2.
    float value = 0.25f;
    CValueHandle handle(1, 0.5f, 0.5f, 1.5f, 1.0f, &value, nullptr);
    handle.m_scaleWidth = 0;
    struct Point {
        float x, y;
        bool hit;
    };
    for (const Point& p : {Point{4.5f, 1.0f, true}, Point{3.75f, 0.0f, true}, Point{5.25f, 2.0f, true},
                           Point{3.7f, 1.0f, false}, Point{5.3f, 1.0f, false}, Point{4.5f, 2.1f, false}})
        EXPECT_EQ(p.hit, handle.HitTest(p.x, p.y, 18.0f, 2.0f)) << p.x << "," << p.y;
    // The handle follows its bound value.
    value = 0.75f;
    EXPECT_TRUE(handle.HitTest(13.5f, 1.0f, 18.0f, 2.0f));
    EXPECT_FALSE(handle.HitTest(4.5f, 1.0f, 18.0f, 2.0f));
}

TEST(CValueHandleTest, MoveToClampsBoundAxesAndLeavesUnboundOnes)
{
    float value = 0.5f;
    CValueHandle handle(1, 0.5f, 0.5f, 1.5f, 1.0f, &value, nullptr);
    struct Move {
        float x, expected;
    };
    for (const Move& m : {Move{9.0f, 0.5f}, Move{-4.0f, 0.0f}, Move{40.0f, 1.0f}, Move{4.5f, 0.25f}}) {
        handle.MoveTo(m.x, 7.0f, 18.0f, 2.0f);
        EXPECT_EQ(m.expected, value) << m.x;
        EXPECT_EQ(m.expected, handle.m_valueX);
        EXPECT_EQ(0.5f, handle.m_valueY);
    }
}

TEST(CValueHandleTest, TheMinimumSourceIsReadBeforeEachMove)
{
    // The decay handle of an envelope: x from the attack point, a quarter wide; y bound over 0 to 1.
    float attackPoint = 0.125f, decayPoint = 0.25f, sustainY = 0.5f;
    CValueHandle handle(2, 0.0f, 0.0f, 1.5f, 1.5f, &decayPoint, &sustainY);
    handle.SetMinXSource(&attackPoint, 0.25f);
    handle.MoveTo(0.0f, 3.5f, 12.0f, 7.0f);
    EXPECT_EQ(0.125f, decayPoint);
    EXPECT_EQ(0.5f, sustainY);
    attackPoint = 0.2f;
    handle.MoveTo(12.0f, 8.0f, 12.0f, 7.0f);
    EXPECT_FLOAT_EQ(0.45f, decayPoint);
    EXPECT_EQ(1.0f, sustainY);
    handle.SetRangeY(0.25f, 0.5f);
    handle.MoveTo(3.0f, 0.0f, 12.0f, 7.0f);
    EXPECT_EQ(0.25f, decayPoint);
    EXPECT_EQ(0.25f, sustainY);
}

TEST(CValueHandleTest, DrawsAFilledRoundedRectangleCentredOnItsPosition)
{
    // Zoom 10, body 18 x 2: the handle of 1.5 x 2 units at x 0.5 covers pixels 82.5 to 97.5 and 0 to 20.
    float value = 0.5f;
    CValueHandle handle(1, 0.5f, 0.5f, 1.5f, 1.0f, &value, nullptr);
    handle.m_scaleWidth = 0;
    handle.SetColour(0xFFFFFF00);
    test::Canvas canvas(180, 20, test::kBlack);
    handle.Draw(canvas.G(), 10.0f, 18.0f, 2.0f);
    EXPECT_TRUE(canvas.Uniform(85, 5, 10, 10, 0xFFFFFF00));
    EXPECT_TRUE(canvas.Uniform(0, 0, 80, 20, test::kBlack));
    EXPECT_TRUE(canvas.Uniform(100, 0, 80, 20, test::kBlack));
    // The corners are rounded.
    EXPECT_EQ(test::kBlack, canvas.At(83, 0));
    // The base draws nothing and hits nothing.
    CValueHandleBase base(1, 0.5f, 0.5f, 1.5f, 1.0f, nullptr, nullptr);
    test::Canvas empty(180, 20, test::kBlack);
    base.Draw(empty.G(), 10.0f, 18.0f, 2.0f);
    EXPECT_TRUE(empty.Uniform(0, 0, 180, 20, test::kBlack));
    EXPECT_FALSE(base.HitTest(9.0f, 1.0f, 18.0f, 2.0f));
}

} // namespace
} // namespace korvane
