// The editor host's zoom slider window: its range control paints the controller's zoom as a position, a drag of
// the position sets the zoom (on the step of the range), and a zoom change of the controller moves it.
#include "editor/CSchematicWnd.h"
#include "editor/host/ZoomSliderWnd.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

constexpr graphics::ARGB kThumb = 0xFF4078FF;
constexpr graphics::ARGB kThumbDisabled = 0xFFC8C8C8;
constexpr graphics::ARGB kGroove = 0xFFA0A0A0;
constexpr graphics::ARGB kFace = 0xFFF0F0F0;

TEST(RangeControlValuesTest, APositionGoesBackToTheValueOnTheStepOfTheRange)
{
    RangeControl range;
    range.SetRange(1.0f, 200.0f, 0.01f);
    for (const float value : {1.0f, 8.0f, 20.0f, 57.25f, 200.0f}) {
        SCOPED_TRACE(value);
        EXPECT_NEAR(range.ValueAt(range.PositionOf(value)), value, 1e-4f);
    }
    // Between steps a value rounds to the nearest one; beyond the ends it stays inside.
    const float half = range.ValueAt(0.5f);
    EXPECT_NEAR(half * 100.0f, std::round(half * 100.0f), 1e-3f);
    EXPECT_NEAR(half, 1.0f + 199.0f * 9.0f / 99.0f, 0.005f);
    EXPECT_FLOAT_EQ(range.ValueAt(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(range.ValueAt(2.0f), 200.0f);
    // An empty range, or one without a step, has only its minimum.
    range.SetRange(5.0f, 5.0f, 0.01f);
    EXPECT_FLOAT_EQ(range.ValueAt(0.7f), 5.0f);
    range.SetRange(1.0f, 200.0f, 0.0f);
    EXPECT_FLOAT_EQ(range.ValueAt(0.7f), 1.0f);
}

class ZoomSliderWndTest : public ::testing::Test {
protected:
    ZoomSliderWndTest()
    {
        m_bench.Schematic().Root().SetZoom(20.0f);
        EXPECT_TRUE(m_window.CreateEditor(m_bench.Schematic().Synth(), m_bench.Owner(), {0, 40, 600, 400}));
        // The track runs from x = 6 to x = 206: position p lies at 6 + 200 p.
        EXPECT_TRUE(m_slider.Create(&m_bench.Owner(), {0, 0, 212, 24}, WS_CHILD | WS_VISIBLE));
        m_bench.System().PumpMessages();
    }
    CSchematicModifier& Controller() { return m_window.GetModifier(); }
    RangeControl& Range() { return m_slider.GetRangeControl(); }
    graphics::ARGB Pixel(int x, int y) { return m_bench.Pixel(Range(), x, y); }
    static int TrackX(float position) { return 6 + static_cast<int>(std::lround(200.0f * position)); }
    void Drag(std::initializer_list<int> xs)
    {
        HeadlessWindowSystem& system = m_bench.System();
        bool first = true;
        for (const int x : xs) {
            system.MoveMouse(Range().ClientToScreen({x, 12}));
            if (first)
                system.Press(1);
            first = false;
            system.PumpMessages();
        }
        system.Release(1);
        system.PumpMessages();
    }

    test::EditorFixture m_bench;
    CSchematicWnd m_window;
    ZoomSliderWnd m_slider;
};

TEST_F(ZoomSliderWndTest, TheRangeControlFillsTheWindowAndPaintsTheZoomAsAPosition)
{
    EXPECT_EQ(Range().GetWindowRectInParent(), (RECT{0, 0, 212, 24}));
    // Without a controller the thumb is grey at the start and a press moves nothing.
    EXPECT_EQ(Pixel(TrackX(0.0f), 12), kThumbDisabled);
    Drag({100, 150});
    EXPECT_EQ(Range().GetPosition(), 0.0f);

    Controller().AttachZoomSlider(&m_slider.GetSlider());
    m_bench.System().PumpMessages();
    ASSERT_NEAR(Range().GetPosition(), 0.51f, 1e-3f);
    EXPECT_EQ(Pixel(TrackX(0.51f), 12), kThumb);
    EXPECT_EQ(Pixel(TrackX(0.2f), 12), kGroove);
    EXPECT_EQ(Pixel(TrackX(0.2f), 2), kFace);
    EXPECT_EQ(Pixel(TrackX(0.8f), 12), kGroove);

    // The window's resize takes the control along.
    m_slider.MoveWindow({0, 0, 300, 30});
    m_bench.System().PumpMessages();
    EXPECT_EQ(Range().GetWindowRectInParent(), (RECT{0, 0, 300, 30}));
}

TEST_F(ZoomSliderWndTest, ADragSetsTheZoomAndAZoomChangeMovesThePosition)
{
    Controller().AttachZoomSlider(&m_slider.GetSlider());
    m_bench.System().PumpMessages();
    const float eight = Range().PositionOf(8.0f);

    // Pressed on the thumb, dragged to where 8 lies: the zoom follows every step, on the range's step.
    Drag({TrackX(0.51f), TrackX(0.9f), TrackX(eight)});
    EXPECT_NEAR(Controller().GetZoom(), 8.0f, 0.1f);
    EXPECT_NEAR(Controller().GetZoom() * 100.0f, std::round(Controller().GetZoom() * 100.0f), 1e-2f);
    EXPECT_NEAR(Range().GetPosition(), Range().PositionOf(Controller().GetZoom()), 1e-5f);
    EXPECT_FALSE(Range().IsDragging());
    EXPECT_EQ(Pixel(TrackX(eight), 12), kThumb);
    EXPECT_EQ(m_bench.Schematic().Root().GetZoom(), Controller().GetZoom()) << "the module on screen keeps it";

    // Dragged out beyond either end of the window (the control holds the capture), the zoom is the end of the range.
    Drag({TrackX(eight), 250});
    EXPECT_FLOAT_EQ(Controller().GetZoom(), 200.0f);
    Drag({TrackX(1.0f), -20});
    EXPECT_FLOAT_EQ(Controller().GetZoom(), 1.0f);

    // The controller's own change moves the thumb.
    Controller().SetZoom(20.0f, true);
    m_bench.System().PumpMessages();
    EXPECT_NEAR(Range().GetPosition(), 0.51f, 1e-3f);
    EXPECT_EQ(Pixel(TrackX(0.51f), 12), kThumb);
    EXPECT_EQ(Pixel(TrackX(0.0f), 12), kGroove);
}

} // namespace
} // namespace korvane
