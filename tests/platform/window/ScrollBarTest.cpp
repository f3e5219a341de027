// The scroll bar control (headless): its geometry, the codes a press on each part sends to the parent, the
// repeat while the button stays down, and the thumb drag.
#include "HeadlessSession.h"

#include "platform/window/ScrollBar.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvane::test {
namespace {

// A parent that keeps every scroll message: (code, position).
class ScrollParent : public CWnd {
public:
    std::vector<std::pair<int, int>> m_codes;

protected:
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL)
            m_codes.push_back({LOWORD(wParam), HIWORD(wParam)});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ScrollBarTest : public ::testing::Test {
protected:
    ScrollBarTest()
    {
        m_parent.Create(nullptr, {100, 100, 200, 300}, WS_VISIBLE);
        // 16 x 132: arrows of 16 at both ends, a track of 100 between.
        m_bar.Create(&m_parent, {0, 0, 16, 132}, WS_CHILD | WS_VISIBLE | SBS_VERT, 7);
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = 99;
        info.nPage = 20;
        info.nPos = 0;
        m_bar.SetScrollInfo(info);
        System().PumpMessages();
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    // Bar pixels to the screen.
    void MoveTo(int y) { System().MoveMouse(m_bar.ClientToScreen({8, y})); }
    void Press() { System().Press(1); System().PumpMessages(); }
    void Release() { System().Release(1); System().PumpMessages(); }

    HeadlessSession m_session;
    ScrollParent m_parent;
    CScrollBar m_bar;
};

TEST_F(ScrollBarTest, TheThumbShowsThePageWithinTheRange)
{
    EXPECT_EQ(m_bar.TrackStart(), 16);
    EXPECT_EQ(m_bar.TrackLength(), 100);
    EXPECT_EQ(m_bar.ThumbLength(), 20);
    EXPECT_EQ(m_bar.ThumbStart(), 16);
    // The position goes as far as the last page: 99 - 20 + 1.
    m_bar.SetScrollPos(500);
    EXPECT_EQ(m_bar.GetScrollPos(), 80);
    EXPECT_EQ(m_bar.ThumbStart(), 96);
    m_bar.SetScrollPos(-3);
    EXPECT_EQ(m_bar.GetScrollPos(), 0);
    // A page as large as the range leaves nothing to scroll.
    SCROLLINFO info;
    info.fMask = SIF_PAGE;
    info.nPage = 200;
    m_bar.SetScrollInfo(info);
    EXPECT_EQ(m_bar.ThumbLength(), 100);
}

TEST_F(ScrollBarTest, ArrowsAndTrackSendLinesAndPagesAndRepeat)
{
    struct Case {
        const char* what;
        int y;
        int code;
    };
    m_bar.SetScrollPos(40); // thumb at 16 + 40 / 80 * 80 = 56 to 76
    const Case cases[] = {
        {"up arrow", 5, SB_LINEUP},
        {"down arrow", 125, SB_LINEDOWN},
        {"track above the thumb", 30, SB_PAGEUP},
        {"track below the thumb", 100, SB_PAGEDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_parent.m_codes.clear();
        MoveTo(c.y);
        Press();
        // Held down: after 400 ms, then every 50 ms.
        System().AdvanceClock(400);
        System().AdvanceClock(50);
        Release();
        ASSERT_EQ(m_parent.m_codes.size(), 4u);
        EXPECT_EQ(m_parent.m_codes[0].first, c.code);
        EXPECT_EQ(m_parent.m_codes[2].first, c.code);
        EXPECT_EQ(m_parent.m_codes[3].first, SB_ENDSCROLL);
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition)
{
    MoveTo(20);
    Press();
    EXPECT_TRUE(m_parent.m_codes.empty());
    // 40 pixels further down: half of the 80 pixels of travel, position 40.
    MoveTo(60);
    System().PumpMessages();
    // Far beyond the end: the last position.
    MoveTo(400);
    System().PumpMessages();
    Release();
    const std::vector<std::pair<int, int>> expected{
        {SB_THUMBTRACK, 40}, {SB_THUMBTRACK, 80}, {SB_THUMBPOSITION, 80}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(m_parent.m_codes, expected);
    // The parent sets the position; the bar does not move by itself.
    EXPECT_EQ(m_bar.GetScrollPos(), 0);
}

} // namespace
} // namespace korvane::test
