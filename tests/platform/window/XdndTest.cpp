// Drag and drop of text with other X clients (XDND) on Xvfb: a second client (XdndPeer) drags text onto our windows'
// drop targets, and takes the text of our drags; refusals on both sides; a drag of ours that comes back from the
// other client's window to ours stays in the process.
#include "support/XvfbSession.h"

#include "platform/window/DragDrop.h"
#include "support/XdndPeer.h"

#include <gtest/gtest.h>
#include <thread>

namespace korvane::test {
namespace {

// A drop target that logs what reaches it and answers as the code editor does: a move, or a copy with Ctrl.
class RecordingTarget : public DropTarget {
public:
    std::uint32_t OnDragEnter(CWnd&, const std::string& text, std::uint32_t keyState, POINT) override
    {
        m_log.push_back("enter " + text + Keys(keyState));
        return Answer(keyState);
    }
    std::uint32_t OnDragOver(CWnd& window, std::uint32_t keyState, POINT) override
    {
        m_log.push_back("over" + Keys(keyState));
        if (m_destroyOnOver)
            window.DestroyWindow();
        return Answer(keyState);
    }
    void OnDragLeave(CWnd&) override { m_log.push_back("leave"); }
    bool OnDrop(CWnd&, const std::string& text, std::uint32_t effect, POINT point) override
    {
        m_log.push_back("drop " + text + (effect == DROPEFFECT_MOVE ? " move" : " copy"));
        m_dropPoint = point;
        return true;
    }

    bool m_refuse = false;
    bool m_destroyOnOver = false;
    std::vector<std::string> m_log;
    POINT m_dropPoint;

private:
    static std::string Keys(std::uint32_t keyState) { return keyState & MK_CONTROL ? " ctrl" : ""; }
    std::uint32_t Answer(std::uint32_t keyState) const
    {
        if (m_refuse)
            return DROPEFFECT_NONE;
        return keyState & MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
};

// The text crossing between the clients: UTF-8 with a line break.
const std::string kText = "gr\xC3\xBC\xC3\x9F" "e\r\nzwei";

class XdndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.IsReady());
        // Our top-level window; drops are taken only by its child.
        ASSERT_TRUE(m_window.Create(nullptr, {50, 50, 350, 250}, WS_VISIBLE));
        ASSERT_TRUE(m_child.Create(&m_window, {20, 20, 220, 120}, WS_CHILD | WS_VISIBLE));
        RegisterDragDrop(m_child, m_target);
        m_session.Settle();
    }
    void TearDown() override { RevokeDragDrop(m_child); }

    // Screen points over our window outside the child, and inside the child.
    static constexpr std::pair<int, int> kOutside{60, 60};
    static constexpr std::pair<int, int> kInside{100, 100};
    static constexpr std::pair<int, int> kInsideLater{150, 120};

    XvfbSession m_session;
    CWnd m_window;
    CWnd m_child;
    RecordingTarget m_target;
};

TEST_F(XdndTest, AnotherClientsTextDropsOnTheTargetUnderThePointer)
{
    struct Case {
        std::vector<std::string> types;
        const char* action;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {{"UTF8_STRING"}, "XdndActionCopy", {"enter " + kText + " ctrl", "over ctrl", "drop " + kText + " copy"}},
        {{"text/plain;charset=utf-8"}, "XdndActionMove", {"enter " + kText, "over", "drop " + kText + " move"}},
        {{"text/plain"}, "XdndActionCopy", {"enter " + kText + " ctrl", "over ctrl", "drop " + kText + " copy"}},
        // More than three types come in the source's type list; an action we do not know copies.
        {{"image/png", "text/uri-list", "application/x-thing", "text/plain"},
         "XdndActionPrivate",
         {"enter " + kText + " ctrl", "over ctrl", "drop " + kText + " copy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types.back());
        XdndPeer peer(m_session.Server().Display(), 700, 100, 200, 100, {});
        ASSERT_TRUE(peer.IsOpen());
        m_target.m_log.clear();
        peer.StartDrag(m_window.GetNativeWindow(), {kOutside, kInside, kInsideLater}, kText, c.types, c.action);
        ASSERT_TRUE(m_session.PumpUntil([&] { return peer.GetSent().done; }));
        const XdndPeer::Sent sent = peer.GetSent();
        EXPECT_EQ(sent.accepts, (std::vector<bool>{false, true, true}));
        EXPECT_TRUE(sent.finished);
        EXPECT_TRUE(sent.finishedAccepted);
        const std::string performed = std::string(c.action) == "XdndActionMove" ? "XdndActionMove" : "XdndActionCopy";
        EXPECT_EQ(sent.acceptedAction, performed);
        EXPECT_EQ(sent.finishedAction, performed);
        EXPECT_EQ(sent.requests, 1) << "the text is read once per drag";
        EXPECT_EQ(m_target.m_log, c.log);
        const POINT origin = m_child.ClientToScreen({0, 0});
        EXPECT_EQ(m_target.m_dropPoint, (POINT{kInsideLater.first - origin.x, kInsideLater.second - origin.y}));
    }
}

TEST_F(XdndTest, DropsOurTargetsCannotTakeAreRefused)
{
    struct Case {
        const char* what;
        std::vector<std::string> types;
        bool refuse;
        std::pair<int, int> point;
        bool dropAnyway;
        std::vector<std::string> log;
    };
    const std::vector<std::string> nothing;
    const Case cases[] = {
        {"no text type", {"image/png"}, false, kInside, false, nothing},
        {"no text type, dropped anyway", {"image/png", "text/html"}, false, kInside, true, nothing},
        {"a window without a target", {"UTF8_STRING"}, false, kOutside, false, nothing},
        {"a target that refuses", {"UTF8_STRING"}, true, kInside, false, {"enter " + kText + " ctrl", "over ctrl", "leave"}},
        {"a target that refuses, dropped anyway", {"UTF8_STRING"}, true, kInside, true,
         {"enter " + kText + " ctrl", "over ctrl", "leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XdndPeer peer(m_session.Server().Display(), 700, 100, 200, 100, {});
        ASSERT_TRUE(peer.IsOpen());
        m_target.m_log.clear();
        m_target.m_refuse = c.refuse;
        peer.StartDrag(m_window.GetNativeWindow(), {c.point, c.point}, kText, c.types, "XdndActionCopy", c.dropAnyway);
        ASSERT_TRUE(m_session.PumpUntil([&] { return peer.GetSent().done; }));
        // The peer's leave comes after its last answer: a target that logs it is waited for.
        if (!c.log.empty()) {
            EXPECT_TRUE(m_session.PumpUntil([&] { return m_target.m_log.size() >= c.log.size(); }));
        }
        m_session.Settle();
        const XdndPeer::Sent sent = peer.GetSent();
        EXPECT_EQ(sent.accepts, (std::vector<bool>{false, false}));
        EXPECT_EQ(sent.acceptedAction, "");
        // A drop after a refusal is answered, and taken as nothing.
        EXPECT_EQ(sent.finished, c.dropAnyway);
        EXPECT_FALSE(sent.finishedAccepted);
        EXPECT_EQ(m_target.m_log, c.log);
    }
}

TEST_F(XdndTest, AWindowThatGoesUnderADragTakesNothing)
{
    XdndPeer peer(m_session.Server().Display(), 700, 100, 200, 100, {});
    ASSERT_TRUE(peer.IsOpen());
    m_target.m_destroyOnOver = true;
    peer.StartDrag(m_window.GetNativeWindow(), {kInside, kInsideLater}, kText, {"UTF8_STRING"}, "XdndActionCopy",
                   true);
    ASSERT_TRUE(m_session.PumpUntil([&] { return peer.GetSent().done; }));
    const XdndPeer::Sent sent = peer.GetSent();
    EXPECT_EQ(sent.accepts, (std::vector<bool>{true, false}));
    EXPECT_TRUE(sent.finished);
    EXPECT_FALSE(sent.finishedAccepted);
    EXPECT_EQ(m_target.m_log, (std::vector<std::string>{"enter " + kText + " ctrl", "over ctrl"}));
}

// Drags from our window with the left button held (pressed on it by xdotool), while xdotool plays the rest of the
// gesture on a thread of its own: answers DoDragDrop's effect.
class XdndSourceTest : public XdndTest {
protected:
    std::uint32_t DragWith(const std::vector<std::string>& gesture)
    {
        m_session.Xdotool({"mousemove", "100", "200", "mousedown", "1"});
        m_session.Settle();
        std::thread player([&] { m_session.Xdotool(gesture); });
        const std::uint32_t effect = DoDragDrop(m_window, kText, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        player.join();
        m_session.Settle();
        return effect;
    }

    // The leave our drag sent the peer's window: it reaches the peer over a connection of its own, in its own time.
    bool Left(const XdndPeer& peer) { return m_session.PumpUntil([&] { return peer.GetReceived().left; }); }
};

TEST_F(XdndSourceTest, OurTextDropsOnAnotherClient)
{
    struct Case {
        const char* what;
        std::vector<std::string> peerTypes;
        bool control;
        bool escape;
        std::uint32_t effect;
        std::string askedAction;
    };
    const Case cases[] = {
        {"moved", {"UTF8_STRING"}, false, false, DROPEFFECT_MOVE, "XdndActionMove"},
        {"copied with Ctrl", {"text/plain"}, true, false, DROPEFFECT_COPY, "XdndActionCopy"},
        {"refused", {"image/png"}, false, false, DROPEFFECT_NONE, "XdndActionMove"},
        {"cancelled with Escape", {"UTF8_STRING"}, false, true, DROPEFFECT_NONE, "XdndActionMove"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XdndPeer peer(m_session.Server().Display(), 700, 100, 200, 100, c.peerTypes);
        ASSERT_TRUE(peer.IsOpen());
        std::vector<std::string> gesture{"mousemove", "750", "150", "sleep", "0.2", "mousemove", "760", "160",
                                         "sleep", "0.2", "mouseup", "1"};
        if (c.escape)
            gesture.insert(gesture.end() - 2, {"key", "Escape"});
        if (c.control) {
            gesture.insert(gesture.begin(), {"keydown", "ctrl"});
            gesture.insert(gesture.end(), {"keyup", "ctrl"});
        }
        EXPECT_EQ(DragWith(gesture), c.effect);
        if (c.effect == DROPEFFECT_NONE) {
            EXPECT_TRUE(Left(peer));
        }
        const XdndPeer::Received received = peer.GetReceived();
        EXPECT_EQ(received.offeredTypes,
                  (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}));
        EXPECT_GE(received.positions, 1);
        EXPECT_EQ(received.askedAction, c.askedAction);
        EXPECT_EQ(received.dropped, c.effect != DROPEFFECT_NONE);
        EXPECT_EQ(received.left, c.effect == DROPEFFECT_NONE);
        EXPECT_EQ(received.text, c.effect != DROPEFFECT_NONE ? kText : "");
    }
}

TEST_F(XdndSourceTest, ADragBackFromAnotherClientDropsInTheProcess)
{
    XdndPeer peer(m_session.Server().Display(), 700, 100, 200, 100, {"UTF8_STRING"});
    ASSERT_TRUE(peer.IsOpen());
    EXPECT_EQ(DragWith({"mousemove", "750", "150", "sleep", "0.2", "mousemove", "100", "100", "sleep", "0.2",
                        "mousemove", "150", "120", "sleep", "0.2", "mouseup", "1"}),
              DROPEFFECT_MOVE);
    EXPECT_TRUE(Left(peer));
    const XdndPeer::Received received = peer.GetReceived();
    EXPECT_GE(received.positions, 1);
    EXPECT_FALSE(received.dropped);
    ASSERT_FALSE(m_target.m_log.empty());
    EXPECT_EQ(m_target.m_log.front(), "enter " + kText);
    EXPECT_EQ(m_target.m_log.back(), "drop " + kText + " move");
    EXPECT_EQ(m_target.m_dropPoint, m_child.ScreenToClient({150, 120}));
}

} // namespace
} // namespace korvane::test
