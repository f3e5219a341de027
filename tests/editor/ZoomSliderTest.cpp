// The zoom slider and its range control: the logarithmic position, the swapped range, the repaints, and the
// two-way link to the editing controller.
#include "editor/CSchematicModifier.h"
#include "editor/ZoomSlider.h"
#include "engine/CSynth.h"
#include "platform/window/HeadlessSession.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvane {
namespace {

TEST(RangeControlTest, PositionsLieOnALogarithmicScale)
{
    RangeControl range;
    range.SetRange(1.0f, 200.0f, 0.01f);
    struct Case {
        float value;
        float position;
    };
    // The expected values fit ln(1 + f / step) / ln(1 + 1 / step), where f is the value's fraction
    // of the range. For 8, f = 7 / 199 = 0.0352, which gives ln(4.518) / ln(101) = 0.327, within
    // the tolerance of 0.326. Values outside the range are held at its ends, and not-a-number
    // shows as 0.
    const Case cases[] = {
        {1.0f, 0.0f},   {200.0f, 1.0f},    {8.0f, 0.326f}, {20.0f, 0.51f},
        {250.0f, 1.0f}, {0.5f, 0.0f},     {-500.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        range.SetValue(c.value);
        EXPECT_NEAR(range.GetPosition(), c.position, 1e-3f) << c.value;
    }
    // Unlimited, the position goes past 1 above the range and is not a number far below it.
    EXPECT_GT(range.PositionOf(250.0f), 1.0f);
    // At -500 the fraction is about -2.5, which makes the logarithm's argument negative. SetValue
    // must catch this, as the table above expects 0 for the same value.
    EXPECT_TRUE(std::isnan(range.PositionOf(-500.0f)));
}

TEST(RangeControlTest, ASwappedRangeIsStoredInOrderAndAnEmptyOneShowsZero)
{
    RangeControl range;
    range.SetRange(200.0f, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(range.GetMinimum(), 1.0f);
    EXPECT_FLOAT_EQ(range.GetMaximum(), 200.0f);
    range.SetValue(8.0f);
    EXPECT_NEAR(range.GetPosition(), 0.326f, 1e-3f);

    // A step of zero, like the range from 5 to 5 below, would leave a division by zero in the
    // scale, so the position is fixed at 0 whatever the value.
    range.SetRange(1.0f, 200.0f, 0.0f);
    range.SetValue(100.0f);
    EXPECT_EQ(range.GetPosition(), 0.0f);
    range.SetRange(5.0f, 5.0f, 0.01f);
    range.SetValue(100.0f);
    EXPECT_EQ(range.GetPosition(), 0.0f);
}

TEST(RangeControlTest, EnablingRepaintsOnlyOnAChange)
{
    test::HeadlessSession session;
    RangeControl range;
    range.Create(nullptr, {0, 0, 200, 20}, WS_VISIBLE);
    // The first paint after creation is drained here so that it is not counted below.
    session.System().PumpMessages();
    int paints = 0;
    // Pumps the pending messages and stores how many presents that caused. The count is replaced
    // on each call, not added up.
    const auto countPaints = [&] {
        const int before = session.System().PresentCount();
        session.System().PumpMessages();
        paints = session.System().PresentCount() - before;
    };
    // The control starts disabled, so this is no change and must not paint.
    range.SetEnabled(false);
    countPaints();
    EXPECT_EQ(paints, 0);
    range.SetEnabled(true);
    EXPECT_TRUE(range.IsEnabled());
    countPaints();
    EXPECT_GT(paints, 0);
    range.SetEnabled(true);
    countPaints();
    EXPECT_EQ(paints, 0);
    // Range and value alone do not repaint.
    range.SetRange(1.0f, 200.0f, 0.01f);
    range.SetValue(20.0f);
    countPaints();
    EXPECT_EQ(paints, 0);
}

class ZoomSliderTest : public ::testing::Test {
protected:
    ZoomSliderTest()
    {
        // The zoom shown is that of the synth's current module, so the root is made current; its
        // zoom of 20 lies at position 0.51.
        m_schematic.Synth().m_pCurrentModule = &m_schematic.Root();
        m_first.SetSynth(&m_schematic.Synth());
        m_schematic.Root().SetZoom(20.0f);
    }
    // Declared before the controller so that it is destroyed after it, as the controller is given
    // this builder's synth.
    test::SchematicBuilder m_schematic;
    CSchematicModifier m_first;
};

TEST_F(ZoomSliderTest, AttachingGivesTheRangeAndEnablesDetachingDisables)
{
    ZoomSlider slider;
    const RangeControl& range = slider.GetRangeControl();
    EXPECT_FALSE(range.IsEnabled());
    slider.SetController(&m_first);
    EXPECT_EQ(m_first.GetZoomSlider(), &slider);
    EXPECT_TRUE(range.IsEnabled());
    EXPECT_FLOAT_EQ(range.GetMinimum(), 1.0f);
    EXPECT_FLOAT_EQ(range.GetMaximum(), 200.0f);
    EXPECT_FLOAT_EQ(range.GetStep(), 0.01f);
    EXPECT_NEAR(range.GetPosition(), 0.51f, 1e-3f);
    // A zoom change moves the position.
    m_first.SetZoom(8.0f, true);
    EXPECT_NEAR(range.GetPosition(), 0.326f, 1e-3f);

    slider.SetController(nullptr);
    EXPECT_EQ(m_first.GetZoomSlider(), nullptr);
    EXPECT_FALSE(range.IsEnabled());
}

TEST_F(ZoomSliderTest, ASecondControllerDetachesTheFirstBeforeItsRange)
{
    test::SchematicBuilder other;
    // Zoom 200 is the top of the range, so the second controller shows as position 1, clearly
    // apart from the first one's 0.51.
    other.Root().SetZoom(200.0f);
    other.Synth().m_pCurrentModule = &other.Root();
    CSchematicModifier second;
    second.SetSynth(&other.Synth());

    ZoomSlider slider;
    slider.SetController(&m_first);
    // The same controller again changes nothing.
    slider.SetController(&m_first);
    EXPECT_EQ(m_first.GetZoomSlider(), &slider);

    slider.SetController(&second);
    EXPECT_EQ(m_first.GetZoomSlider(), nullptr);
    EXPECT_EQ(second.GetZoomSlider(), &slider);
    EXPECT_EQ(slider.GetController(), &second);
    EXPECT_FLOAT_EQ(slider.GetRangeControl().GetPosition(), 1.0f);
    EXPECT_TRUE(slider.GetRangeControl().IsEnabled());
    // The first one's zoom no longer reaches the slider.
    m_first.SetZoom(1.0f, true);
    // Zoom 1 would have moved the position to 0 if the first controller were still linked.
    EXPECT_FLOAT_EQ(slider.GetRangeControl().GetPosition(), 1.0f);
}

TEST_F(ZoomSliderTest, AControllerThatGoesDetachesTheSlider)
{
    ZoomSlider slider;
    {
        CSchematicModifier shortLived;
        shortLived.SetSynth(&m_schematic.Synth());
        // The link is made from the controller's side this time and must still set the slider's
        // own controller pointer. The slider is declared outside the block so that it outlives the
        // controller.
        shortLived.AttachZoomSlider(&slider);
        EXPECT_TRUE(slider.GetRangeControl().IsEnabled());
    }
    EXPECT_EQ(slider.GetController(), nullptr);
    EXPECT_FALSE(slider.GetRangeControl().IsEnabled());
}

} // namespace
} // namespace korvane
