// The edit view and another X client (XdndPeer) on Xvfb: text dragged from the other client drops into the view at
// the pointer as one undo step, and text dragged out of the view reaches the other client and leaves the view.
#include "OwnBufferView.h"

#include "platform/window/X11WindowSystem.h"
#include "support/PumpUntil.h"
#include "support/XdndPeer.h"
#include "support/XvfbServer.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace korvane::test {
namespace {

using EditWindow = OwnBufferView<CCrystalEditView>;

XvfbServer& Server()
{
    static XvfbServer server;
    return server;
}

class EditViewXdndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server().IsRunning()) << "Xvfb did not start";
        auto system = X11WindowSystem::Open(Server().Display().c_str());
        ASSERT_TRUE(system) << "the display " << Server().Display() << " did not open";
        m_system = system.get();
        WindowSystem::Install(std::move(system));
    }
    void TearDown() override { WindowSystem::Install(nullptr); }

    bool PumpUntil(const std::function<bool()>& condition)
    {
        return test::PumpUntil(*m_system, condition, kWindowWait);
    }
    void Xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        EXPECT_EQ(Server().Run(arguments), 0) << arguments[1];
    }
    void Open(EditWindow& view)
    {
        ASSERT_TRUE(view.Create(nullptr, {50, 50, 350, 150}, WS_VISIBLE));
        PumpUntil([&] { return view.GetUpdateRect().IsEmpty(); });
    }

    WindowSystem* m_system = nullptr;
};

TEST_F(EditViewXdndTest, TextFromAnotherClientDropsAtThePointerAsOneUndoStep)
{
    EditWindow view("alpha beta");
    Open(view);
    XdndPeer peer(Server().Display(), 700, 100, 200, 100, {});
    ASSERT_TRUE(peer.IsOpen());
    const POINT over = view.ClientToScreen(view.PointOf({3, 0}));
    const POINT at = view.ClientToScreen(view.PointOf({5, 0}));
    peer.StartDrag(view.GetNativeWindow(), {{over.x, over.y}, {at.x, at.y}}, "XY", {"UTF8_STRING"});
    ASSERT_TRUE(PumpUntil([&] { return peer.GetSent().done; }));
    const XdndPeer::Sent sent = peer.GetSent();
    EXPECT_EQ(sent.accepts, (std::vector<bool>{true, true}));
    EXPECT_TRUE(sent.finishedAccepted);
    EXPECT_EQ(sent.finishedAction, "XdndActionCopy");
    EXPECT_EQ(view.Text(), "alphaXY beta");
    EXPECT_FALSE(view.IsDropPosShown());
    view.ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(view.Text(), "alpha beta");
}

TEST_F(EditViewXdndTest, TextDraggedOutOfTheViewMovesToAnotherClient)
{
    EditWindow view("alpha beta");
    Open(view);
    XdndPeer peer(Server().Display(), 700, 100, 200, 100, {"UTF8_STRING"});
    ASSERT_TRUE(peer.IsOpen());
    view.SetSelection({6, 0}, {10, 0});
    const POINT start = view.ClientToScreen(view.PointOf({7, 0}));
    Xdotool({"mousemove", std::to_string(start.x), std::to_string(start.y), "mousedown", "1"});
    // The press on the selection makes the drag pending; the first move starts it, and the view's drag runs until
    // the release over the other client.
    PumpUntil([&] { return GetKeyState(VK_LBUTTON) < 0; });
    const POINT inside = view.ClientToScreen(view.PointOf({8, 0}));
    std::thread player([&] {
        Xdotool({"mousemove", std::to_string(inside.x), std::to_string(inside.y), "sleep", "0.2", "mousemove", "750",
                 "150", "sleep", "0.2", "mousemove", "760", "160", "sleep", "0.2", "mouseup", "1"});
    });
    const bool dropped = PumpUntil([&] { return peer.GetReceived().dropped && !view.IsDraggingText(); });
    player.join();
    ASSERT_TRUE(dropped);
    EXPECT_EQ(peer.GetReceived().text, "beta");
    EXPECT_EQ(peer.GetReceived().askedAction, "XdndActionMove");
    EXPECT_EQ(view.Text(), "alpha ");
    view.ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(view.Text(), "alpha beta");
}

} // namespace
} // namespace korvane::test
