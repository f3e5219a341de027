// The knob example in a front-panel window on Xvfb, dragged by xdotool: the value follows the scale times the
// grid distance and clamps at the maximum, the hidden pointer is warped back to its park point at the screen's
// bottom edge while the value keeps rising, the pointer's pixels lie where the angle turns them, and the pointer
// shows again after the release.
#include "components/gui/DragAccumulators.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/WindowSystem.h"
#include "support/FrontPanelSession.h"
#include "support/KnobPanel.h"

#include <gtest/gtest.h>

#include <cmath>

// Last: Xlib's macros (None, Bool, Status) would change the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace korvane {
namespace {

// A second connection to the server, as another program sees the pointer.
class Observer {
public:
    Observer() : m_display(XOpenDisplay(test::FrontPanelSession::Server().Display().c_str()))
    {
        int eventBase = 0, errorBase = 0, major = 4, minor = 0;
        if (m_display && XFixesQueryExtension(m_display, &eventBase, &errorBase))
            XFixesQueryVersion(m_display, &major, &minor);
    }
    ~Observer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsOpen() const { return m_display != nullptr; }
    POINT Pointer() const
    {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return {rootX, rootY};
    }
    // Whether the cursor the server shows has any pixel that is not transparent.
    bool CursorVisible() const
    {
        XFixesCursorImage* shown = XFixesGetCursorImage(m_display);
        if (!shown)
            return false;
        bool visible = false;
        for (int i = 0; i < shown->width * shown->height && !visible; ++i)
            visible = (static_cast<std::uint32_t>(shown->pixels[i]) >> 24) != 0;
        XFree(shown);
        return visible;
    }

private:
    Display* m_display;
};

class KnobWindowTest : public ::testing::Test {
protected:
    KnobWindowTest() : m_knob(test::BuildKnob(m_panel)) {}
    CSingleDragAccumulate& Accumulator() { return *static_cast<CSingleDragAccumulate*>(m_knob.accumulator); }
    // Moves the pointer to the client point and waits until the value has taken the expected one.
    bool DragTo(POINT client, float value)
    {
        m_session.Xdotool(m_session.MoveTo(client));
        return m_session.PumpUntil([&] { return std::abs(Accumulator().m_value - value) < 0.01f; });
    }
    bool Red(const graphics::Bitmap& picture, int x, int y)
    {
        graphics::ARGB pixel = 0;
        picture.GetPixel(x, y, &pixel);
        return pixel == test::kKnobColour;
    }

    test::PanelSchematic m_panel;
    test::KnobPanel m_knob;
    test::FrontPanelSession m_session{m_panel};
};

TEST_F(KnobWindowTest, ADragTurnsThePointerAndTheHiddenPointerStaysOnScreen)
{
    ASSERT_TRUE(m_session.Open());
    Observer observer;
    ASSERT_TRUE(observer.IsOpen());
    CSchematicWnd& window = m_session.Window();
    ASSERT_EQ(window.GetClientRect().Width(), 100);
    // At angle 0 the line runs right from the centre (50, 40).
    auto shown = window.Snapshot();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(Red(*shown, 70, 40));
    EXPECT_FALSE(Red(*shown, 50, 60));

    const POINT press{50, 20};
    auto down = m_session.MoveTo(press);
    down.insert(down.end(), {"mousedown", "1"});
    m_session.Xdotool(down);
    ASSERT_TRUE(m_session.PumpUntil([&] { return Accumulator().m_dragging != 0; }));
    const POINT park = window.ClientToScreen(press);
    EXPECT_EQ(Accumulator().m_parkPoint, park);
    EXPECT_FALSE(m_session.System().IsCursorShown());
    EXPECT_FALSE(observer.CursorVisible());

    // Nine grid units down: 90 degrees, the line points down from the centre.
    ASSERT_TRUE(DragTo({50, 110}, 90.0f));
    ASSERT_TRUE(m_session.Painted());
    shown = window.Snapshot();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(Red(*shown, 50, 55));
    EXPECT_TRUE(Red(*shown, 50, 66));
    EXPECT_FALSE(Red(*shown, 70, 40));
    // Back three units: 60 degrees, the line's middle at 15 pixels from the centre along that angle.
    ASSERT_TRUE(DragTo({50, 80}, 60.0f));
    ASSERT_TRUE(m_session.Painted());
    shown = window.Snapshot();
    EXPECT_TRUE(Red(*shown, 50 + 8, 40 + 13));
    EXPECT_FALSE(Red(*shown, 50, 66));

    // At the bottom edge of the 1280 x 1024 screen the pointer goes back to the park point; the value keeps
    // what the edge gave, and rises again from there.
    const float atEdge = test::kKnobScale * (static_cast<float>(window.ScreenToClient({0, 1023}).y) / 10.0f - 2.0f);
    ASSERT_TRUE(DragTo(window.ScreenToClient({park.x, 1023}), atEdge));
    ASSERT_TRUE(m_session.PumpUntil([&] { return observer.Pointer() == park; }));
    EXPECT_FLOAT_EQ(Accumulator().m_value, atEdge);
    ASSERT_TRUE(DragTo({50, 60}, atEdge + 40.0f));
    // Again to the edge: the maximum holds.
    ASSERT_TRUE(DragTo(window.ScreenToClient({park.x, 1023}), test::kKnobMax));
    ASSERT_TRUE(m_session.PumpUntil([&] { return observer.Pointer() == park; }));

    m_session.Xdotool({"mouseup", "1"});
    ASSERT_TRUE(m_session.PumpUntil([&] { return Accumulator().m_dragging == 0; }));
    EXPECT_TRUE(m_session.System().IsCursorShown());
    EXPECT_TRUE(m_session.PumpUntil([&] { return observer.CursorVisible(); }));
    EXPECT_EQ(observer.Pointer(), park);
    EXPECT_EQ(m_panel.Synth().m_pCaptureOwner, nullptr);
}

} // namespace
} // namespace korvane
