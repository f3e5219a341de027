// The schematic window's shared gesture geometry: grid snapping within the client area and the schematic's extent,
// keeping a dragged selection inside the schematic, points for the main window, the link under a point, and the
// context menus with their owner.
#include "model/links/CLink.h"
#include "platform/window/WindowSystem.h"
#include "support/HoverFixture.h"

namespace korvane::test {
namespace {

class GeometryTest : public HoverFixture {
protected:
    ~GeometryTest() override { System().SetMainWindow(nullptr); }

    POINT Snapped(POINT point) const
    {
        m_window.SnapToGrid(point);
        return point;
    }
};

TEST_F(GeometryTest, SnapToGridRoundsToTheNearestGridPointAndStaysInside)
{
    struct Case {
        float originX;
        POINT in;
        POINT out;
    };
    // Zoom 10, client 400 x 300. With origin 2300 the schematic ends 250 pixels into the client area.
    const Case cases[] = {
        {0, {14, 26}, {10, 30}},    {0, {15, 15}, {20, 20}},      {0, {0, 4}, {0, 0}},
        {0, {397, 299}, {400, 300}}, {0, {560, 40}, {400, 40}},   {3, {1, 1}, {0, 0}},
        {3, {14, 16}, {17, 20}},     {2300, {300, 10}, {250, 10}}, {2300, {244, 10}, {240, 10}},
    };
    for (const Case& c : cases) {
        Controller().SetZoomAndOrigin(c.originX, 0, kZoom);
        const POINT out = Snapped(c.in);
        EXPECT_EQ(out.x, c.out.x) << c.originX << " " << c.in.x << "," << c.in.y;
        EXPECT_EQ(out.y, c.out.y) << c.originX << " " << c.in.x << "," << c.in.y;
    }
}

TEST_F(GeometryTest, ClampDragPointKeepsTheDraggedSelectionInsideTheSchematic)
{
    Select({&m_p});
    const graphics::RectF bounds = Controller().GetSelectionBounds(false);
    m_window.m_dragHotspot = {10, 10};
    const int far = static_cast<int>(255 * kZoom - bounds.Width) + 10;
    struct Case {
        POINT in;
        POINT out;
        bool changed;
    };
    const Case cases[] = {
        {{100, 100}, {100, 100}, false}, // inside: unchanged
        {{5, 100}, {10, 100}, true},     // the left edge would pass 0
        {{100, -20}, {100, 10}, true},   // the top edge
        {{far + 50, 100}, {far, 100}, true},
        {{100, 3000}, {100, static_cast<int>(255 * kZoom - bounds.Height) + 10}, true},
    };
    for (const Case& c : cases) {
        POINT point = c.in;
        EXPECT_EQ(m_window.ClampDragPoint(point), c.changed) << c.in.x << "," << c.in.y;
        EXPECT_EQ(point.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_EQ(point.y, c.out.y) << c.in.x << "," << c.in.y;
    }

    // With the view scrolled the same schematic limits hold in client pixels: the corner stops at schematic 0,
    // that is client -20, which rounding (add 0.5, truncate toward zero) makes -19.
    Controller().SetZoomAndOrigin(30, 0, kZoom);
    POINT point{-25, 100};
    EXPECT_TRUE(m_window.ClampDragPoint(point));
    EXPECT_EQ(point.x, -19);
}

TEST_F(GeometryTest, ToMainWindowPointIsRelativeToTheMainWindow)
{
    POINT point{10, 20};
    m_window.ToMainWindowPoint(point);
    EXPECT_EQ(point.x, kOwnerRect.left + 10); // no main window: screen pixels
    EXPECT_EQ(point.y, kOwnerRect.top + 20);

    System().SetMainWindow(&Owner());
    point = {10, 20};
    m_window.ToMainWindowPoint(point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);

    // A main window that goes is forgotten.
    CWnd frame;
    frame.Create(nullptr, {50, 60, 200, 200}, WS_VISIBLE);
    System().SetMainWindow(&frame);
    point = {0, 0};
    m_window.ToMainWindowPoint(point);
    EXPECT_EQ(point.x, kOwnerRect.left - 50);
    frame.DestroyWindow();
    EXPECT_EQ(System().GetMainWindow(), nullptr);
}

TEST_F(GeometryTest, FindLinkAtHitsWithinAnEighthOfTheZoomPlusFourPixels)
{
    const LinkHandle link(m_link);
    const graphics::PointF a = link.GetStartPoint(kZoom);
    const graphics::PointF b = link.GetEndPoint(kZoom);
    ASSERT_EQ(a.Y, b.Y); // straight and level
    const int midX = static_cast<int>((a.X + b.X) / 2);
    const int y = static_cast<int>(a.Y);
    // Tolerance 10 / 8 + 4 = 5.25 pixels.
    const struct {
        int dy;
        bool hit;
    } cases[] = {{0, true}, {5, true}, {-5, true}, {6, false}, {-6, false}};
    for (const auto& c : cases) {
        LinkHandle found;
        EXPECT_EQ(m_window.FindLinkAt({midX, y + c.dy}, found), c.hit) << c.dy;
        EXPECT_EQ(found, c.hit ? link : LinkHandle()) << c.dy;
    }

    // The view origin is added: the same schematic point seen from a scrolled view.
    Controller().SetZoomAndOrigin(20, 0, kZoom);
    LinkHandle found;
    EXPECT_TRUE(m_window.FindLinkAt({midX - 20, y}, found));
}

TEST_F(GeometryTest, ContextSubmenusGoToTheMainWindowAndSetTheMenuFlag)
{
    System().ScriptMenuAnswer(0);
    m_window.ShowContextSubmenu(172, 4, 30, 40);
    ASSERT_EQ(System().TrackedMenus().size(), 1u);
    const auto& link = System().TrackedMenus()[0];
    EXPECT_EQ(link.at.x, kOwnerRect.left + 30);
    EXPECT_EQ(link.at.y, kOwnerRect.top + 40);
    ASSERT_EQ(link.items.size(), 4u);
    EXPECT_EQ(link.items[0].id, 32843u);
    EXPECT_EQ(link.owner, &m_window); // no main window
    EXPECT_EQ(m_window.m_linkMenuShown, 1);

    System().SetMainWindow(&Owner());
    System().ScriptMenuAnswer(0);
    m_window.ShowContextSubmenu(172, 0, 0, 0);
    EXPECT_EQ(System().TrackedMenus().back().owner, &Owner());
    EXPECT_EQ(System().TrackedMenus().back().items[0].text, "&Undo\tCtrl+Z");

    // Prepared items show as prepared; the owner is the one given.
    System().ScriptMenuAnswer(0);
    m_window.TrackContextSubmenu(172, 4, 0, 0, &m_window, [](CMenu& menu) { menu.EnableMenuItem(32844, MF_GRAYED); });
    const auto& prepared = System().TrackedMenus().back();
    EXPECT_EQ(prepared.owner, &m_window);
    EXPECT_EQ(prepared.items[1].flags & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(prepared.items[0].flags & MF_GRAYED, 0u);

    // A menu that does not exist shows nothing.
    m_window.m_linkMenuShown = 0;
    m_window.ShowContextSubmenu(172, 9, 0, 0);
    m_window.ShowContextSubmenu(999, 0, 0, 0);
    EXPECT_EQ(System().TrackedMenus().size(), 3u);
    EXPECT_EQ(m_window.m_linkMenuShown, 0);
}

} // namespace
} // namespace korvane::test
