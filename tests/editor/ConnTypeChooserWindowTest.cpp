// The connection type chooser on Xvfb: a topmost popup that grabs the pointer, so a press anywhere on the screen
// reaches it (outside it closes the chooser, on a cell it changes the kind), and that closes without a change when
// another program holds the pointer or takes the keyboard focus.
#include "editor/CConnTypeChooser.h"
#include "platform/window/WindowSystem.h"
#include "registry/ConnectionKind.h"
#include "support/FrontPanelSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Last: Xlib's macros (None, Bool, Status) would change the headers above.
#include <X11/Xlib.h>

namespace korvane {
namespace {

// Another program on the same server.
class OtherClient {
public:
    OtherClient() : m_display(XOpenDisplay(test::FrontPanelSession::Server().Display().c_str())) {}
    ~OtherClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsOpen() const { return m_display != nullptr; }
    bool GrabPointer()
    {
        const int result = XGrabPointer(m_display, DefaultRootWindow(m_display), False, ButtonPressMask,
                                        GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        XSync(m_display, False);
        return result == GrabSuccess;
    }
    void UngrabPointer()
    {
        XUngrabPointer(m_display, CurrentTime);
        XSync(m_display, False);
    }
    void TakeFocus()
    {
        XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display* m_display;
};

class ConnTypeChooserWindowTest : public testing::Test {
protected:
    ConnTypeChooserWindowTest() : m_component(m_panel.Builder().Add({kKindInt}, {})) {}

    int OpenChoosers()
    {
        const auto& windows = m_session.System().Windows();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](const CWnd* window) {
            return std::string(window->GetRuntimeClassName()) == "CConnTypeChooser";
        }));
    }
    // Opens the chooser at the screen point and waits until it shows.
    CConnTypeChooser* Open(POINT at)
    {
        CConnTypeChooser* chooser =
            CConnTypeChooser::Open(&m_session.Window(), at.x, at.y, ComponentHandle(&m_component), 0);
        EXPECT_NE(chooser, nullptr);
        EXPECT_TRUE(m_session.PumpUntil([&] { return chooser->GetUpdateRect().IsEmpty(); }));
        return chooser;
    }
    int Kind() { return ComponentHandle(&m_component).GetConnectorKind(0); }

    test::PanelSchematic m_panel;
    test::TestComponent& m_component;
    test::FrontPanelSession m_session{m_panel};
};

TEST_F(ConnTypeChooserWindowTest, PressesAnywhereReachItThroughTheGrab)
{
    ASSERT_TRUE(m_session.Open());
    const RECT owner = m_session.Window().GetWindowRect();
    const POINT at{owner.right + 40, owner.top + 10};
    Open(at);
    ASSERT_EQ(OpenChoosers(), 1);
    EXPECT_EQ(m_session.System().GetCapture(), m_session.System().WindowFromPoint({at.x + 5, at.y + 5}));
    // A click on the bare screen, far from every window of ours, closes it without a change.
    m_session.Xdotool({"mousemove", std::to_string(at.x + 300), std::to_string(at.y + 300), "click", "1"});
    EXPECT_TRUE(m_session.PumpUntil([&] { return OpenChoosers() == 0; }));
    EXPECT_EQ(Kind(), kKindInt);

    // A click on "Float" changes the kind.
    Open(at);
    m_session.Xdotool({"mousemove", std::to_string(at.x + 21 + 10), std::to_string(at.y + 10), "click", "1"});
    EXPECT_TRUE(m_session.PumpUntil([&] { return OpenChoosers() == 0; }));
    EXPECT_EQ(Kind(), kKindFloat);
}

TEST_F(ConnTypeChooserWindowTest, AnotherProgramHoldingThePointerClosesIt)
{
    ASSERT_TRUE(m_session.Open());
    OtherClient other;
    ASSERT_TRUE(other.IsOpen());
    ASSERT_TRUE(other.GrabPointer());
    const RECT owner = m_session.Window().GetWindowRect();
    CConnTypeChooser::Open(&m_session.Window(), owner.left + 20, owner.top + 20, ComponentHandle(&m_component), 0);
    EXPECT_TRUE(m_session.PumpUntil([&] { return OpenChoosers() == 0; }));
    EXPECT_EQ(Kind(), kKindInt);
    other.UngrabPointer();
}

TEST_F(ConnTypeChooserWindowTest, AnotherProgramTakingTheFocusClosesIt)
{
    ASSERT_TRUE(m_session.Open());
    OtherClient other;
    ASSERT_TRUE(other.IsOpen());
    const RECT owner = m_session.Window().GetWindowRect();
    Open({owner.left + 20, owner.top + 20});
    ASSERT_EQ(OpenChoosers(), 1);
    other.TakeFocus();
    EXPECT_TRUE(m_session.PumpUntil([&] { return OpenChoosers() == 0; }));
    EXPECT_EQ(Kind(), kKindInt);
}

} // namespace
} // namespace korvane
