// Scale, Rotate and Translate between two recorders: clicks and hit tests mapped into the frame below (the
// untransformed copy stays), repaint regions mapped up and left unchanged for the caller, the world transform of
// the draw below and the pixels it puts where the transform says, redraw and window areas through Translate only.
#include "components/gui/ViewRecorder.h"
#include "components/gui/ViewTransforms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "registry/ConnectionKind.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using graphics::Matrix;
using graphics::PointF;
using graphics::RectF;

constexpr int kScale = 162, kRotate = 107, kTranslate = 84;

class ViewTransformsTest : public ::testing::Test {
protected:
    // Module GUI -> above -> transform -> below, the transform's parameters from a float source.
    CInstCustom& Chain(int typeId, std::vector<float> parameters)
    {
        m_above = &test::AddRecorder(P());
        m_below = &test::AddRecorder(P());
        CInstCustom& transform = P().Create(typeId);
        std::vector<test::PinSpec> outputs(parameters.size(), test::PinSpec{kKindFloat});
        m_source = &P().Builder().PlaceIn(P().Module(), P().Builder().Record(506, {}, outputs));
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            m_source->m_floats[static_cast<int>(i)] = parameters[i];
            P().Link(*m_source, static_cast<int>(i), transform, static_cast<int>(i) + 1);
        }
        P().Link(P().Gui(), 0, *m_above, 0);
        P().Link(*m_above, 0, transform, 0);
        P().Link(transform, 0, *m_below, 0);
        return transform;
    }
    // A press at the panel point (the panel sits at module (5, 6) + (1, 1)).
    void Click(float x, float y)
    {
        MouseMessage message;
        message.m_x = message.m_untransformedX = x + 6.0f;
        message.m_y = message.m_untransformedY = y + 7.0f;
        P().Module().OnMouse(message);
    }
    // A region from below, in the frame below; answers what reached the frame above.
    RectF RegionFromBelow(RectF rect)
    {
        graphics::Region region(rect);
        m_below->m_inputs[0]->R2L_InvalidateArea(P().Synth().NewUniqueId(), &region);
        EXPECT_EQ(region.GetBounds(), rect) << "the caller's region is unchanged";
        return m_above->m_regions.empty() ? RectF{} : m_above->m_regions.back();
    }

    test::PanelSchematic& P() { return *m_panel; }
    // A new schematic for the next case of a loop.
    void Fresh() { m_panel = std::make_unique<test::PanelSchematic>(); }

    std::unique_ptr<test::PanelSchematic> m_panel = std::make_unique<test::PanelSchematic>();
    test::ViewRecorder* m_above = nullptr;
    test::ViewRecorder* m_below = nullptr;
    test::TestComponent* m_source = nullptr;
};

void ExpectRect(const RectF& actual, const RectF& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-4f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
    EXPECT_NEAR(actual.Width, expected.Width, 1e-4f);
    EXPECT_NEAR(actual.Height, expected.Height, 1e-4f);
}

struct MappingCase {
    const char* name;
    int typeId;
    std::vector<float> parameters;
    PointF click;
    PointF below;
    RectF region;
    RectF above;
};

class TransformMappingTest : public ViewTransformsTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(TransformMappingTest, ClicksGoDownMappedAndRegionsComeUpMapped)
{
    const MappingCase& c = GetParam();
    CInstCustom& transform = Chain(c.typeId, c.parameters);
    Click(c.click.X, c.click.Y);
    ASSERT_EQ(m_below->m_mouse.size(), 1u);
    EXPECT_NEAR(m_below->m_mouse[0][0], c.below.X, 1e-4f);
    EXPECT_NEAR(m_below->m_mouse[0][1], c.below.Y, 1e-4f);
    // The untransformed copy stays, and the message is back in the frame above afterwards.
    EXPECT_FLOAT_EQ(m_below->m_mouse[0][2], c.click.X);
    EXPECT_FLOAT_EQ(m_below->m_mouse[0][3], c.click.Y);
    EXPECT_FLOAT_EQ(m_above->m_mouse[0][0], c.click.X);

    m_below->m_hitAnswer = true;
    EXPECT_TRUE(transform.L2R_HitTest(true, P().Synth().NewUniqueId(), c.click.X, c.click.Y, 0));
    ASSERT_EQ(m_below->m_hits.size(), 1u);
    EXPECT_NEAR(m_below->m_hits[0][0], c.below.X, 1e-4f);
    EXPECT_NEAR(m_below->m_hits[0][1], c.below.Y, 1e-4f);

    ExpectRect(RegionFromBelow(c.region), c.above);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformMappingTest,
    ::testing::Values(
        MappingCase{"ScaleByTwo", kScale, {2, 2}, {4, 2}, {2, 1}, {1, 1, 2, 1}, {2, 2, 4, 2}},
        MappingCase{"ScaleUnevenly", kScale, {4, 0.5f}, {8, 1}, {2, 2}, {1, 2, 1, 2}, {4, 1, 4, 1}},
        MappingCase{"RotateQuarterAboutZero", kRotate, {0, 0, 90}, {0, 1}, {1, 0}, {0, 0, 1, 1}, {-1, 0, 1, 1}},
        MappingCase{"RotateQuarterAboutAPoint", kRotate, {2, 3, 90}, {2, 5}, {4, 3}, {2, 3, 2, 1}, {1, 3, 1, 2}},
        MappingCase{"RotateHalfTurn", kRotate, {1, 1, 180}, {3, 1}, {-1, 1}, {1, 1, 2, 1}, {-1, 0, 2, 1}},
        // A rotated region gives the bounds of the rotated shape.
        MappingCase{"RotateEighth", kRotate, {0, 0, 45}, {1, 1}, {1.41421356f, 0}, {0, 0, 1, 1},
                    {-0.70710678f, 0, 1.41421356f, 1.41421356f}},
        MappingCase{"RotateAtTheOriginStays", kRotate, {3, 3, 90}, {3, 3}, {3, 3}, {3, 3, 1, 1}, {2, 3, 1, 1}},
        MappingCase{"Translate", kTranslate, {3, 1}, {5, 4}, {2, 3}, {0, 0, 1, 1}, {3, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTransformsTest, DrawsBelowAreTransformedAndTheTransformIsRestored)
{
    struct Case {
        int typeId;
        std::vector<float> parameters;
        // A point of the frame below (pixels at scale 10) and where the draw below puts it on the device.
        PointF point;
        PointF device;
    };
    const Case cases[] = {
        {kScale, {2, 3}, {10, 10}, {20, 30}},
        // About the device point of (1, 1), that is (10, 10): (20, 10) turns to (10, 20).
        {kRotate, {1, 1, 90}, {20, 10}, {10, 20}},
        {kTranslate, {3, 1}, {0, 0}, {30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        Fresh();
        CInstCustom& transform = Chain(c.typeId, c.parameters);
        graphics::Bitmap bitmap(40, 40, graphics::PixelFormat::Format32bppPARGB);
        graphics::Graphics g(bitmap);
        transform.L2R_Draw(7, &g, 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
        ASSERT_EQ(m_below->m_draws.size(), 1u);
        const PointF device = m_below->m_draws[0].transform.TransformPoint(c.point);
        EXPECT_NEAR(device.X, c.device.X, 1e-3f);
        EXPECT_NEAR(device.Y, c.device.Y, 1e-3f);
        EXPECT_EQ(m_below->m_draws[0].wave, 7);
        EXPECT_TRUE(g.GetTransform().IsIdentity());
    }
}

TEST_F(ViewTransformsTest, TranslateGoesThroughTheLinearPartAndMovesRedrawAreas)
{
    CInstCustom& transform = Chain(kTranslate, {3, 1});
    graphics::Bitmap bitmap(40, 40, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics g(bitmap);
    g.ScaleTransform(2.0f, 2.0f);
    g.TranslateTransform(5.0f, 0.0f, graphics::MatrixOrderAppend);
    RectF area{100, 100, 50, 50};
    transform.L2R_Draw(7, &g, 0.0f, 0.0f, 10.0f, 0, nullptr, &area);
    // The offset (30, 10) through the scale by 2, added after the existing translation.
    EXPECT_EQ(m_below->m_draws[0].transform, Matrix(2, 0, 0, 2, 65, 20));
    EXPECT_EQ(m_below->m_draws[0].area, (RectF{70, 90, 50, 50}));
    EXPECT_EQ(area, (RectF{100, 100, 50, 50}));
    transform.L2R_Draw(8, &g, 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
    EXPECT_FALSE(m_below->m_draws[1].hasArea);
    EXPECT_EQ(g.GetTransform(), Matrix(2, 0, 0, 2, 5, 0));
}

TEST_F(ViewTransformsTest, OnlyTranslateMapsWindowAreasAndRedrawAreas)
{
    const struct {
        int typeId;
        std::vector<float> parameters;
    } cases[] = {{kScale, {3, 1}}, {kRotate, {3, 1, 90}}, {kTranslate, {3, 1}}};
    for (const auto& [typeId, parameters] : cases) {
        SCOPED_TRACE(typeId);
        Fresh();
        CInstCustom& transform = Chain(typeId, parameters);
        float x = 1, y = 2, w = 4, h = 5;
        ASSERT_TRUE(m_below->m_inputs[0]->R2L_GetWndArea(P().Synth().NewUniqueId(), x, y, w, h));
        const bool moves = typeId == kTranslate;
        EXPECT_EQ(m_above->m_wndPoints[0][0], moves ? 4.0f : 1.0f);
        EXPECT_EQ(m_above->m_wndPoints[0][1], moves ? 3.0f : 2.0f);
        EXPECT_EQ(x, moves ? 104.0f : 101.0f);
        // A window area that fails leaves the point as it came.
        m_above->m_wndAnswer = false;
        x = 1;
        y = 2;
        EXPECT_FALSE(transform.R2L_GetWndArea(0, x, y, w, h, 0));
        EXPECT_EQ(x, 1.0f);
        EXPECT_EQ(y, 2.0f);

        graphics::Bitmap bitmap(10, 10, graphics::PixelFormat::Format32bppPARGB);
        graphics::Graphics g(bitmap);
        RectF area{100, 100, 50, 50};
        transform.L2R_Draw(9, &g, 0.0f, 0.0f, 10.0f, 0, nullptr, &area);
        EXPECT_EQ(m_below->m_draws[0].area, (moves ? RectF{70, 90, 50, 50} : RectF{100, 100, 50, 50}));
    }
}

TEST_F(ViewTransformsTest, RotatedPixelsLieWhereTheAngleTurnsThem)
{
    CInstCustom& transform = Chain(kRotate, {5, 5, 90});
    test::ViewProbe& probe = P().AddProbe();
    P().Link(*m_below, 0, probe, 0);
    // (5, 1, 4, 2) at scale 10 is x 50..90, y 10..30; turned a quarter clockwise about (50, 50) it is
    // x 70..90, y 50..90.
    probe.m_rect = {5, 1, 4, 2};
    probe.m_colour = 0xFFFF0000;
    graphics::Bitmap bitmap(120, 120, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics g(bitmap);
    g.SetSmoothingMode(graphics::SmoothingModeNone);
    transform.L2R_Draw(1, &g, 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
    const struct {
        int x, y;
        bool red;
    } pixels[] = {{72, 52, true},  {88, 88, true},  {80, 70, true}, {60, 20, false},
                  {68, 70, false}, {80, 92, false}, {92, 70, false}};
    for (const auto& p : pixels) {
        graphics::ARGB pixel = 0;
        bitmap.GetPixel(p.x, p.y, &pixel);
        EXPECT_EQ(pixel == 0xFFFF0000u, p.red) << p.x << ", " << p.y;
    }
}

} // namespace
} // namespace korvane
