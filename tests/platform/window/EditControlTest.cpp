// The edit control: typing, caret and selection keys, the mouse, change notifications with the code in the high
// word, colours asked of the parent, automatic scrolling, multi-line text, and the clipboard (headless, and on X
// with a second client reading and offering the CLIPBOARD selection).
#include "HeadlessSession.h"
#include "LogWindow.h"
#include "support/PumpUntil.h"
#include "support/XvfbSession.h"

#include "platform/graphics/Bitmap.h"
#include "platform/window/Clipboard.h"
#include "platform/window/EditControl.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>
// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace korvane::test {
namespace {

// A parent that gives its edits a green background.
class ColourParent : public LogWindow {
public:
    using LogWindow::LogWindow;
    // With the flag set, the colour request is answered here and never reaches LogWindow, so it
    // leaves no log line. In the other case the message takes the normal path and the edit falls
    // back on its own colours.
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CTLCOLOREDIT && m_green) {
            // wParam carries a pointer to the edit's colour record, which the parent fills in
            // place. The value has no alpha, yet the painted pixel comes out opaque as 0xFF00FF00.
            reinterpret_cast<EditColours*>(wParam)->back = 0x00FF00;
            return 1;
        }
        return LogWindow::WindowProc(message, wParam, lParam);
    }
    bool m_green = false;
};

// Member order matters: the session comes first so that a window system is installed before a
// window is made and removed only after the windows are gone. The log precedes the parent, which
// keeps a reference to it, and the edit goes before its parent.
class EditControlTest : public testing::Test {
protected:
    EditControlTest() : m_parent("P", m_log)
    {
        m_parent.Create(nullptr, {0, 0, 300, 200}, WS_VISIBLE);
        // The edit is 100 by 20 pixels inside the parent. The id 1024 is the number that its
        // command lines show in the log.
        m_edit.Create(&m_parent, {10, 10, 110, 30}, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 1024);
        m_edit.SetFont("Arial", 14);
        m_edit.SetFocus();
        // Creation and focus cause messages of their own; they are delivered and their lines
        // dropped, so a test sees just what it triggered.
        Pump();
        m_log.clear();
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    void Pump() { System().PumpMessages(); }
    // Sends a press with its text and a release per character, using the character code as the
    // keysym. For printable Latin-1 the two are the same number. A '\r' is not the Return keysym,
    // so there it is the text that carries the line break.
    void Type(const std::string& text)
    {
        for (char c : text) {
            // Going through unsigned char keeps a character above 0x7F from turning into a huge
            // sign-extended keysym.
            const std::uint32_t keysym = static_cast<unsigned char>(c);
            System().KeyDown(keysym, std::string(1, c));
            System().KeyUp(keysym);
        }
        Pump();
    }
    // Presses a key without text, with modifiers held around it: Shift and Control go down first
    // and come up last, in reverse order. The queue is pumped once at the end, after the
    // modifiers' releases are in it.
    void Key(std::uint32_t keysym, bool shift = false, bool control = false)
    {
        if (shift)
            System().KeyDown(XK_Shift_L);
        if (control)
            System().KeyDown(XK_Control_L);
        System().KeyDown(keysym);
        System().KeyUp(keysym);
        if (control)
            System().KeyUp(XK_Control_L);
        if (shift)
            System().KeyUp(XK_Shift_L);
        Pump();
    }
    std::pair<int, int> Selection() const
    {
        int start = 0;
        int end = 0;
        m_edit.GetSel(start, end);
        return {start, end};
    }

    HeadlessSession m_session;
    std::vector<std::string> m_log;
    ColourParent m_parent;
    CEdit m_edit;
};

TEST_F(EditControlTest, TypingNotifiesTheParentWithTheCodeInTheHighWord)
{
    Type("ab");
    EXPECT_EQ(m_edit.GetWindowText(), "ab");
    const std::string change = "P command 1024 code " + std::to_string(EN_CHANGE);
    // Two typed characters must give two change notifications. The id is read from the low word
    // and the code from the high word by the log's formatting, so swapped words would make this
    // count zero.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), change), 2);
}

TEST_F(EditControlTest, CaretAndSelectionKeys)
{
    Type("hello");
    // The caret moves from 5 to 4, then Shift extends the selection back to 3, which covers the
    // second "l" of "hello". Typing X replaces that letter.
    Key(XK_Left);
    Key(XK_Left, true);
    EXPECT_EQ(Selection(), std::make_pair(3, 4));
    Type("X");
    EXPECT_EQ(m_edit.GetWindowText(), "helXo");
    // From "helXo", Delete at the start leaves "elXo" and Backspace at the end leaves "elX".
    Key(XK_Home);
    Key(XK_Delete);
    Key(XK_End);
    // Sent directly because Key passes no text, while this press carries both the keysym and a
    // control character. One letter must go, not two, and no "\b" may end up in the text.
    System().KeyDown(XK_BackSpace, "\b");
    Pump();
    EXPECT_EQ(m_edit.GetWindowText(), "elX");
    Key(XK_a, false, true);
    EXPECT_EQ(Selection(), std::make_pair(0, 3));
    Key(XK_Escape);
    EXPECT_EQ(m_edit.GetWindowText(), "elX");
}

TEST_F(EditControlTest, CutCopyAndPasteGoThroughTheClipboard)
{
    Type("one two");
    m_edit.SetSel(0, 3);
    Key(XK_c, false, true);
    EXPECT_EQ(GetClipboardText(), "one");
    // An end of -1 means the end of the text, so this selects "two" from index 4. Cutting it
    // leaves "one " with its trailing space and the caret behind it.
    m_edit.SetSel(4, -1);
    Key(XK_x, false, true);
    EXPECT_EQ(GetClipboardText(), "two");
    EXPECT_EQ(m_edit.GetWindowText(), "one ");
    Key(XK_v, false, true);
    // The message and the shortcut must do the same, so "two" is inserted twice, the second time
    // after the first.
    m_edit.SendMessage(WM_PASTE);
    EXPECT_EQ(m_edit.GetWindowText(), "one twotwo");
    // A single-line edit takes the first line of a pasted text.
    SetClipboardText("first\r\nsecond");
    m_edit.SetSel(0, -1);
    m_edit.Paste();
    EXPECT_EQ(m_edit.GetWindowText(), "first");
}

TEST_F(EditControlTest, MouseSetsTheCaretAndDragsASelection)
{
    m_edit.SetWindowText("abcdef");
    // Mouse positions are given in screen coordinates, so the edit's client origin is converted
    // first.
    const POINT origin = m_edit.ClientToScreen({0, 0});
    System().MoveMouse({origin.x + 1, origin.y + 5});
    System().Press(1);
    // This point lies 200 pixels from the left of an edit that is 100 wide. The selection can
    // reach index 6 only if the edit still receives the mouse outside its own area, and the
    // release must then give the capture back.
    System().MoveMouse({origin.x + 200, origin.y + 5});
    System().Release(1);
    Pump();
    EXPECT_EQ(Selection(), std::make_pair(0, 6));
    EXPECT_EQ(System().GetCapture(), nullptr);
}

TEST_F(EditControlTest, LongTextScrollsToKeepTheCaretInTheFormatRectangle)
{
    Type("a long line of text that does not fit");
    EXPECT_GT(m_edit.GetScrollX(), 0);
    // Moving the caret to the start has to scroll the text fully back, not just until the caret
    // shows.
    Key(XK_Home);
    EXPECT_EQ(m_edit.GetScrollX(), 0);
    const RECT format{4, 2, 96, 18};
    // The format rectangle travels by pointer in lParam both ways, and it must be read back
    // exactly as it was set.
    m_edit.SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    RECT read;
    m_edit.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read, format);
}

TEST_F(EditControlTest, ColoursAreAskedOfTheParent)
{
    // Repaints before it samples, since a changed parent colour shows only after a new paint. The
    // point (95, 15) is near the lower right corner of the 100 by 20 edit, which is empty here, so
    // the background is what gets read.
    auto pixel = [&] {
        m_edit.Invalidate();
        Pump();
        graphics::ARGB colour = 0;
        m_edit.Snapshot()->GetPixel(95, 15, &colour);
        return colour;
    };
    EXPECT_EQ(pixel(), 0xFFFFFFFFu);
    m_parent.m_green = true;
    EXPECT_EQ(pixel(), 0xFF00FF00u);
}

TEST_F(EditControlTest, MultiLineKeepsLineBreaksAndScrollsLines)
{
    CEdit notes;
    notes.Create(&m_parent, {10, 50, 210, 90}, WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 5);
    notes.SetFont("Arial", 12);
    // Type and Key send to whichever window has the focus, so without this the text would go to
    // the fixture's edit.
    notes.SetFocus();
    // Each typed '\r' is stored as "\r\n". Four lines do not fit the 40 pixel height, so the caret
    // on the last one pushes the first line out of view.
    Type("one\rtwo\rthree\rfour");
    EXPECT_EQ(notes.GetWindowText(), "one\r\ntwo\r\nthree\r\nfour");
    EXPECT_GT(notes.GetFirstVisibleLine(), 0);
    // Three steps up lead from the fourth line to the first, and Home then puts the caret at index
    // 0, where the selection below starts.
    Key(XK_Up);
    Key(XK_Up);
    Key(XK_Up);
    Key(XK_Home);
    EXPECT_EQ(notes.GetFirstVisibleLine(), 0);
    Key(XK_Right, true);
    Key(XK_Right, true);
    Key(XK_Right, true);
    Key(XK_Right, true);
    int start = 0;
    int end = 0;
    notes.GetSel(start, end);
    // Four steps to the right cover five characters: three letters and the two of "\r\n". The
    // selection therefore runs from 0 to 5.
    EXPECT_EQ(notes.GetWindowText().substr(start, end - start), "one\r\n") << "a line break is one step";
}

// A second X client: reads the CLIPBOARD selection as UTF-8, or takes it with its own text and answers requests for
// it. It waits on its connection for the server's events, at most the tests' generous wait.
class SecondClient {
public:
    // Opens its own connection, which makes it a separate client to the server although it lives
    // in the test's process. The window is never mapped; it serves as requestor and as selection
    // owner.
    explicit SecondClient(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
    {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    }
    ~SecondClient() { XCloseDisplay(m_display); }

    // Asks for the selection and waits for the answer.
    std::string Read()
    {
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        const Atom property = XInternAtom(m_display, "SECOND_CLIENT", False);
        XConvertSelection(m_display, m_clipboard, utf8, property, m_window, CurrentTime);
        XEvent event;
        if (!NextEvent(SelectionNotify, event, [] { return false; }))
            return "<no answer>";
        // X reports a failed conversion, or a selection without an owner, by leaving the property
        // None.
        if (event.xselection.property == None)
            return "<refused>";
        Atom type;
        int format;
        unsigned long count;
        unsigned long remaining;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so up to 16384 bytes are read. True removes the property
        // once it has been read to its end.
        XGetWindowProperty(m_display, m_window, property, 0, 4096, True, AnyPropertyType, &type, &format, &count,
                           &remaining, &data);
        std::string text(reinterpret_cast<char*>(data), count);
        XFree(data);
        return text;
    }
    // Takes the selection; answers once the server has made this client its owner.
    bool Own()
    {
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        // XSetSelectionOwner has no reply of its own. Asking for the owner forces a round trip, so
        // the result reflects what the server has decided.
        return XGetSelectionOwner(m_display, m_clipboard) == m_window;
    }
    // Answers requests for the selection with the text until stopped.
    void Answer(const std::string& text, const std::atomic<bool>& stop)
    {
        XEvent event;
        while (NextEvent(SelectionRequest, event, [&stop] { return stop.load(); })) {
            XSelectionRequestEvent& request = event.xselectionrequest;
            // The text must be in the requestor's property before the notification goes out, since
            // that event tells the requestor to read it.
            XChangeProperty(m_display, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            XSelectionEvent answer{};
            answer.type = SelectionNotify;
            answer.requestor = request.requestor;
            answer.selection = request.selection;
            answer.target = request.target;
            answer.property = request.property;
            answer.time = request.time;
            XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
            XFlush(m_display);
        }
    }

private:
    // Waits for an event of the type to this client's window; false when stopped or the wait ran out first.
    template <typename Stopped>
    bool NextEvent(int type, XEvent& event, Stopped stopped)
    {
        // The time limit starts anew with each call, so Answer waits the full time again after
        // every request it has served.
        const auto end = std::chrono::steady_clock::now() + kWindowWait;
        XFlush(m_display);
        while (!stopped() && std::chrono::steady_clock::now() < end) {
            // This check does not block, and it leaves events of other types in the queue. The
            // poll below ends after 20 ms at the latest, so a stop flag is noticed even when the
            // server sends nothing.
            if (XCheckTypedWindowEvent(m_display, m_window, type, &event))
                return true;
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, 20);
        }
        return false;
    }

    Display* m_display;
    Window m_window;
    Atom m_clipboard;
};

TEST(X11EditControlTest, TypedTextRoundTripsThroughTheClipboardWithASecondClient)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    std::vector<std::string> log;
    LogWindow parent("P", log);
    ASSERT_TRUE(parent.Create(nullptr, {50, 50, 350, 150}, WS_VISIBLE));
    CEdit edit;
    ASSERT_TRUE(edit.Create(&parent, {10, 10, 210, 40}, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 7));
    session.Settle();
    // The parent starts at 50,50 and the edit spans 10 to 210 by 10 to 40 in it, so on screen it
    // covers 60 to 260 by 60 to 90, and 100,75 hits it.
    session.Xdotool({"mousemove", "100", "75", "click", "1"});
    ASSERT_TRUE(session.PumpUntil([&] { return session.System().GetFocus() == &edit; }));
    // The server has the edit's window as its input focus before the keys come.
    session.Settle();
    session.Xdotool({"type", "--delay", "20", "hello x11"});
    session.PumpUntil([&] { return edit.GetWindowText() == "hello x11"; });
    EXPECT_EQ(edit.GetWindowText(), "hello x11");
    session.Xdotool({"key", "ctrl+a", "ctrl+c"});
    session.Settle();

    SecondClient second(session.Server().Display());
    std::string read;
    std::atomic<bool> done{false};
    // Reading runs on a second thread because this one has to pump for the edit to answer the
    // request. The plain string is looked at only after the join. The client's connection is used
    // by one thread at a time: each thread is joined before the next use.
    std::thread reader([&] {
        read = second.Read();
        done = true;
    });
    session.PumpUntil([&] { return done.load(); });
    reader.join();
    EXPECT_EQ(read, "hello x11");

    ASSERT_TRUE(second.Own());
    std::atomic<bool> stop{false};
    std::thread answerer([&] { second.Answer("from the other side", stop); });
    // The earlier ctrl+a still has the whole text selected, so the paste replaces it instead of
    // adding to it.
    session.Xdotool({"key", "ctrl+v"});
    session.PumpUntil([&] { return edit.GetWindowText() == "from the other side"; });
    // The flag has to be set before the join; otherwise the join would last until the answering
    // thread's wait runs out.
    stop = true;
    answerer.join();
    EXPECT_EQ(edit.GetWindowText(), "from the other side");
}

} // namespace
} // namespace korvane::test
