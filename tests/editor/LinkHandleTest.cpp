// The editor's view of a link: the point sequence, the curve through bend points flattened by the graphics layer,
// bounds and hit tests worked out by hand, bend-point edits and where an inserted bend point goes, and the keys
// that name a link by its ends.
#include "editor/LinkHandle.h"
#include "editor/LinkKey.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using graphics::PointF;
using graphics::RectF;

class LinkHandleTest : public ::testing::Test {
protected:
    LinkHandleTest() : m_savedCurvature(GetEditorSettings().m_linkCurvature) {}
    ~LinkHandleTest() override { GetEditorSettings().m_linkCurvature = m_savedCurvature; }

    // A link from an output at grid point (x1, y1) to an input at (x2, y2), through the bend points.
    CLink* LinkAt(int x1, int y1, int x2, int y2, std::vector<std::pair<int, int>> bends = {})
    {
        test::TestComponent& from = m_schematic.Place(m_schematic.Record(600, {}, {{kKindFloat}}), x1, y1);
        test::TestComponent& to = m_schematic.Place(m_schematic.Record(601, {{kKindFloat}}, {}), x2, y2);
        CLink* link = m_schematic.Link(from, 0, to, 0);
        for (const auto& [x, y] : bends)
            link->EnsurePoints().Append(x, y);
        return link;
    }

    static std::vector<std::pair<int, int>> Bends(CLink* link)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; link->GetPoints() && i < link->GetPoints()->GetCount(); ++i)
            out.emplace_back(link->GetPoints()->GetX(i), link->GetPoints()->GetY(i));
        return out;
    }

    float m_savedCurvature;
    test::SchematicBuilder m_schematic;
};

void ExpectPoints(const std::vector<PointF>& actual, const std::vector<PointF>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].X, expected[i].X, 1e-4) << i;
        EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-4) << i;
    }
}

void ExpectRect(const RectF& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.X, x, 1e-3);
    EXPECT_NEAR(r.Y, y, 1e-3);
    EXPECT_NEAR(r.Width, w, 1e-3);
    EXPECT_NEAR(r.Height, h, 1e-3);
}

TEST_F(LinkHandleTest, AStraightLinkSpansItsEndsAndIsHitOnlyBetweenThem)
{
    const LinkHandle link(LinkAt(2, 3, 10, 3));
    EXPECT_FALSE(link.HasBendPoints());
    ExpectPoints(link.GetPoints(8), {{16, 24}, {80, 24}});
    ExpectPoints(link.GetPolyline(8), {{16, 24}, {80, 24}});
    EXPECT_TRUE(link.GetBendPoints(8).empty());
    ExpectRect(link.GetBounds(8), 16, 24, 64, 0);
    ExpectRect(LinkHandle(LinkAt(10, 9, 4, 1)).GetBounds(2), 8, 2, 12, 16);

    const LinkHandle::SegmentHit hit = link.HitSegment(40, 25, 5, 8);
    EXPECT_EQ(hit.segment, 0);
    EXPECT_FLOAT_EQ(hit.t, 0.375f);
    EXPECT_FLOAT_EQ(hit.point.X, 40);
    EXPECT_FLOAT_EQ(hit.point.Y, 24);

    struct Case {
        PointF point;
        bool hits;
    };
    const Case cases[] = {
        {{16, 24}, true},   // the start, t = 0
        {{80, 28}, true},   // the end, t = 1
        {{8, 24}, false},   // on the line's extension before the start
        {{88, 24}, false},  // ... and beyond the end
        {{40, 28.9f}, true}, // 4.9 away
        {{40, 29}, false},  // exactly the tolerance away
    };
    for (const Case& c : cases)
        EXPECT_EQ(link.HitTest(c.point.X, c.point.Y, 5, 8), c.hits) << c.point.X << "," << c.point.Y;
    EXPECT_EQ(link.HitSegment(8, 24, 5, 8).segment, -1);
    EXPECT_EQ(link.HitSegment(8, 24, 5, 8).point, (PointF{0, 0}));
}

TEST_F(LinkHandleTest, ABendPointMakesOneCurveForPolylineBoundsAndHits)
{
    GetEditorSettings().m_linkCurvature = 0.5f;
    // Through (2, 3), (6, 7), (10, 3): the cardinal spline's control points of the first piece are (2.67, 3.67)
    // and (4.67, 7), at most 0.94 units from its chord, so flattening at one unit keeps each piece one segment;
    // the curve's lowest point is the bend point itself (both tangents there are level).
    const LinkHandle link(LinkAt(2, 3, 10, 3, {{6, 7}}));
    EXPECT_TRUE(link.HasBendPoints());
    ExpectPoints(link.GetBendPoints(8), {{48, 56}});
    ExpectPoints(link.GetPolyline(8), {{16, 24}, {48, 56}, {80, 24}});
    ExpectRect(link.GetBounds(8), 16, 24, 64, 32);

    // The curve's midpoint of the first piece, (3.75, 5.25), lies 2.83 pixels off the first segment at t = 0.5.
    const LinkHandle::SegmentHit onCurve = link.HitSegment(30, 42, 5, 8);
    EXPECT_EQ(onCurve.segment, 0);
    EXPECT_NEAR(onCurve.t, 0.5f, 1e-6);
    EXPECT_NEAR(onCurve.point.X, 32, 1e-4);
    EXPECT_NEAR(onCurve.point.Y, 40, 1e-4);
    EXPECT_EQ(link.HitSegment(64, 40, 5, 8).segment, 1);
    // The straight line between the ends is no longer the link.
    EXPECT_FALSE(link.HitTest(48, 24, 5, 8));

    // A rounder curve takes more segments.
    GetEditorSettings().m_linkCurvature = 1.5f;
    EXPECT_GT(link.GetPolyline(8).size(), 3u);
}

TEST_F(LinkHandleTest, AZeroLengthSegmentIsSkipped)
{
    GetEditorSettings().m_linkCurvature = 0.0f;
    // A bend point on the start connector.
    const LinkHandle link(LinkAt(2, 3, 10, 3, {{2, 3}}));
    ExpectPoints(link.GetPolyline(8), {{16, 24}, {16, 24}, {80, 24}});
    const LinkHandle::SegmentHit hit = link.HitSegment(16, 24, 4, 8);
    EXPECT_EQ(hit.segment, 1);
    EXPECT_EQ(hit.t, 0.0f);
    // A bend point inserted along the link goes after the one on the connector.
    EXPECT_EQ(link.InsertBendPoint(48, 24, 8), 1);
    EXPECT_EQ(Bends(link.GetLink()), (std::vector<std::pair<int, int>>{{2, 3}, {6, 3}}));
}

TEST_F(LinkHandleTest, InsertedBendPointsGoWhereTheClickLiesAlongThePath)
{
    // Tension 0 keeps the polyline on the points: (8, 12), (32, 36), (56, 36), (80, 12) at zoom 4.
    GetEditorSettings().m_linkCurvature = 0.0f;
    using Bend = std::pair<int, int>;
    struct Case {
        const char* name;
        PointF click;
        int index;
        std::vector<Bend> bends;
    };
    const Case cases[] = {
        {"first segment", {20, 24}, 0, {{5, 6}, {8, 9}, {14, 9}}},
        {"middle segment", {44, 37}, 1, {{8, 9}, {11, 9}, {14, 9}}},
        {"last segment", {68, 24}, 2, {{8, 9}, {14, 9}, {17, 6}}},
        {"off the link", {44, 60}, -1, {{8, 9}, {14, 9}}},
    };
    for (const Case& c : cases) {
        const LinkHandle link(LinkAt(2, 3, 20, 3, {{8, 9}, {14, 9}}));
        EXPECT_EQ(link.InsertBendPoint(c.click.X, c.click.Y, 4), c.index) << c.name;
        EXPECT_EQ(Bends(link.GetLink()), c.bends) << c.name;
    }
    const LinkHandle straight(LinkAt(2, 3, 20, 3));
    EXPECT_EQ(straight.InsertBendPoint(40, 13, 4), 0);
    EXPECT_EQ(Bends(straight.GetLink()), (std::vector<Bend>{{10, 3}}));
    EXPECT_EQ(LinkHandle().InsertBendPoint(40, 13, 4), -1);
}

TEST_F(LinkHandleTest, BendPointEditsRoundToGridBytes)
{
    using Bend = std::pair<int, int>;
    const LinkHandle link(LinkAt(2, 3, 20, 3));
    const PointF points[] = {{33, 37}, {10, 10}, {-9, 2000}};
    link.SetBendPoints(points, 4);
    EXPECT_EQ(Bends(link.GetLink()), (std::vector<Bend>{{8, 9}, {3, 3}, {0, 255}}));
    link.MoveBendPoint(0, 18, 17.9f, 4);
    link.MoveBendPoint(3, 1, 1, 4); // no such point
    EXPECT_EQ(Bends(link.GetLink()), (std::vector<Bend>{{5, 4}, {3, 3}, {0, 255}}));
    link.OffsetBendPoints(1.9f, -1.2f);
    EXPECT_EQ(Bends(link.GetLink()), (std::vector<Bend>{{6, 3}, {4, 2}, {1, 254}}));

    PointF bend;
    EXPECT_EQ(link.HitBendPoint(22, 10, 2, 4, &bend), 0); // (24, 12) - 2
    EXPECT_EQ(bend, (PointF{24, 12}));
    EXPECT_EQ(link.HitBendPoint(26, 12, 2, 4, &bend), -1); // the square's far edges are outside
    EXPECT_EQ(bend, (PointF{0, 0}));
    EXPECT_EQ(link.HitBendPoint(16, 9, 2, 4), 1);

    link.RemoveBendPoint(0);
    link.RemoveBendPoint(5);
    link.RemoveBendPoint(1);
    EXPECT_TRUE(link.HasBendPoints());
    link.RemoveBendPoint(0);
    EXPECT_FALSE(link.HasBendPoints());
    link.SetBendPoints(points, 4);
    link.SetBendPoints({}, 4);
    EXPECT_FALSE(link.HasBendPoints());
}

TEST_F(LinkHandleTest, PositionsFlagsAndDrawing)
{
    test::TestComponent& from = m_schematic.Add({}, {kKindFloat}, 2, 2);
    test::TestComponent& to = m_schematic.Add({kKindFloat}, {}, 12, 2);
    m_schematic.Link(from, 0, to, 0);
    const LinkHandle second(m_schematic.Link(from, 0, to, 0));
    EXPECT_EQ(second.GetStartPosition(), 1);
    EXPECT_EQ(second.GetEndPosition(), 1);
    EXPECT_FALSE(second.IsFrozen());
    second.GetLink()->m_flags |= CLink::kLoopWarning;
    EXPECT_TRUE(second.IsFrozen());

    // The drawing is the link's own, moved by (-dx, -dy) meanwhile.
    graphics::GraphicsRecorder direct, moved;
    graphics::Graphics a(direct), b(moved);
    second.GetLink()->Draw(&a, 8, false, {});
    second.Draw(&b, 5, 7, 8, false, {});
    const std::vector<std::string> lines = moved.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "TranslateTransform(-5, -7, 0)");
    EXPECT_EQ(lines.back(), "TranslateTransform(5, 7, 0)");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), direct.Lines());
}

TEST_F(LinkHandleTest, ANullHandleAnswersNeutrally)
{
    const LinkHandle none;
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    EXPECT_FALSE(none.HasBendPoints());
    EXPECT_FALSE(none.IsFrozen());
    EXPECT_EQ(none.GetStartPosition(), -1);
    EXPECT_EQ(none.GetEndPosition(), -1);
    EXPECT_TRUE(none.GetPoints(8).empty());
    EXPECT_TRUE(none.GetPolyline(8).empty());
    EXPECT_EQ(none.GetBounds(8), RectF{});
    EXPECT_FALSE(none.HitTest(0, 0, 100, 8));
    EXPECT_EQ(none.HitBendPoint(0, 0, 100, 8), -1);
    none.SetBendPoints(std::vector<PointF>{{8, 8}}, 8);
    none.RemoveBendPoint(0);
    none.Draw(&graphics, 1, 1, 8, false, {});
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(none, LinkHandle(nullptr));
}

TEST_F(LinkHandleTest, KeysNameALinkByItsEndsAndIgnoreTheFlagBytes)
{
    test::TestComponent& from = m_schematic.Add({kKindFloat}, {kKindFloat, kKindFloat}, 2, 2);
    test::TestComponent& to = m_schematic.Add({kKindFloat, kKindFloat}, {}, 12, 2);
    CLink* link = m_schematic.Link(from, 1, to, 1);
    const LinkKey key = LinkKey::FromLink(LinkHandle(link));
    EXPECT_EQ(key.start.GetComponent(), &from);
    EXPECT_EQ(key.end.GetComponent(), &to);
    EXPECT_EQ(key.startIndex, 2); // one input, then output 1
    EXPECT_EQ(key.endIndex, 1);
    EXPECT_EQ(key, LinkKey(&from, 1, 2, &to, 0, 1));
    EXPECT_FALSE(key == LinkKey(&from, 0, 1, &to, 0, 1));
    EXPECT_FALSE(key == LinkKey(&to, 0, 2, &to, 0, 1));
    EXPECT_EQ(key.GetStartPoint(8), ComponentHandle(&from).GetConnectorCentre(2, 8));
    EXPECT_EQ(key.GetEndPoint(8), ComponentHandle(&to).GetConnectorCentre(1, 8));

    LinkKey cleared = key;
    cleared.Clear();
    EXPECT_TRUE(cleared.start.IsNull());
    EXPECT_TRUE(cleared.end.IsNull());
    EXPECT_EQ(cleared.startIndex, -1);
    EXPECT_EQ(cleared.endIndex, -1);
    EXPECT_EQ(cleared, LinkKey::FromLink(LinkHandle()));
    EXPECT_EQ(cleared, LinkKey());
}

} // namespace
} // namespace korvane
