// The Edit Control in the front-panel window on a real X server (Xvfb, driven by xdotool): a click opens a real
// edit window over the control; typing "hello" and Return makes Current Text "hello"; Escape puts back the text
// the edit started with.
#include "components/gui/CInstEditControl.h"
#include "editor/CSchematicWnd.h"
#include "platform/window/WindowSystem.h"
#include "support/FrontPanelSession.h"
#include "support/PanelFixture.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class EditControlWindowTest : public ::testing::Test {
protected:
    EditControlWindowTest()
    {
        // Module at (5, 6) with its panel at (1, 1): a 10 x 8 panel at zoom 10 is a 100 x 80 window, and panel
        // point p is window pixel 10 p.
        m_panel.SizePanel(14, 10, 10.0f);
        m_edit = &m_panel.Below<CInstEditControl>(m_panel.Gui(), 193);
        test::ViewProbe& area = m_panel.AddProbe();
        area.m_rect = {1, 2, 8, 2};
        m_panel.Link(area, 0, *m_edit, CInstEditControl::kArea);
    }

    bool Open() { return m_session.Open(); }
    bool PumpUntil(const std::function<bool()>& condition) { return m_session.PumpUntil(condition); }
    void Xdotool(std::vector<std::string> arguments) { m_session.Xdotool(std::move(arguments)); }
    void ClickAt(POINT client)
    {
        auto click = m_session.MoveTo(client);
        click.insert(click.end(), {"click", "1"});
        Xdotool(click);
    }
    std::string CurrentText() { return m_edit->R2L_GetString(0, CInstEditControl::kCurrentText, nullptr); }

    test::PanelSchematic m_panel;
    CInstEditControl* m_edit = nullptr;
    test::FrontPanelSession m_session{m_panel};
};

TEST_F(EditControlWindowTest, TypingIntoTheRealEditSetsCurrentTextAndEscapeRestoresIt)
{
    ASSERT_TRUE(Open());
    ClickAt({40, 30});
    ASSERT_TRUE(PumpUntil([this] { return m_edit->GetEdit().IsCreated(); }));
    // The area (1, 2, 8, 2) is window (10, 20, 80, 20): the edit is (11, 21)-(89, 39).
    const RECT rect = m_edit->GetEdit().GetWindowRectInParent();
    EXPECT_EQ((std::array<int, 4>{rect.left, rect.top, rect.right, rect.bottom}), (std::array<int, 4>{11, 21, 89, 39}));
    ASSERT_TRUE(PumpUntil([this] { return m_session.System().GetFocus() == &m_edit->GetEdit(); }));

    Xdotool({"type", "--delay", "30", "hello"});
    Xdotool({"key", "Return"});
    ASSERT_TRUE(PumpUntil([this] { return !m_edit->GetEdit().IsCreated(); }));
    EXPECT_EQ(CurrentText(), "hello");

    ClickAt({40, 30});
    ASSERT_TRUE(PumpUntil([this] { return m_session.System().GetFocus() == &m_edit->GetEdit(); }));
    Xdotool({"type", "--delay", "30", "xy"});
    ASSERT_TRUE(PumpUntil([this] { return CurrentText() == "xy"; }));
    Xdotool({"key", "Escape"});
    ASSERT_TRUE(PumpUntil([this] { return !m_edit->GetEdit().IsCreated(); }));
    EXPECT_EQ(CurrentText(), "hello");
}

} // namespace
} // namespace korvane
