// The window thread check: while it is on, a draw on a window from another thread ends the process with a message
// that names it, as a test run needs; the window thread draws as before.
#include "HeadlessSession.h"

#include "platform/graphics/Bitmap.h"
#include "platform/window/CWnd.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowThreadCheck.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvane::test {
namespace {

constexpr graphics::ARGB kRed = 0xFFFF0000;

// A window on a fresh headless system, drawn on by the thread the function starts.
void DrawFromAnotherThread()
{
    SetWindowThreadCheck(true);
    HeadlessSession session;
    CWnd window;
    window.Create(nullptr, {10, 10, 110, 60}, WS_VISIBLE);
    std::thread([&window] { CClientDC dc(window); }).join();
}

TEST(WindowThreadCheckDeathTest, ADrawOffTheWindowThreadEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(DrawFromAnotherThread(), "drawing on a window off the window thread");
}

TEST(WindowThreadCheckTest, TheWindowThreadDrawsWhileTheCheckIsOn)
{
    SetWindowThreadCheck(true);
    HeadlessSession session;
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, {10, 10, 110, 60}, WS_VISIBLE));
    {
        CClientDC dc(window);
        dc.GetGraphics().Clear(kRed);
    }
    const auto picture = window.Snapshot();
    ASSERT_NE(picture, nullptr);
    graphics::ARGB pixel = 0;
    picture->GetPixel(5, 5, &pixel);
    EXPECT_EQ(pixel, kRed);
}

} // namespace
} // namespace korvane::test
