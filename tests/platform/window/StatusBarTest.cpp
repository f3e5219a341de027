// The status bar: pane 0 stretches and is the window text, the other panes have their widths from the right edge,
// and a pane's text paints in its pane.
#include "HeadlessSession.h"

#include "platform/graphics/Bitmap.h"
#include "platform/window/StatusBar.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Checks the status bar's pane geometry, its pane texts and where those texts are painted. The
// constructor's widths belong to panes 1 and up, and pane 0 takes what is left. Its text and the
// window text are one value, so setting either changes both, while other panes keep their own.
TEST(StatusBarTest, PanesLieFromTheRightAndPaneZeroIsTheWindowText)
{
    HeadlessSession session;
    CWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, {0, 0, 500, 100}, WS_VISIBLE));
    CStatusBar bar({100, 50, 80});
    ASSERT_TRUE(bar.Create(&frame, {0, 80, 500, 100}, WS_CHILD | WS_VISIBLE));
    ASSERT_EQ(bar.GetPaneCount(), 4);
    // Widths are taken off the right edge, last pane first: 500 - 80 = 420, 420 - 50 = 370, 370 -
    // 100 = 270.
    EXPECT_EQ(bar.GetPaneRect(3), (RECT{420, 0, 500, 20}));
    EXPECT_EQ(bar.GetPaneRect(2), (RECT{370, 0, 420, 20}));
    EXPECT_EQ(bar.GetPaneRect(1), (RECT{270, 0, 370, 20}));
    EXPECT_EQ(bar.GetPaneRect(0), (RECT{0, 0, 270, 20}));
    // An index without a pane gives an empty rectangle, an empty text or false.
    EXPECT_EQ(bar.GetPaneRect(4), RECT{});

    bar.SetWindowText("Ready");
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    EXPECT_TRUE(bar.SetPaneText(3, "CPU = 1.5%"));
    EXPECT_EQ(bar.GetPaneText(3), "CPU = 1.5%");
    EXPECT_EQ(bar.GetWindowText(), "Ready");
    EXPECT_TRUE(bar.SetPaneText(0, "saved"));
    EXPECT_EQ(bar.GetWindowText(), "saved");
    EXPECT_FALSE(bar.SetPaneText(4, "x"));
    EXPECT_FALSE(bar.SetPaneText(-1, "x"));
    EXPECT_EQ(bar.GetPaneText(7), "");
}

TEST(StatusBarTest, APaneTextPaintsInsideItsPane)
{
    HeadlessSession session;
    CWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, {0, 0, 300, 40}, WS_VISIBLE));
    CStatusBar bar({100});
    ASSERT_TRUE(bar.Create(&frame, {0, 20, 300, 40}, WS_CHILD | WS_VISIBLE));
    session.System().PumpMessages();
    // Counts dark pixels in a fresh snapshot, leaving out a margin of 4 pixels so that pane edges
    // do not count as text.
    const auto dark = [&bar](const RECT& area) {
        const auto shown = bar.Snapshot();
        int count = 0;
        for (int y = area.top + 4; y < area.bottom - 4; ++y)
            for (int x = area.left + 4; x < area.right - 4; ++x) {
                graphics::ARGB pixel = 0;
                shown->GetPixel(x, y, &pixel);
                count += graphics::RedOf(pixel) < 128 ? 1 : 0;
            }
        return count;
    };
    EXPECT_EQ(dark(bar.GetPaneRect(1)), 0);
    bar.SetPaneText(1, "CPU = 100.0%");
    EXPECT_GT(dark(bar.GetPaneRect(1)), 20);
    EXPECT_EQ(dark(bar.GetPaneRect(0)), 0);
}

} // namespace
} // namespace korvane::test
