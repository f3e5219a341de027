// The name editor: each edit reaches its receiver once, after its window is gone, with the text and the flags;
// Escape hands back the text from the start; a Tab lets the receiver start the next edit on the same object.
#include "editor/CLabelEdit.h"
#include "platform/window/HeadlessSession.h"
#include "platform/window/WindowSystem.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane {
namespace {

class LabelEditTest : public ::testing::Test {
protected:
    struct Done {
        std::string text;
        bool tab;
        bool click;
        bool windowGone;
    };

    LabelEditTest()
    {
        m_edit.SetDoneHandler([this](const std::string& text, bool tab, bool click) {
            m_done.push_back({text, tab, click, !m_edit.IsCreated()});
            if (m_onDone)
                m_onDone();
        });
    }
    HeadlessWindowSystem& System() { return m_fixture.System(); }
    void Open(const std::string& text)
    {
        ASSERT_TRUE(m_edit.Create(&m_fixture.Owner(), {10, 10, 110, 30}, WS_CHILD | WS_VISIBLE, kLabelEditId));
        m_edit.SetWindowText(text);
        m_edit.SetFocus();
        System().PumpMessages();
    }
    void Key(std::uint32_t keysym, const std::string& typed = {})
    {
        System().KeyDown(keysym, typed);
        System().KeyUp(keysym);
        System().PumpMessages();
    }
    void Type(const std::string& text)
    {
        m_edit.SetSel(0, -1);
        for (char c : text)
            Key(static_cast<unsigned char>(c), std::string(1, c));
    }
    int EndNotices()
    {
        int count = 0;
        for (const auto& notice : m_fixture.Owner().m_notifications)
            count += notice.header.code == IPE_ENDEDIT && notice.wParam == kLabelEditId;
        return count;
    }

    test::EditorFixture m_fixture;
    CLabelEdit m_edit;
    std::vector<Done> m_done;
    std::function<void()> m_onDone;
};

TEST_F(LabelEditTest, ReturnAndTheFocusLossThatFollowsEndOnce)
{
    Open("Osc");
    Type("Gain");
    Key(XK_Return);
    // A loss of focus or a second end after the Return reaches nobody.
    m_fixture.Owner().SetFocus();
    m_edit.EndEdit(false, true);
    ASSERT_EQ(m_done.size(), 1u);
    EXPECT_EQ(m_done[0].text, "Gain");
    EXPECT_FALSE(m_done[0].tab);
    EXPECT_FALSE(m_done[0].click);
    EXPECT_TRUE(m_done[0].windowGone);
    EXPECT_EQ(EndNotices(), 1);
    EXPECT_EQ(m_edit.GetRuntimeClassName(), std::string("CLabelEdit"));
}

TEST_F(LabelEditTest, EscapeHandsBackTheTextFromTheStart)
{
    Open("Osc");
    Type("Gain");
    Key(XK_Escape);
    ASSERT_EQ(m_done.size(), 1u);
    EXPECT_EQ(m_done[0].text, "Osc");
}

TEST_F(LabelEditTest, AClickOutsideIsReported)
{
    Open("Osc");
    System().MoveMouse({600, 500});
    System().Press(1);
    System().Release(1);
    System().PumpMessages();
    ASSERT_EQ(m_done.size(), 1u);
    EXPECT_TRUE(m_done[0].click);
    EXPECT_FALSE(m_done[0].tab);
}

TEST_F(LabelEditTest, ATabLetsTheNextEditStartOnTheSameObject)
{
    Open("Osc");
    // The receiver opens the next name at once, as the schematic window does after a Tab.
    m_onDone = [this] {
        if (m_done.size() == 1)
            Open("Filter");
    };
    Type("A");
    Key(XK_Tab);
    ASSERT_EQ(m_done.size(), 1u);
    EXPECT_TRUE(m_done[0].tab);
    EXPECT_EQ(m_done[0].text, "A");
    ASSERT_TRUE(m_edit.IsCreated());
    EXPECT_EQ(m_edit.GetWindowText(), "Filter");
    Type("B");
    Key(XK_Return);
    ASSERT_EQ(m_done.size(), 2u);
    EXPECT_EQ(m_done[1].text, "B");
    EXPECT_EQ(EndNotices(), 2);
}

TEST_F(LabelEditTest, NoWindowNoEnd)
{
    m_edit.EndEdit(true, false);
    EXPECT_TRUE(m_done.empty());
}

} // namespace
} // namespace korvane
