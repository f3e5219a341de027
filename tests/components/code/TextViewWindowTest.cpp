// The text and edit views as windows (headless): their scroll bars, the cursor over each part, and text dragged
// with the mouse inside a view and between views.
#include "OwnBufferView.h"

#include "platform/window/Cursors.h"
#include "platform/window/HeadlessSession.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace korvane {
namespace {

using EditWindow = test::OwnBufferView<CCrystalEditView>;
using TextWindow = test::OwnBufferView<CCrystalTextView>;

std::string Lines(int count, const std::string& line = "line")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "\r\n" : "") + line + std::to_string(i);
    return text;
}

class TextViewWindowTest : public ::testing::Test {
protected:
    HeadlessWindowSystem& System() { return m_session.System(); }
    void Open(CCrystalTextView& view, const RECT& rect)
    {
        ASSERT_TRUE(view.Create(nullptr, rect, WS_VISIBLE));
        System().PumpMessages();
    }
    // A client point of the view to the screen.
    void MoveTo(CWnd& window, POINT client)
    {
        System().MoveMouse(window.ClientToScreen(client));
        System().PumpMessages();
    }
    void Press()
    {
        System().Press(1);
        System().PumpMessages();
    }
    void Release()
    {
        System().Release(1);
        System().PumpMessages();
    }
    test::HeadlessSession m_session;
};

TEST_F(TextViewWindowTest, ScrollBarsShowWhatDoesNotFitAndScrollTheView)
{
    EditWindow view(Lines(40));
    const int lineHeight = view.GetLineHeight();
    Open(view, {0, 0, 300, 10 * lineHeight});
    CScrollBar& vertical = view.GetVertScrollBar();
    CScrollBar& horizontal = view.GetHorzScrollBar();
    EXPECT_TRUE(vertical.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(horizontal.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(view.GetScreenLines(), 10);
    SCROLLINFO info = vertical.GetScrollInfo();
    EXPECT_EQ(info.nMax, 39);
    EXPECT_EQ(info.nPage, 10u);
    EXPECT_EQ(vertical.GetWindowRectInParent(), (RECT{300 - CScrollBar::kThickness, 0, 300, 10 * lineHeight}));

    // The down arrow scrolls one line; the bar follows the view.
    MoveTo(view, {300 - 8, 10 * lineHeight - 4});
    Press();
    Release();
    EXPECT_EQ(view.GetTopLine(), 1);
    EXPECT_EQ(vertical.GetScrollPos(), 1);
    // The thumb dragged to the end shows the last page.
    const RECT bar = vertical.GetWindowRectInParent();
    MoveTo(view, {bar.left + 8, vertical.ThumbStart() + 2});
    Press();
    MoveTo(view, {bar.left + 8, bar.bottom + 200});
    Release();
    EXPECT_EQ(view.GetTopLine(), 30);

    // A long line brings the horizontal bar, which takes one bar's height from the lines.
    view.m_buffer.SetText(nullptr, Lines(40) + "\r\n" + std::string(200, 'x'));
    System().PumpMessages();
    EXPECT_TRUE(horizontal.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(view.GetScreenLines(), (10 * lineHeight - CScrollBar::kThickness) / lineHeight);
    EXPECT_EQ(horizontal.GetScrollInfo().nMax, 199);
    // Few short lines: no bars.
    view.m_buffer.SetText(nullptr, "a\r\nb");
    System().PumpMessages();
    EXPECT_FALSE(vertical.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(horizontal.GetStyle() & WS_VISIBLE);
}

TEST_F(TextViewWindowTest, CursorsForMarginSelectionAndText)
{
    EditWindow view("hello world");
    Open(view, {0, 0, 300, 100});
    view.SetSelection({0, 0}, {5, 0});
    MoveTo(view, {1, 5});
    EXPECT_EQ(System().GetCurrentCursor(), Cursors::LoadCursor(22900));
    EXPECT_NE(Cursors::LoadCursor(22900), 0u);
    MoveTo(view, view.PointOf({2, 0}));
    EXPECT_EQ(System().GetCurrentCursor(), Cursors::LoadSystemCursor(IDC_ARROW));
    MoveTo(view, view.PointOf({8, 0}));
    EXPECT_EQ(System().GetCurrentCursor(), Cursors::LoadSystemCursor(IDC_IBEAM));
}

TEST_F(TextViewWindowTest, DraggedTextMovesOrCopiesAsOneUndoStep)
{
    struct Case {
        const char* what;
        bool control;
        CPoint to;
        std::string expected;
    };
    const Case cases[] = {
        {"moved to the end", false, {11, 0}, " worldhello"},
        {"copied with Ctrl", true, {11, 0}, "hello worldhello"},
        {"dropped onto itself", false, {3, 0}, "hello world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditWindow view("hello world");
        Open(view, {0, 0, 300, 100});
        view.SetSelection({0, 0}, {5, 0});
        MoveTo(view, view.PointOf({1, 0}));
        Press();
        if (c.control)
            System().KeyDown(XK_Control_L);
        // The move starts the drag; the drag follows the pointer until the release.
        System().MoveMouse(view.ClientToScreen(view.PointOf({7, 0})));
        System().MoveMouse(view.ClientToScreen(view.PointOf(c.to)));
        System().Release(1);
        System().PumpMessages();
        if (c.control)
            System().KeyUp(XK_Control_L);
        EXPECT_EQ(view.Text(), c.expected);
        EXPECT_FALSE(view.IsDraggingText());
        EXPECT_FALSE(view.IsDropPosShown());
        if (c.expected != "hello world") {
            view.ExecuteCommand(ID_EDIT_UNDO);
            EXPECT_EQ(view.Text(), "hello world");
        }
        view.DestroyWindow();
    }
}

TEST_F(TextViewWindowTest, TextDragsFromAViewIntoAnotherWindowsEditView)
{
    TextWindow source("alpha beta");
    EditWindow target("gamma");
    Open(source, {0, 0, 300, 60});
    Open(target, {0, 200, 300, 260});
    source.SetSelection({6, 0}, {10, 0});
    MoveTo(source, source.PointOf({7, 0}));
    Press();
    System().MoveMouse(source.ClientToScreen(source.PointOf({2, 0})));
    System().MoveMouse(target.ClientToScreen(target.PointOf({5, 0})));
    System().Release(1);
    System().PumpMessages();
    // A text view's text is copied, whatever the keys.
    EXPECT_EQ(source.Text(), "alpha beta");
    EXPECT_EQ(target.Text(), "gammabeta");

    // Escape ends a drag with nothing dropped.
    source.SetFocus();
    source.SetSelection({0, 0}, {5, 0});
    MoveTo(source, source.PointOf({1, 0}));
    Press();
    System().MoveMouse(target.ClientToScreen(target.PointOf({0, 0})));
    System().KeyDown(XK_Escape);
    System().Release(1);
    System().PumpMessages();
    EXPECT_EQ(target.Text(), "gammabeta");
}

// A window that deletes a view when it gets WM_USER.
class ViewDeleter : public CWnd {
public:
    std::unique_ptr<EditWindow> m_view;

protected:
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER)
            m_view.reset();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(TextViewWindowTest, AViewDeletedWhileItsDragRunsEndsTheDrag)
{
    ViewDeleter deleter;
    deleter.Create(nullptr, {400, 400, 410, 410}, 0);
    deleter.m_view = std::make_unique<EditWindow>("hello world");
    EditWindow& view = *deleter.m_view;
    Open(view, {0, 0, 300, 100});
    view.SetSelection({0, 0}, {5, 0});
    MoveTo(view, view.PointOf({1, 0}));
    Press();
    // The drag starts on the move; the deletion comes in while it runs.
    deleter.PostMessage(WM_USER);
    System().MoveMouse(view.ClientToScreen(view.PointOf({8, 0})));
    System().PumpMessages();
    EXPECT_EQ(deleter.m_view, nullptr);
    System().Release(1);
    System().PumpMessages();
    EXPECT_EQ(System().GetCapture(), nullptr);
}

} // namespace
} // namespace korvane
