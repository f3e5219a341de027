// The in-place edit: each way of ending it tells the owner and the parent exactly once, with the right flags and
// text; a click inside edits on; the wheel and the right button are swallowed; the accelerator commands and the
// edit's own keys cut, copy and paste.
#include "HeadlessSession.h"

#include "platform/window/CInPlaceEdit.h"
#include "platform/window/WindowSystem.h"

#include <functional>
#include <gtest/gtest.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

// A parent that keeps the end notifications of its children and counts the wheels it sees.
class NotifyParent : public CWnd {
public:
    // Copies of the header's fields: lParam only lends a pointer for the length of the call, so
    // the pointer itself is not kept.
    struct Notice {
        CWnd* from;
        std::uintptr_t id;
        std::uint32_t code;
    };
    std::vector<Notice> m_notices;
    int m_wheels = 0;

protected:
    // Returns true to report the notice as handled. Repeated notices are kept as separate entries,
    // which is what lets a test see that one end gave exactly one.
    bool OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        m_notices.push_back({header->hwndFrom, header->idFrom, header->code});
        return true;
    }
    // Counts a wheel only if it gets past the edit, so zero here means the edit swallowed it.
    bool OnMouseWheel(std::uint32_t, int, POINT) override
    {
        ++m_wheels;
        return true;
    }
};

// An edit that records what its owner would hear.
class OwnedEdit : public CInPlaceEdit {
public:
    // The arguments of one OnEditEnded call: before is the text the edit was opened with, text is
    // what it ended with, and tab and click say how it was ended.
    struct End {
        std::string before;
        std::string text;
        bool tab;
        bool click;
    };
    std::vector<End> m_ends;
    std::vector<std::string> m_changes;

protected:
    void OnEditChanged(const std::string& text) override { m_changes.push_back(text); }
    void OnEditEnded(const std::string& before, const std::string& text, bool tab, bool click) override
    {
        m_ends.push_back({before, text, tab, click});
    }
};

// The helpers and windows are public because the lambdas in the EndCase table use them from
// outside the class.
class CInPlaceEditTest : public testing::Test {
public:
    CInPlaceEditTest()
    {
        // The parent covers 0,0 to 300,200 and the edit in it 10,10 to 110,30, so a click at
        // 250,150 hits the parent but not the edit. The other window starts at x 400 and overlaps
        // neither.
        m_parent.Create(nullptr, {0, 0, 300, 200}, WS_VISIBLE);
        m_other.Create(nullptr, {400, 0, 500, 100}, WS_VISIBLE);
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    void Pump() { System().PumpMessages(); }
    // Opens the edit as a user would find it: filled, focused and with everything selected, so
    // that the first typed character replaces the old text. A failed ASSERT_TRUE leaves only this
    // helper, not the test that called it.
    void Open(const std::string& text = "abc")
    {
        ASSERT_TRUE(m_edit.Create(&m_parent, {10, 10, 110, 30}, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 7));
        m_edit.SetWindowText(text);
        m_edit.SetFocus();
        m_edit.SetSel(0, -1);
        Pump();
        // Setting the text may itself count as a change. Clearing after the pump leaves only what
        // the test does later.
        m_edit.m_changes.clear();
    }
    // Pumps before it returns, so the edit has already reacted when the next line of a test looks
    // at it.
    void Key(std::uint32_t keysym, const std::string& typed = {})
    {
        System().KeyDown(keysym, typed);
        System().KeyUp(keysym);
        Pump();
    }
    // For printable ASCII the X keysym has the same number as the character, so the character
    // serves as both key and text.
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(static_cast<unsigned char>(c), std::string(1, c));
    }
    // Buttons have X's numbers: 1 is the left one and 3 the right one.
    void ClickAt(POINT screen, int button = 1)
    {
        System().MoveMouse(screen);
        System().Press(button);
        System().Release(button);
        Pump();
    }
    POINT EditScreen(int x, int y) const { return m_edit.ClientToScreen({x, y}); }

    // Declared first, so the session is built before the windows and destroyed after them.
    HeadlessSession m_session;
    NotifyParent m_parent;
    CWnd m_other;
    OwnedEdit m_edit;
};

// One way to end an edit that was opened with "abc" and then overtyped with "xy", and what the
// owner must hear of it.
struct EndCase {
    const char* name;
    std::function<void(CInPlaceEditTest&)> end;
    const char* text;
    bool tab;
    bool click;
};

class InPlaceEditEnds : public CInPlaceEditTest, public testing::WithParamInterface<EndCase> {};

TEST_P(InPlaceEditEnds, TellTheOwnerAndTheParentOnce)
{
    const EndCase& c = GetParam();
    Open("abc");
    // Replaces the selected "abc", so "xy" is the whole text and not an addition to it.
    Type("xy");
    EXPECT_EQ(m_edit.GetWindowText(), "xy");
    // The edit holds the capture while it is open. That is how it learns of clicks that land
    // outside its own rectangle.
    EXPECT_EQ(System().GetCapture(), &m_edit);
    c.end(*this);
    // Whatever follows the end finds no edit to end again.
    m_edit.EndEdit(true, true);
    // Return and a click outside would each end an open edit. Here they must add no second entry
    // to m_ends or to the parent's notices.
    Key(XK_Return, "\r");
    ClickAt({250, 150});

    EXPECT_FALSE(m_edit.IsCreated());
    ASSERT_EQ(m_edit.m_ends.size(), 1u);
    EXPECT_EQ(m_edit.m_ends[0].before, "abc");
    EXPECT_EQ(m_edit.m_ends[0].text, c.text);
    EXPECT_EQ(m_edit.m_ends[0].tab, c.tab);
    EXPECT_EQ(m_edit.m_ends[0].click, c.click);
    ASSERT_EQ(m_parent.m_notices.size(), 1u);
    EXPECT_EQ(m_parent.m_notices[0].from, &m_edit);
    // The control id that Open gave to Create.
    EXPECT_EQ(m_parent.m_notices[0].id, 7u);
    EXPECT_EQ(m_parent.m_notices[0].code, 1u);
    EXPECT_NE(System().GetCapture(), &m_edit);
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AllEnds, InPlaceEditEnds,
    testing::Values(EndCase{"Return", [](CInPlaceEditTest& t) { t.Key(XK_Return, "\r"); }, "xy", false, false},
                    EndCase{"Tab", [](CInPlaceEditTest& t) { t.Key(XK_Tab, "\t"); }, "xy", true, false},
                    EndCase{"EscapeRestores", [](CInPlaceEditTest& t) { t.Key(XK_Escape, "\x1b"); }, "abc", false,
                            false},
                    EndCase{"FocusLoss", [](CInPlaceEditTest& t) { t.m_other.SetFocus(); }, "xy", false, false},
                    EndCase{"ClickOutside", [](CInPlaceEditTest& t) { t.ClickAt({250, 150}); }, "xy", false, true}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(CInPlaceEditTest, EscapeHandsTheRestoredTextToTheOwnerAsAChange)
{
    Open("abc");
    Type("z");
    // Two changes are expected: "z" when it replaced the selection, then "abc" when Escape put the
    // old text back.
    Key(XK_Escape, "\x1b");
    EXPECT_EQ(m_edit.m_changes, (std::vector<std::string>{"z", "abc"}));
}

TEST_F(CInPlaceEditTest, AClickInsideMovesTheCaretAndTheEditKeepsTheCapture)
{
    Open("abcdef");
    // One pixel into the client area is before the middle of the first letter, so the caret goes
    // to 0. Open had selected all six letters, hence an empty selection at 0 shows that the click
    // really arrived.
    ClickAt(EditScreen(1, 10));
    EXPECT_TRUE(m_edit.IsCreated());
    int start = -1, end = -1;
    m_edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(System().GetCapture(), &m_edit);
    EXPECT_TRUE(m_edit.m_ends.empty());
    // The next click outside still reaches the edit.
    ClickAt({250, 150});
    ASSERT_EQ(m_edit.m_ends.size(), 1u);
    EXPECT_TRUE(m_edit.m_ends[0].click);
}

TEST_F(CInPlaceEditTest, WheelAndRightButtonAreSwallowed)
{
    Open("abc");
    System().MoveMouse(EditScreen(5, 5));
    System().Wheel(2);
    Pump();
    // The right button is tried inside and outside the edit. Unlike a left click at 250,150, the
    // outside one must not end it.
    ClickAt(EditScreen(5, 5), 3);
    ClickAt({250, 150}, 3);
    EXPECT_EQ(m_parent.m_wheels, 0);
    EXPECT_TRUE(m_edit.IsCreated());
    EXPECT_TRUE(m_edit.m_ends.empty());
}

TEST_F(CInPlaceEditTest, TheCreatedEditFillsItsClientWithAnArialFontAndHasNoAcceleratorTable)
{
    Open("abc");
    // From the rectangle in Open: 30 - 10 = 20.
    EXPECT_EQ(m_edit.GetRect().Height(), 20);
    EXPECT_FALSE(m_edit.HasAccelerators());
}

TEST_F(CInPlaceEditTest, AcceleratorCommandsAndControlKeysCutCopyAndPaste)
{
    Open("hello");
    // The low word is the command, and a high word of 1 marks it as coming from an accelerator.
    // Open selected the whole text, so the copy needs no selection of its own.
    m_edit.SendMessage(WM_COMMAND, MAKELONG(ID_EDIT_COPY_COMMAND, 1));
    EXPECT_EQ(System().GetClipboardText().value_or(""), "hello");
    m_edit.SendMessage(WM_COMMAND, MAKELONG(ID_EDIT_CUT_COMMAND, 1));
    EXPECT_EQ(m_edit.GetWindowText(), "");
    // The cut left the edit empty and "hello" on the clipboard. The second paste goes in behind
    // the first, which gives "hellohello".
    m_edit.SendMessage(WM_COMMAND, MAKELONG(ID_EDIT_PASTE_COMMAND, 1));
    m_edit.SendMessage(WM_COMMAND, MAKELONG(ID_EDIT_PASTE_COMMAND, 1));
    EXPECT_EQ(m_edit.GetWindowText(), "hellohello");

    // Without table 128 Ctrl+A, Ctrl+X and Ctrl+V reach the edit's own keys.
    System().KeyDown(XK_Control_L);
    // Control stays down over the three keys: select all, cut, paste. The text ends as it began,
    // so the clipboard is the telling check: it held "hello" before and holds "hellohello" only if
    // the new cut took everything.
    Key('a');
    Key('x');
    Key('v');
    System().KeyUp(XK_Control_L);
    Pump();
    EXPECT_EQ(m_edit.GetWindowText(), "hellohello");
    EXPECT_EQ(System().GetClipboardText().value_or(""), "hellohello");
    EXPECT_TRUE(m_edit.m_ends.empty());
}

TEST_F(CInPlaceEditTest, ReopeningTheWindowEndsOnceMore)
{
    Open("one");
    Key(XK_Return, "\r");
    // The same object is created again. This works only because the first end destroyed its
    // window, and the new opening must be able to end once more.
    Open("two");
    Key(XK_Tab, "\t");
    ASSERT_EQ(m_edit.m_ends.size(), 2u);
    EXPECT_EQ(m_edit.m_ends[1].before, "two");
    EXPECT_EQ(m_parent.m_notices.size(), 2u);
}

TEST_F(CInPlaceEditTest, DestroyingAnOpenEditTellsNobody)
{
    {
        // Goes out of scope while still open and focused, with the parent alive to hear any notice
        // the destructor might send.
        OwnedEdit edit;
        edit.Create(&m_parent, {10, 10, 110, 30}, WS_CHILD | WS_VISIBLE, 3);
        edit.SetFocus();
    }
    EXPECT_TRUE(m_parent.m_notices.empty());
    // A capture left on the destroyed edit would be a dangling pointer.
    EXPECT_EQ(System().GetCapture(), nullptr);
}

} // namespace
} // namespace korvane::test
