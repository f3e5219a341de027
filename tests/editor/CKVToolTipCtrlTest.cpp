// The hint window on the headless window system's virtual clock: lines and size, the show delay, the display time,
// hiding on moves and presses, fast mode after three hints and its re-arm, placement at the screen's edge, and the
// colours it paints.
#include "editor/CKVToolTipCtrl.h"
#include "editor/EditorDrawing.h"
#include "editor/SchematicToolTip.h"
#include "platform/graphics/Bitmap.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace korvane {
namespace {

// A window that relays its messages to its hint holder before it handles them, as the schematic window does.
class HintOwner : public CWnd {
public:
    // The holder receives the address of a window that has no system window yet; MakeOwner creates
    // that one first and the hint window after it.
    HintOwner() : m_tip(this) {}
    bool PreTranslateMessage(MSG& message) override
    {
        // The hint sees the message before the window handles it, and the false below lets normal
        // handling go on, so relaying a move or a press never swallows it.
        m_tip.Relay(&message);
        return false;
    }
    SchematicToolTip m_tip;
};

// Runs the hint against a 640 by 480 popup whose client area starts at screen (100, 100). Time
// moves when a test advances the virtual clock, so delays can be checked to the millisecond.
class CKVToolTipCtrlTest : public ::testing::Test, protected test::EditorFixture {
protected:
    CKVToolTipCtrlTest() { MakeOwner({100, 100, 740, 580}); }
    ~CKVToolTipCtrlTest() override { m_owner->DestroyWindow(); }

    // Replaces the owner. The old window is destroyed before its object is let go, CreateFor then
    // makes the hint window at once instead of on the first relayed message, and pumping clears
    // the creation messages before a test starts to count time.
    void MakeOwner(const RECT& rect)
    {
        if (m_owner)
            m_owner->DestroyWindow();
        m_owner = std::make_unique<HintOwner>();
        m_owner->Create(nullptr, rect, WS_POPUP | WS_VISIBLE);
        m_owner->m_tip.CreateFor();
        System().PumpMessages();
    }
    // The reference belongs to the current owner's holder, so one taken before MakeOwner must not
    // be used after it.
    CKVToolTipCtrl& Tip() { return m_owner->m_tip.GetToolTip(); }
    bool Shown() { return Tip().IsWindowVisible(); }
    // Moves the mouse to the screen point and lets the windows take it.
    void MoveTo(POINT screen)
    {
        System().MoveMouse(screen);
        System().PumpMessages();
    }
    void Click()
    {
        System().Press(1);
        System().Release(1);
        System().PumpMessages();
    }
    // One hint shown for the rectangle, with the mouse resting at the point for the time.
    void ShowAt(POINT screen, std::uint32_t restMs)
    {
        // The rectangle is set before the mouse moves, because it is the move inside it that
        // starts the delay; restMs therefore counts from that move.
        m_owner->m_tip.ShowTip("Hint", m_rect);
        MoveTo(screen);
        System().AdvanceClock(restMs);
    }

    std::unique_ptr<HintOwner> m_owner;
    const RECT m_rect{10, 10, 210, 110}; // client pixels of the owner: screen (110, 110) to (310, 210)
};

TEST_F(CKVToolTipCtrlTest, TheConstructorSetsTheDefaults)
{
    const CKVToolTipCtrl tip;
    EXPECT_EQ(tip.m_active, 0);
    EXPECT_EQ(tip.m_timerId, 0);
    EXPECT_EQ(tip.m_rearmTimerId, 0);
    EXPECT_EQ(tip.m_delay, 1000);
    EXPECT_EQ(tip.m_displayTime, 3000);
    EXPECT_TRUE(tip.m_toolRect.IsEmpty());
    EXPECT_EQ(tip.m_owner, nullptr);
    EXPECT_EQ(tip.m_lineWidth, 200);
    EXPECT_EQ(tip.m_fast, 0);
    EXPECT_EQ(tip.m_showCount, 0);
    EXPECT_FALSE(tip.m_className.empty());
    // Without an owner Create reports failure instead of making a window.
    CKVToolTipCtrl orphan;
    EXPECT_FALSE(orphan.Create(nullptr));
}

TEST_F(CKVToolTipCtrlTest, TextSplitsIntoLinesAtEachNewLine)
{
    // A new line ends a line rather than separating two. "A\n" therefore gives one line and "\n"
    // gives one empty line, while empty lines at the start or in the middle are kept.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"A\nB", {"A", "B"}},
        {"A\n", {"A"}},
        {"\nB", {"", "B"}},
        {"A\n\nB", {"A", "", "B"}},
        {"\n", {""}},
    };
    for (const auto& [text, lines] : cases) {
        Tip().m_text = text;
        Tip().SplitLines();
        EXPECT_EQ(Tip().m_lines, lines) << text;
    }
}

TEST_F(CKVToolTipCtrlTest, TheSizeComesFromTheMeasuredLines)
{
    // Text needs a graphics object to be measured with; nothing is drawn, so one pixel is enough.
    graphics::Bitmap probe(1, 1);
    graphics::Graphics graphics(probe);
    const std::string first = "Oscillator";
    const std::string second = "A rather long description that wraps at two hundred pixels of width";
    Tip().m_text = first + "\n" + second;
    Tip().SplitLines();
    // The first of several lines is measured bold with up to 600 pixels of width, the later one
    // regular and wrapped at the default line width of 200.
    const graphics::RectF a = MeasureTextBox(graphics, first, "Tahoma", 10.5f, graphics::FontStyleBold, 600);
    const graphics::RectF b = MeasureTextBox(graphics, second, "Tahoma", 10.5f, graphics::FontStyleRegular, 200);
    // The widest line plus 12 gives the width. The height adds 5 to each line and 4 to the sum:
    // measured heights of 17 and 34 would give 22 + 39 + 4 = 65.
    const int width = std::max(static_cast<int>(a.Width), static_cast<int>(b.Width)) + 12;
    const int height = static_cast<int>((a.Height + 5) + (b.Height + 5)) + 4;
    EXPECT_EQ(Tip().CalcSize(), (RECT{0, 0, width, height}));
    EXPECT_GT(b.Height, a.Height); // the second line wrapped

    // A single line is measured regular.
    Tip().m_text = first;
    Tip().SplitLines();
    const graphics::RectF regular = MeasureTextBox(graphics, first, "Tahoma", 10.5f, graphics::FontStyleRegular, 600);
    EXPECT_EQ(Tip().CalcSize().Width(), static_cast<int>(regular.Width) + 12);

    // A hint whose window was never created reports an empty size, even with its lines already
    // split.
    CKVToolTipCtrl unmade;
    unmade.m_text = first;
    unmade.SplitLines();
    EXPECT_EQ(unmade.CalcSize(), RECT{});
}

TEST_F(CKVToolTipCtrlTest, AHintShowsAfterTheDelayBelowTheMouseAndGoesAfterTheDisplayTime)
{
    // The display time is set before ShowTip, which hands the holder's times on to the hint
    // window.
    m_owner->m_tip.m_displayTime = 10000;
    m_owner->m_tip.ShowTip("Hint", m_rect);
    EXPECT_FALSE(Shown());
    MoveTo({150, 130});
    System().AdvanceClock(999);
    EXPECT_FALSE(Shown());
    System().AdvanceClock(1);
    ASSERT_TRUE(Shown());
    const RECT size = Tip().CalcSize();
    // The window's corner lies 8 pixels right of and 24 below the mouse: (150 + 8, 130 + 24) =
    // (158, 154).
    EXPECT_EQ(Tip().GetWindowRect(), (RECT{158, 154, 158 + size.Width(), 154 + size.Height()}));
    EXPECT_EQ(Tip().m_timerId, CKVToolTipCtrl::kHideTimer);
    EXPECT_EQ(System().WindowFromPoint({160, 160}), &Tip()); // on top

    // The display time runs from the moment the hint appeared, not from the move: still there
    // after 9999 ms, gone at 10000.
    System().AdvanceClock(9999);
    EXPECT_TRUE(Shown());
    System().AdvanceClock(1);
    EXPECT_FALSE(Shown());
    // Hiding at the end of the time also empties the rectangle, which is why the move below,
    // though inside m_rect, starts no new delay.
    EXPECT_TRUE(Tip().m_toolRect.IsEmpty());
    // Without a new ShowTip no hint comes back.
    MoveTo({152, 131});
    System().AdvanceClock(5000);
    EXPECT_FALSE(Shown());
}

TEST_F(CKVToolTipCtrlTest, EachMoveInsideRestartsTheDelay)
{
    m_owner->m_tip.ShowTip("Hint", m_rect);
    MoveTo({150, 130});
    System().AdvanceClock(600);
    MoveTo({160, 130});
    // 1200 ms have passed since the first move but just 600 since the second. The 400 below
    // complete the 1000, and the hint stands at the last point: 160 + 8 = 168.
    System().AdvanceClock(600);
    EXPECT_FALSE(Shown());
    System().AdvanceClock(400);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Tip().GetWindowRect().left, 168);
}

TEST_F(CKVToolTipCtrlTest, NoHintOutsideTheRectangleOrWhileInactive)
{
    m_owner->m_tip.ShowTip("Hint", m_rect);
    // In client pixels this is (300, 300): still over the owner, but beyond the rectangle's right
    // edge at 210 and bottom edge at 110.
    MoveTo({400, 400});
    System().AdvanceClock(5000);
    EXPECT_FALSE(Shown());

    MoveTo({150, 130});
    // The hint is switched off right after a move inside the rectangle. Neither the wait begun by
    // that move nor the fresh move below may bring it up.
    m_owner->m_tip.Hide(false);
    System().AdvanceClock(5000);
    EXPECT_FALSE(Shown());
    MoveTo({151, 130});
    System().AdvanceClock(5000);
    EXPECT_FALSE(Shown());
}

TEST_F(CKVToolTipCtrlTest, NoHintWhenAnotherWindowCoversTheOwnerUnderTheMouse)
{
    m_owner->m_tip.ShowTip("Hint", m_rect);
    MoveTo({150, 130});
    CWnd cover;
    // The cover goes up after the owner has taken the move and contains (150, 130), so being
    // inside the rectangle is not enough for a hint when the time is up.
    cover.Create(nullptr, {140, 120, 200, 160}, WS_POPUP | WS_VISIBLE);
    System().AdvanceClock(2000);
    EXPECT_FALSE(Shown());
    cover.DestroyWindow();
}

TEST_F(CKVToolTipCtrlTest, MovingOrPressingTakesAShownHintAway)
{
    ShowAt({150, 130}, 1000);
    ASSERT_TRUE(Shown());
    // One pixel is enough to hide the hint, even though the mouse stays inside the rectangle.
    MoveTo({151, 130});
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Tip().m_rearmTimerId, CKVToolTipCtrl::kRearmTimer);

    for (int button : {1, 2, 3}) {
        ShowAt({150, 130}, 1000);
        ASSERT_TRUE(Shown()) << button;
        // The check stands between press and release, so it is the press that must hide the hint.
        System().Press(button);
        System().PumpMessages();
        EXPECT_FALSE(Shown()) << button;
        System().Release(button);
        System().PumpMessages();
    }
}

TEST_F(CKVToolTipCtrlTest, TheFourthQuickHintShowsAfter100Ms)
{
    // The next hint starts right after the click and takes 1000 ms to show, less than the 2000 ms
    // pause that would reset the count, so all three count as quick.
    for (int i = 0; i < 3; ++i) {
        ShowAt({150 + i, 130}, 1000);
        ASSERT_TRUE(Shown()) << i;
        Click();
        ASSERT_FALSE(Shown()) << i;
    }
    EXPECT_EQ(Tip().m_fast, 1);
    m_owner->m_tip.ShowTip("Fourth", m_rect);
    MoveTo({170, 140});
    System().AdvanceClock(99);
    EXPECT_FALSE(Shown());
    System().AdvanceClock(1);
    EXPECT_TRUE(Shown());
    // The count stays at three: a hint shown in fast mode is not added.
    EXPECT_EQ(Tip().m_showCount, 3);
    EXPECT_EQ(Tip().m_rearmTimerId, 0); // a fast hint stops the re-arm timer
}

TEST_F(CKVToolTipCtrlTest, APauseAfterTheLastHintRearmsTheNormalDelay)
{
    for (int i = 0; i < 3; ++i) {
        ShowAt({150 + i, 130}, 1000);
        Click();
    }
    ASSERT_EQ(Tip().m_fast, 1);
    System().AdvanceClock(2000); // delay + 1000 after the last hide
    EXPECT_EQ(Tip().m_fast, 0);
    EXPECT_EQ(Tip().m_showCount, 0);
    m_owner->m_tip.ShowTip("Slow again", m_rect);
    MoveTo({170, 140});
    // In fast mode these 100 ms would have been enough; the 900 below complete the normal delay of
    // 1000.
    System().AdvanceClock(100);
    EXPECT_FALSE(Shown());
    System().AdvanceClock(900);
    EXPECT_TRUE(Shown());

    // Two hints with a long pause between them do not count as quick ones.
    Click();
    // 2500 ms exceed the re-arm time of 2000, so the hint just clicked away drops out of the
    // count. The two that follow bring it to 2, one short of fast mode.
    System().AdvanceClock(2500);
    ShowAt({150, 130}, 1000);
    Click();
    ShowAt({151, 130}, 1000);
    EXPECT_EQ(Tip().m_showCount, 2);
    EXPECT_EQ(Tip().m_fast, 0);
}

TEST_F(CKVToolTipCtrlTest, NearTheRightEdgeTheHintEndsAtTheScreensWidth)
{
    // The owner ends at the screen's width of 1920. With the mouse at 1910 the hint would start at
    // 1918 and run off the screen, so it is shifted left; its top keeps the usual 130 + 24 = 154.
    MakeOwner({1200, 100, 1920, 580});
    m_owner->m_tip.ShowTip("Right edge", {0, 0, 720, 480});
    MoveTo({1910, 130});
    System().AdvanceClock(1000);
    ASSERT_TRUE(Shown());
    const RECT size = Tip().CalcSize();
    EXPECT_EQ(Tip().GetWindowRect().right, 1920);
    EXPECT_EQ(Tip().GetWindowRect().left, 1920 - size.Width());
    EXPECT_EQ(Tip().GetWindowRect().top, 154);
}

// The channel of a colour laid with its alpha over another.
int Blend(graphics::ARGB colour, graphics::ARGB under, int shift)
{
    const int alpha = static_cast<int>(colour >> 24);
    const int top = static_cast<int>(colour >> shift & 0xFF);
    const int bottom = static_cast<int>(under >> shift & 0xFF);
    // Adding 127 rounds to the nearest value. With top 101, alpha 128 and bottom 255 the sum is
    // 45313, about 177.7 times 255, and the result is 178 instead of 177.
    return (top * alpha + bottom * (255 - alpha) + 127) / 255;
}

void ExpectColour(graphics::ARGB pixel, graphics::ARGB colour, graphics::ARGB under, const char* what)
{
    // Red, green and blue are compared one by one with a tolerance of 1 for rounding; the pixel's
    // own alpha is not checked.
    for (int shift : {16, 8, 0})
        EXPECT_LE(std::abs(static_cast<int>(pixel >> shift & 0xFF) - Blend(colour, under, shift)), 1)
            << what << " channel " << shift << " pixel " << std::hex << pixel;
}

// The rightmost column with a dark (text) pixel in the rows, left of the frame; -1 when none.
int TextRight(const graphics::Bitmap& bitmap, int top, int bottom)
{
    int right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 1; x < bitmap.GetWidth() - 3; ++x) {
            graphics::ARGB pixel = 0;
            bitmap.GetPixel(x, y, &pixel);
            // The lowest byte, blue, decides alone whether a pixel counts as text.
            if ((pixel & 0xFF) < 0x80)
                right = std::max(right, x);
        }
    return right;
}

graphics::ARGB PixelAt(const graphics::Bitmap& bitmap, int x, int y)
{
    graphics::ARGB pixel = 0;
    bitmap.GetPixel(x, y, &pixel);
    return pixel;
}

TEST_F(CKVToolTipCtrlTest, ItPaintsItsColoursWithTheFirstOfSeveralLinesBold)
{
    // Both lines carry the same text, so a difference in their painted width can come from the
    // font's weight alone.
    m_owner->m_tip.ShowTip("Mmmm Wwww\nMmmm Wwww", m_rect);
    MoveTo({150, 130});
    System().AdvanceClock(1000);
    ASSERT_TRUE(Shown());
    // The paint is carried out now, so that the snapshot below holds the finished hint.
    Tip().UpdateWindow();
    const auto shot = Tip().Snapshot();
    const int w = shot->GetWidth();
    const int h = shot->GetHeight();
    EXPECT_EQ(w, Tip().CalcSize().Width());
    // The fill, laid over the window's white.
    ExpectColour(PixelAt(*shot, w / 2, 1), CKVToolTipCtrl::kBackground, 0xFFFFFFFF, "background");
    ExpectColour(PixelAt(*shot, 3, h / 2), CKVToolTipCtrl::kBackground, 0xFFFFFFFF, "background");
    // The frame's right and bottom edges (the right-most pixel column and row the aliased pen reaches), laid over
    // the fill.
    const graphics::ARGB fill = PixelAt(*shot, w / 2, 1);
    // The pen may land on either of the last two columns. The smaller packed value picks the
    // darker of the two, which is the frame and not the fill.
    const graphics::ARGB right = std::min(PixelAt(*shot, w - 2, h / 2), PixelAt(*shot, w - 1, h / 2));
    ExpectColour(right, CKVToolTipCtrl::kFrame, fill, "frame");
    const graphics::ARGB bottom = std::min(PixelAt(*shot, w / 2, h - 2), PixelAt(*shot, w / 2, h - 1));
    ExpectColour(bottom, CKVToolTipCtrl::kFrame, fill, "frame");
    // The same text runs wider in the bold first line than in the second.
    const int firstRight = TextRight(*shot, 2, h / 2);
    // The two lines share the height, so the upper half holds the first and the lower half the
    // second.
    const int secondRight = TextRight(*shot, h / 2, h - 2);
    EXPECT_GT(firstRight, secondRight + 3);

    // One line alone is regular: as wide as the second line above.
    Click();
    m_owner->m_tip.ShowTip("Mmmm Wwww", m_rect);
    MoveTo({150, 131});
    System().AdvanceClock(1000);
    ASSERT_TRUE(Shown());
    Tip().UpdateWindow();
    const auto single = Tip().Snapshot();
    // Exact equality works here because text, weight and left margin match those of the second
    // line above.
    EXPECT_EQ(TextRight(*single, 2, single->GetHeight() - 2), secondRight);
}

TEST_F(CKVToolTipCtrlTest, TheHolderMakesTheWindowLazilyAndDestroysIt)
{
    CWnd owner;
    owner.Create(nullptr, {0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    SchematicToolTip holder(&owner);
    EXPECT_FALSE(holder.GetToolTip().IsCreated());
    MSG move;
    move.hwnd = &owner;
    move.message = WM_MOUSEMOVE;
    // The first relayed message creates the window but leaves it inactive; ShowTip below activates
    // it.
    holder.Relay(&move);
    EXPECT_TRUE(holder.GetToolTip().IsCreated());
    EXPECT_EQ(holder.GetToolTip().m_active, 0);
    EXPECT_EQ(holder.GetToolTip().GetOwner(), &owner);
    // These values are set after the hint window exists, which proves that ShowTip carries them
    // over and not the creation.
    holder.m_delay = 400;
    holder.m_displayTime = 10000;
    holder.ShowTip("x", {1, 2, 3, 4});
    EXPECT_EQ(holder.GetToolTip().m_delay, 400);
    EXPECT_EQ(holder.GetToolTip().m_displayTime, 10000);
    EXPECT_EQ(holder.GetToolTip().m_active, 1);
    EXPECT_EQ(holder.GetToolTip().m_toolRect, (RECT{1, 2, 3, 4}));
    holder.DestroyTip();
    EXPECT_FALSE(holder.GetToolTip().IsCreated());
    owner.DestroyWindow();
}

} // namespace
} // namespace korvane
