// Our window as the child of another program's window (a plug-in host's editor window), on a real X server.
#include "LogWindow.h"
#include "XvfbSession.h"

#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace korvane::test {
namespace {

// The host: a second client with a plain window at (200, 200), 300 x 200.
class HostWindow {
public:
    explicit HostWindow(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 200, 200, 300, 200, 0, 0, 0);
        XSelectInput(m_display, m_window, StructureNotifyMask);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~HostWindow()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // The pixel the host's own connection reads at a point of its window (0x00RRGGBB).
    unsigned long PixelAt(int x, int y)
    {
        XImage* image = XGetImage(m_display, m_window, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0xDEAD;
        if (image)
            XDestroyImage(image);
        return pixel;
    }
    void Destroy()
    {
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
    }

    Display* m_display;
    Window m_window = 0;
};

TEST(X11HostWindowTest, ChildPaintsTakesInputAndOutlivesItsParent)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    HostWindow host(session.Server().Display());
    ASSERT_TRUE(host.m_display);

    std::vector<std::string> log;
    LogWindow panel("P", log);
    panel.m_colour = 0xCC3311;
    ASSERT_TRUE(panel.CreateInNativeParent(host.m_window, {0, 0, 120, 80}, WS_VISIBLE));
    session.Settle();

    EXPECT_EQ(panel.GetWindowRect(), (RECT{200, 200, 320, 280}));
    EXPECT_EQ(host.PixelAt(10, 10), 0xCC3311u);
    EXPECT_EQ(host.PixelAt(119, 79), 0xCC3311u);
    EXPECT_EQ(host.PixelAt(121, 10), 0u) << "the host's own background beside the child";
    auto shown = panel.Snapshot();
    ASSERT_TRUE(shown);
    graphics::ARGB pixel = 0;
    shown->GetPixel(60, 40, &pixel);
    EXPECT_EQ(pixel, 0xFFCC3311u);

    session.Xdotool({"mousemove", "210", "215", "click", "1"});
    session.Settle();
    session.Xdotool({"key", "x"});
    session.Settle();
    const std::vector<std::string> expected{"P setcursor", "P move 10,15 -", "P setfocus from -", "P ldown 10,15 L",
                                            "P lup 10,15 -", "P keydown 58", "P char 120", "P keyup 58"};
    EXPECT_EQ(log, expected);

    // The host destroys its window: drawing before we hear of it goes into a dead window, and must not end us.
    log.clear();
    host.Destroy();
    panel.Invalidate();
    panel.UpdateWindow();
    EXPECT_TRUE(session.PumpUntil([&] { return !panel.IsCreated(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"P destroy"}));
    panel.Invalidate();
    panel.UpdateWindow();
    EXPECT_FALSE(panel.Snapshot());
    EXPECT_FALSE(panel.PostMessage(WM_USER));
}

TEST(X11HostWindowTest, ChildOfAWindowThatIsGoneIsNotCreated)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    std::vector<std::string> log;
    LogWindow panel("P", log);
    EXPECT_FALSE(panel.CreateInNativeParent(0x7FFFFF0, {0, 0, 50, 50}, WS_VISIBLE));
    EXPECT_FALSE(panel.IsCreated());
}

} // namespace
} // namespace korvane::test
