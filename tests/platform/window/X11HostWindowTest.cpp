// Our window as the child of another program's window (a plug-in host's editor window), on a real X server.
#include "LogWindow.h"
#include "support/XvfbSession.h"

#include "platform/graphics/Bitmap.h"
#include "support/X11HostWindow.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

TEST(X11HostWindowTest, ChildPaintsTakesInputAndOutlivesItsParent)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    X11HostWindow host(session.Server().Display());
    ASSERT_TRUE(host.IsOpen());

    std::vector<std::string> log;
    LogWindow panel("P", log);
    panel.m_colour = 0xCC3311;
    ASSERT_TRUE(panel.CreateInNativeParent(host.Window(), {0, 0, 120, 80}, WS_VISIBLE));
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
