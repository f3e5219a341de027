// The schematic window in front-panel mode, headless: what each press, move, release, double click and key
// becomes, focus loss during a drag, and the frame-buffer rendering of a plug-in's view.
#include "drawing/MouseMessage.h"
#include "editor/CSchematicWnd.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "support/PanelFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>

namespace korvane {
namespace {

class FrontPanelInputTest : public ::testing::Test {
protected:
    FrontPanelInputTest()
    {
        CInstModuleGui& gui = m_panel.Gui();
        m_panel.SizePanel(14, 10, 10.0f);
        gui.m_mouseMovesDefault = 1;
        m_receiver = &m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(520, {{kKindView}}, {}));
        m_panel.Link(gui, 0, *m_receiver, 0);
        m_receiver->m_hitTests[0] = true;
        // The receiver acts as a dragging control: a press marks its link, the captured release clears it.
        m_receiver->m_onMouse = [this](int, MouseMessage* message, int) {
            m_types.push_back(message->m_type);
            m_points.push_back({message->m_x, message->m_y});
            if (message->m_type == MouseMessage::kLeftDown)
                m_receiver->m_inputs[0]->R2L_SetCapture(m_panel.Synth().NewUniqueId());
            if (message->m_type == MouseMessage::kLeftUpCaptured)
                m_receiver->m_inputs[0]->R2L_ReleaseCapture(m_panel.Synth().NewUniqueId());
        };
        m_window.CreateFrontPanel(m_panel.Synth(), m_panel.Module(), 0);
        System().PumpMessages();
        m_types.clear();
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    void MoveTo(POINT client)
    {
        System().MoveMouse(m_window.ClientToScreen(client));
        System().PumpMessages();
    }
    void Press(int button)
    {
        System().Press(button);
        System().PumpMessages();
    }
    void Release(int button)
    {
        System().Release(button);
        System().PumpMessages();
    }
    // A probe filling panel rectangle (2, 2, 4, 3), client pixels (20, 20)-(60, 50), painted in the window.
    test::ViewProbe& ShowProbe(graphics::ARGB colour)
    {
        auto& probe = m_panel.AddProbe();
        probe.m_rect = {2, 2, 4, 3};
        probe.m_colour = colour;
        m_panel.Link(m_panel.Gui(), 0, probe, 0);
        // A change of the panel reaches the window as the engine's repaint of the whole view.
        m_window.Repaint();
        System().PumpMessages();
        return probe;
    }
    graphics::ARGB Pixel(int x, int y)
    {
        graphics::ARGB value = 0;
        if (const auto shown = m_window.Snapshot())
            shown->GetPixel(x, y, &value);
        return value;
    }

    test::HeadlessSession m_session;
    test::PanelSchematic m_panel;
    CSchematicWnd m_window;
    test::TestComponent* m_receiver = nullptr;
    std::vector<int> m_types;
    std::vector<std::array<float, 2>> m_points;
};

TEST_F(FrontPanelInputTest, TheWindowSitsOnThePanelAndServesTheEngine)
{
    const RECT client = m_window.GetClientRect();
    EXPECT_EQ(client.Width(), 100);
    EXPECT_EQ(client.Height(), 80);
    EXPECT_EQ(m_panel.Synth().m_pEditorWnd, &m_window);
    float x = 0, y = 0;
    m_panel.Builder().Root().GetViewOrigin(x, y);
    EXPECT_EQ(x, 60.0f);
    EXPECT_EQ(y, 70.0f);
}

TEST_F(FrontPanelInputTest, APressDragAndReleaseGoToTheControlInOrder)
{
    MoveTo({25, 32});
    m_types.clear();
    m_points.clear();
    Press(1);
    MoveTo({90, 40});
    const int presents = System().PresentCount();
    Release(1);
    EXPECT_EQ(m_types, (std::vector<int>{MouseMessage::kLeftDown, MouseMessage::kMoveCaptured,
                                         MouseMessage::kLeftUpCaptured, MouseMessage::kLeftUp}));
    // Pixel (25, 32) is panel point (2.5, 3.2), pixel (90, 40) is (9, 4).
    EXPECT_FLOAT_EQ(m_points[0][0], 2.5f);
    EXPECT_FLOAT_EQ(m_points[0][1], 3.2f);
    EXPECT_FLOAT_EQ(m_points[1][0], 9.0f);
    EXPECT_FLOAT_EQ(m_points[1][1], 4.0f);
    // The gesture repaints the panel.
    EXPECT_GT(System().PresentCount(), presents);
}

TEST_F(FrontPanelInputTest, HoverRightClicksAndDoubleClicks)
{
    MoveTo({25, 32});
    EXPECT_EQ(m_types, std::vector<int>{MouseMessage::kMove});
    m_types.clear();
    // A menu would take the scripted answer; none opens.
    System().ScriptMenuAnswer(0);
    Press(3);
    Release(3);
    EXPECT_EQ(m_types, (std::vector<int>{MouseMessage::kRightDown, MouseMessage::kRightUp}));
    EXPECT_TRUE(System().TrackedMenus().empty());
    m_types.clear();
    Press(1);
    Release(1);
    Press(1);
    Release(1);
    EXPECT_EQ(m_types, (std::vector<int>{MouseMessage::kLeftDown, MouseMessage::kLeftUpCaptured,
                                         MouseMessage::kLeftUp, MouseMessage::kLeftDown,
                                         MouseMessage::kLeftDoubleClick, MouseMessage::kLeftUpCaptured,
                                         MouseMessage::kLeftUp}));
}

TEST_F(FrontPanelInputTest, FocusLossEndsTheDragWithACapturedRelease)
{
    CWnd other;
    other.Create(nullptr, {300, 300, 340, 340}, WS_VISIBLE);
    MoveTo({25, 32});
    m_window.SetFocus();
    System().PumpMessages();
    m_types.clear();
    Press(1);
    // A panel component captures the mouse for its drag.
    m_panel.Synth().CaptureMouse();
    EXPECT_EQ(System().GetCapture(), &m_window);
    other.SetFocus();
    System().PumpMessages();
    EXPECT_EQ(m_types, (std::vector<int>{MouseMessage::kLeftDown, MouseMessage::kLeftUpCaptured}));
    EXPECT_EQ(System().GetCapture(), nullptr);
    // The release that follows goes nowhere.
    Release(1);
    EXPECT_EQ(m_types.size(), 2u);
}

TEST_F(FrontPanelInputTest, KeysReachTheEngine)
{
    m_window.SetFocus();
    System().PumpMessages();
    System().KeyDown(XK_q, "q");
    System().PumpMessages();
    EXPECT_EQ(m_panel.Synth().m_keyLatch['Q'], 1);
    System().KeyUp(XK_q);
    System().PumpMessages();
    EXPECT_EQ(m_panel.Synth().m_keyLatch['Q'], 0);
}

TEST_F(FrontPanelInputTest, PaintingDrawsThePanelFromTheFrameBuffer)
{
    ShowProbe(0xFF00FF00);
    EXPECT_EQ(Pixel(21, 21), 0xFF00FF00u);
    EXPECT_NE(Pixel(61, 51), 0xFF00FF00u);
}

TEST_F(FrontPanelInputTest, EngineRequestsPaintAtOnce)
{
    test::ViewProbe& probe = ShowProbe(0xFF00FF00);
    probe.m_colour = 0xFF0000FF;
    // The probe covers client pixels (20, 20)-(60, 50); the request's rectangle grows by one pixel.
    m_panel.Synth().InvalidateArea(nullptr, true, 21, 21, 40, 35, false);
    EXPECT_EQ(Pixel(21, 21), 0xFF0000FFu);
    EXPECT_EQ(Pixel(40, 35), 0xFF0000FFu);
    EXPECT_EQ(Pixel(42, 37), 0xFF00FF00u);
    EXPECT_TRUE(m_window.GetUpdateRect().IsEmpty());
    // The module's whole view, then the whole window.
    probe.m_colour = 0xFFFF0000;
    m_panel.Synth().InvalidateArea(&m_panel.Module(), false, 0, 0, 0, 0, false);
    EXPECT_EQ(Pixel(58, 48), 0xFFFF0000u);
    probe.m_colour = 0xFF00FFFF;
    m_panel.Synth().InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
    EXPECT_EQ(Pixel(21, 21), 0xFF00FFFFu);
}

TEST_F(FrontPanelInputTest, MessagesCarryAGraphicsOnTheWindow)
{
    std::vector<bool> hadGraphics;
    m_receiver->m_onMouse = [&](int, MouseMessage* message, int) {
        hadGraphics.push_back(message->m_pGraphics != nullptr);
        // A component that draws at once, at the client pixel of the message.
        if (message->m_type == MouseMessage::kLeftDown && message->m_pGraphics) {
            const graphics::SolidBrush red(0xFFFF0000);
            message->m_pGraphics->FillRectangle(&red, static_cast<float>(message->m_pPixelPoint[0] - 60),
                                                static_cast<float>(message->m_pPixelPoint[1] - 70), 3.0f, 3.0f);
        }
    };
    MoveTo({25, 32});
    Press(1);
    EXPECT_EQ(Pixel(26, 33), 0xFFFF0000u);
    MoveTo({30, 32});
    Release(1);
    // The hover, the press and the release (the receiver holds no capture for the captured types).
    EXPECT_EQ(hadGraphics, std::vector<bool>(3, true));
}

} // namespace
} // namespace korvane
