// The message loop of the window layer, headless: posting and sending across threads, the place of paint and timer
// messages, begin/end paint, nested loops, timers on the virtual clock, capture grabs, the cursor counter, key
// state and snapshots.
#include "HeadlessSession.h"
#include "LogWindow.h"

#include "platform/graphics/Bitmap.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/PaintDC.h"

#include <X11/keysym.h>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace korvane::test {
namespace {

// Logs what the log window does not: paints, posted user messages; answers sent user messages.
class LoopWindow : public LogWindow {
public:
    using LogWindow::LogWindow;
    // A paint is logged and then passed on, because the base class still has to do the painting.
    // User messages end here: they are logged as an offset from WM_USER and answered with twice
    // wParam, which lets a sender check that the answer came from this handler.
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT)
            Log().push_back("paint");
        if (message >= WM_USER) {
            Log().push_back("user " + std::to_string(message - WM_USER));
            // Called after the line is written, so whatever the callback sets off is logged behind
            // its cause.
            if (m_onUser)
                m_onUser(message - WM_USER);
            return static_cast<LRESULT>(wParam * 2);
        }
        return LogWindow::WindowProc(message, wParam, lParam);
    }
    std::function<void(std::uint32_t)> m_onUser;
};

// The window's client area starts at screen 10,10 and is 100 by 50, so the logged positions are
// the screen positions less 10. The first paint and the other creation messages are pumped and
// cleared before a test begins.
class MessageLoopTest : public testing::Test {
protected:
    MessageLoopTest() : m_window("W", m_log)
    {
        m_window.Create(nullptr, {10, 10, 110, 60}, WS_VISIBLE);
        System().PumpMessages();
        m_log.clear();
    }
    HeadlessWindowSystem& System() { return m_session.System(); }

    HeadlessSession m_session;
    std::vector<std::string> m_log;
    LoopWindow m_window;
};

TEST_F(MessageLoopTest, PaintComesOnceAfterPostedMessagesAndTimersLast)
{
    m_window.SetTimer(3, 10);
    // The timer is due before the posts are even made, yet its line must come last. The two
    // invalidations merge into a single paint.
    System().Sleep(20);
    m_window.Invalidate();
    const RECT corner{0, 0, 5, 5};
    m_window.InvalidateRect(&corner);
    m_window.PostMessage(WM_USER + 1);
    m_window.PostMessage(WM_USER + 2);
    System().PumpMessages();
    EXPECT_EQ(m_log, (std::vector<std::string>{"user 1", "user 2", "paint", "W timer 3"}));
    EXPECT_TRUE(m_window.GetUpdateRect().IsEmpty());
}

TEST_F(MessageLoopTest, LateTimerFiresOnceAndTheSameIdReplaces)
{
    m_window.SetTimer(1, 100);
    m_window.SetTimer(1, 50);
    // Twenty periods of 50 ms pass without a pump, but the missed ticks are not made up: one line
    // appears. The advance by 120 ms afterwards delivers the ticks at 50 and 100 as they fall due.
    System().Sleep(1000);
    System().PumpMessages();
    EXPECT_EQ(m_log, std::vector<std::string>{"W timer 1"});
    m_log.clear();
    System().AdvanceClock(120);
    EXPECT_EQ(m_log, (std::vector<std::string>{"W timer 1", "W timer 1"}));
    EXPECT_TRUE(m_window.KillTimer(1));
    EXPECT_FALSE(m_window.KillTimer(1));
}

TEST_F(MessageLoopTest, ThreadTimersRunTheirCallbackInOrder)
{
    std::vector<std::string> fired;
    // Without a window and with id 0 the system picks the ids, which must differ for the two
    // timers.
    const auto slow = System().SetTimer(nullptr, 0, 70, [&](std::uintptr_t) { fired.push_back("slow"); });
    const auto fast = System().SetTimer(nullptr, 0, 30, [&](std::uintptr_t) { fired.push_back("fast"); });
    EXPECT_NE(slow, fast);
    System().AdvanceClock(100);
    // The fast timer is due at 30, 60 and 90 and the slow one at 70, which gives this order within
    // 100 ms.
    EXPECT_EQ(fired, (std::vector<std::string>{"fast", "fast", "slow", "fast"}));
    EXPECT_TRUE(System().KillTimer(nullptr, fast));
}

TEST_F(MessageLoopTest, PostFromAnotherThreadWakesAWaitingLoop)
{
    bool arrived = false;
    m_window.m_onUser = [&](std::uint32_t) { arrived = true; };
    std::thread poster([&] {
        // The delay gives the loop time to run out of messages and wait, so that the post has to
        // wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        m_window.PostMessage(WM_USER + 7);
    });
    System().RunModalLoop([&] { return arrived; });
    poster.join();
    EXPECT_EQ(m_log, std::vector<std::string>{"user 7"});
}

TEST_F(MessageLoopTest, SendFromAnotherThreadRunsOnTheWindowThreadAndAnswers)
{
    std::thread::id handlerThread;
    m_window.m_onUser = [&](std::uint32_t) { handlerThread = std::this_thread::get_id(); };
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        // The sender blocks until the window's thread has handled the message; 21 comes back
        // doubled as 42.
        answer = m_window.SendMessage(WM_USER + 1, 21);
        done = true;
        // The loop may be asleep when the flag is set. An empty message posted after it wakes the
        // loop, so that it looks at its condition again.
        m_window.PostMessage(WM_NULL);
    });
    System().RunModalLoop([&] { return done.load(); });
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    // The hooks that code below the window layer calls reach the same windows.
    EXPECT_EQ(SendWindowMessage(&m_window, WM_USER + 2, 5, 0), 10);
}

TEST_F(MessageLoopTest, PaintNowAndNestedLoopsInsideAHandler)
{
    bool inner = false;
    m_window.m_onUser = [&](std::uint32_t id) {
        if (id == 2)
            inner = true;
        if (id == 1) {
            m_window.Invalidate();
            // Paints at once, within the handler. Left to the queue, the paint would come behind
            // the posted message and the log would read "user 2" before "paint".
            m_window.UpdateWindow();
            m_window.PostMessage(WM_USER + 2);
            // The inner loop delivers the second message while the handler of the first is still
            // running, and ends when that sets the flag.
            System().RunModalLoop([&] { return inner; });
        }
    };
    m_window.PostMessage(WM_USER + 1);
    System().PumpMessages();
    EXPECT_EQ(m_log, (std::vector<std::string>{"user 1", "paint", "user 2"}));
}

TEST_F(MessageLoopTest, PaintOnlyLeavesInputAndPostedMessagesQueued)
{
    m_window.PostMessage(WM_USER + 1);
    System().MoveMouse({20, 20});
    m_window.Invalidate();
    System().PumpPaintOnly();
    EXPECT_EQ(m_log, std::vector<std::string>{"paint"});
    System().PumpMessages();
    // The log was not cleared, so the paint still stands in front. The post and the mouse move
    // were merely held back, and they arrive in their old order.
    EXPECT_EQ(m_log, (std::vector<std::string>{"paint", "user 1", "W setcursor", "W move 10,10 -"}));
}

TEST_F(MessageLoopTest, MessagesToADestroyedWindowAreDropped)
{
    m_window.PostMessage(WM_USER + 1);
    m_window.SetTimer(1, 10);
    m_window.DestroyWindow();
    System().Sleep(50);
    System().PumpMessages();
    EXPECT_EQ(m_log, std::vector<std::string>{"W destroy"});
    EXPECT_FALSE(m_window.PostMessage(WM_USER + 2));
    // A live window would answer 2 here, twice wParam; 0 shows that the handler was not reached.
    EXPECT_EQ(m_window.SendMessage(WM_USER + 3, 1), 0);
}

TEST_F(MessageLoopTest, CaptureGrabsThePointerOnlyWhileAButtonIsDown)
{
    m_window.SetCapture();
    EXPECT_EQ(System().GrabbedWindow(), nullptr);
    // The point is far outside the window, which still gets the move through its capture, as
    // 490,490 in its own coordinates. The pointer grab starts with the press and ends with the
    // release, but the capture outlasts both.
    System().MoveMouse({500, 500});
    System().Press(1);
    System().PumpMessages();
    EXPECT_EQ(System().GrabbedWindow(), &m_window);
    System().Release(1);
    System().PumpMessages();
    EXPECT_EQ(System().GrabbedWindow(), nullptr);
    EXPECT_EQ(System().GetCapture(), &m_window);
    EXPECT_EQ(m_log, (std::vector<std::string>{"W move 490,490 -", "W ldown 490,490 L", "W lup 490,490 -"}));
    // A popup that must see every press grabs at once.
    System().SetCapture(&m_window, true);
    EXPECT_EQ(System().GrabbedWindow(), &m_window);
    System().ReleaseCapture();
    EXPECT_EQ(System().GrabbedWindow(), nullptr);
}

TEST_F(MessageLoopTest, ShowCursorCountsAndHidesBelowZero)
{
    System().MoveMouse({20, 20});
    // The count starts at 0 and each call returns the new value. The cursor is back only at 0, so
    // two hides need two shows.
    EXPECT_EQ(System().ShowCursor(false), -1);
    EXPECT_FALSE(System().IsCursorVisible());
    EXPECT_EQ(System().ShowCursor(false), -2);
    EXPECT_EQ(System().ShowCursor(true), -1);
    EXPECT_FALSE(System().IsCursorVisible());
    EXPECT_EQ(System().ShowCursor(true), 0);
    EXPECT_TRUE(System().IsCursorVisible());
}

TEST_F(MessageLoopTest, KeyStateTableFollowsKeysAndButtons)
{
    m_window.SetFocus();
    System().KeyDown(XK_space, " ");
    System().KeyDown(XK_Control_L);
    System().MoveMouse({20, 20});
    // Button 3 is the right button in X's numbering.
    System().Press(3);
    System().PumpMessages();
    // A key that is down has the high bit set, which makes the value negative. The low bit is the
    // toggle state, so Caps Lock reads 1 after a press and release.
    EXPECT_LT(System().Input().GetKeyState(VK_SPACE), 0);
    EXPECT_LT(System().Input().GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(System().Input().GetKeyState(VK_RBUTTON), 0);
    EXPECT_EQ(m_log.back(), "W rdown 10,10 RC");
    System().KeyUp(XK_space);
    System().KeyDown(XK_Caps_Lock);
    System().KeyUp(XK_Caps_Lock);
    System().PumpMessages();
    EXPECT_EQ(System().Input().GetKeyState(VK_SPACE) & 0x8000, 0);
    EXPECT_EQ(System().Input().GetKeyState(VK_CAPITAL), 1) << "toggled, not down";
}

TEST(KeyCodesTest, KeysymsAndUsLayout)
{
    // Shifted symbols map to the key they sit on, so the exclamation mark gives '1'. Both letter
    // cases give the capital letter, and an unknown keysym gives 0.
    const std::pair<std::uint32_t, std::uint32_t> keys[] = {
        {XK_a, 'A'}, {XK_Z, 'Z'}, {XK_7, '7'}, {XK_exclam, '1'}, {XK_F1, VK_F1}, {XK_F12, VK_F1 + 11},
        {XK_KP_3, VK_NUMPAD0 + 3}, {XK_Return, VK_RETURN}, {XK_Shift_R, VK_SHIFT}, {XK_Delete, VK_DELETE},
        {XK_space, VK_SPACE}, {XK_semicolon, VK_OEM_1}, {XK_question, VK_OEM_2}, {XK_Left, VK_LEFT}, {0x1234, 0}};
    for (auto [keysym, key] : keys)
        EXPECT_EQ(VirtualKeyFromKeysym(keysym), key) << std::hex << keysym;
    // Bit 0x100 says that Shift is needed: 'a' gives plain 'A', while 'A' gives the same key with
    // the bit. A character without a key gives -1.
    const std::pair<char, int> scans[] = {{'a', 'A'}, {'A', 'A' | 0x100}, {'1', '1'}, {'!', '1' | 0x100},
                                          {' ', VK_SPACE}, {'?', VK_OEM_2 | 0x100}, {'=', VK_OEM_PLUS},
                                          {'"', VK_OEM_7 | 0x100}, {'\x01', -1}};
    for (auto [c, scan] : scans)
        EXPECT_EQ(VkKeyScanA(c), scan) << c;
}

TEST_F(MessageLoopTest, ClientGraphicsAtAnyTimeAndASnapshotAsShown)
{
    {
        CClientDC dc(m_window);
        graphics::SolidBrush red(0xFFFF0000);
        dc.GetGraphics().FillRectangle(&red, 10, 10, 20, 20);
    }
    auto shown = m_window.Snapshot();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetWidth(), 100);
    graphics::ARGB inside = 0;
    graphics::ARGB outside = 0;
    shown->GetPixel(15, 15, &inside);
    shown->GetPixel(5, 5, &outside);
    EXPECT_EQ(inside, 0xFFFF0000u);
    EXPECT_EQ(outside, 0xFF336699u);
    // A paint draws only inside the update rectangle.
    m_window.m_colour = 0x00FF00;
    // Covers the right half of the client area. OnPaint fills the whole client rectangle, so the
    // red at 15,15 survives only because drawing is clipped to this part, while 60,5 turns green.
    RECT part{50, 0, 100, 50};
    m_window.InvalidateRect(&part);
    System().PumpMessages();
    shown = m_window.Snapshot();
    shown->GetPixel(15, 15, &inside);
    shown->GetPixel(60, 5, &outside);
    EXPECT_EQ(inside, 0xFFFF0000u);
    EXPECT_EQ(outside, 0xFF00FF00u);
}

TEST_F(MessageLoopTest, ChildWindowsLieInTheirParentAndGoWithIt)
{
    // The child writes to a log of its own, so the parent's lines do not mix with the single
    // destroy line expected at the end.
    std::vector<std::string> log;
    LogWindow child("C", log);
    ASSERT_TRUE(child.Create(&m_window, {20, 10, 60, 30}, WS_CHILD | WS_VISIBLE));
    // Child rectangles are relative to the parent's client area: 20,10 inside a parent at 10,10
    // becomes 30,20 on screen.
    EXPECT_EQ(child.GetWindowRect(), (RECT{30, 20, 70, 40}));
    EXPECT_EQ(System().WindowFromPoint({35, 25}), &child);
    EXPECT_EQ(System().WindowFromPoint({15, 15}), &m_window);
    // Hiding the parent takes the child out of view and out of hit testing without a call on the
    // child itself.
    m_window.ShowWindow(false);
    EXPECT_FALSE(child.IsWindowVisible());
    EXPECT_EQ(System().WindowFromPoint({35, 25}), nullptr);
    m_window.DestroyWindow();
    EXPECT_FALSE(child.IsCreated());
    EXPECT_EQ(log, std::vector<std::string>{"C destroy"});
}

} // namespace
} // namespace korvane::test
