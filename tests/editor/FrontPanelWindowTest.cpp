// The schematic window in front-panel mode on a real X server (Xvfb, driven by xdotool): the panel's pixels, a
// click reaching the later of two overlapping Mouse Areas, and a drag released outside the window.
#include "components/gui/MouseComponents.h"
#include "editor/CSchematicWnd.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Bitmap.h"
#include "registry/ConnectionKind.h"
#include "support/Canvas.h"
#include "platform/window/WindowSystem.h"
#include "support/PanelFixture.h"
#include "support/FrontPanelSession.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

class FrontPanelWindowTest : public ::testing::Test {
protected:
    FrontPanelWindowTest()
    {
        // Module at (5, 6) with its panel at (1, 1): a 10 x 8 panel at zoom 10 is a 100 x 80 window.
        CInstModuleGui& gui = m_panel.Gui();
        m_panel.SizePanel(14, 10, 10.0f);
        m_probe = &m_panel.AddProbe();
        m_probe->m_rect = {2, 2, 4, 3};
        m_probe->m_colour = 0xFFFF0000;
        m_panel.Link(gui, 0, *m_probe, 0);
        m_first = &m_panel.AddMouseArea({0, 0, 6, 6});
        m_second = &m_panel.AddMouseArea({3, 3, 6, 4});
        m_firstDown = &m_panel.Below<CInstMouseLDown>(*m_first, 89);
        m_secondDown = &m_panel.Below<CInstMouseLDown>(*m_second, 89);
        m_drag = &m_panel.Below<CInstMouseDrag>(*m_first, 55);
    }

    bool Open() { return m_session.Open(); }
    bool PumpUntil(const std::function<bool()>& condition) { return m_session.PumpUntil(condition); }
    void Xdotool(std::vector<std::string> arguments) { m_session.Xdotool(std::move(arguments)); }
    std::vector<std::string> MoveTo(POINT client) { return m_session.MoveTo(client); }

    test::PanelSchematic m_panel;
    test::ViewProbe* m_probe = nullptr;
    CInstCustom* m_first = nullptr;
    CInstCustom* m_second = nullptr;
    CInstMouseButton* m_firstDown = nullptr;
    CInstMouseButton* m_secondDown = nullptr;
    CInstMouseDrag* m_drag = nullptr;
    test::FrontPanelSession m_session{m_panel};
};

TEST_F(FrontPanelWindowTest, ShowsThePanelAndTheLaterAreaTakesTheClick)
{
    ASSERT_TRUE(Open());
    const RECT client = m_session.Window().GetClientRect();
    EXPECT_EQ(client.Width(), 100);
    EXPECT_EQ(client.Height(), 80);
    const auto shown = m_session.Window().Snapshot();
    ASSERT_TRUE(shown);
    graphics::ARGB pixel = 0;
    // The probe's rectangle (2, 2, 4, 3) of the panel is (20, 20)-(60, 50) of the window.
    shown->GetPixel(21, 21, &pixel);
    EXPECT_EQ(pixel, 0xFFFF0000u);
    shown->GetPixel(58, 48, &pixel);
    EXPECT_EQ(pixel, 0xFFFF0000u);
    shown->GetPixel(65, 55, &pixel);
    EXPECT_NE(pixel, 0xFFFF0000u);

    // Pixel (45, 42) is panel point (4.5, 4.2), inside both areas: the later link takes it.
    auto click = MoveTo({45, 42});
    click.insert(click.end(), {"click", "1"});
    Xdotool(click);
    ASSERT_TRUE(PumpUntil([this] { return m_secondDown->m_mouseX != 0.0f; }));
    EXPECT_FLOAT_EQ(m_secondDown->m_mouseX, 4.5f);
    EXPECT_FLOAT_EQ(m_secondDown->m_mouseY, 4.2f);
    EXPECT_EQ(m_firstDown->m_mouseX, 0.0f);
}

TEST_F(FrontPanelWindowTest, ADragReleasedOutsideTheWindowReleasesEveryCapture)
{
    ASSERT_TRUE(Open());
    auto press = MoveTo({10, 10});
    press.insert(press.end(), {"mousedown", "1"});
    Xdotool(press);
    ASSERT_TRUE(PumpUntil([this] { return m_drag->m_dragging != 0; }));
    EXPECT_EQ(m_panel.Synth().m_pCaptureOwner, m_drag);
    EXPECT_EQ(m_session.System().GetCapture(), &m_session.Window());
    CLink* top = m_first->m_inputs[0]->m_links.GetAt(0);
    EXPECT_TRUE(top->m_flags & CLink::kMouseCapture);

    auto away = MoveTo({300, 250});
    Xdotool(away);
    ASSERT_TRUE(PumpUntil([this] { return m_drag->m_mouseX > 20.0f; }));
    // Pixel (300, 250) is panel point (30, 25), far outside the window.
    EXPECT_FLOAT_EQ(m_drag->m_mouseX, 30.0f);
    EXPECT_FLOAT_EQ(m_drag->m_mouseY, 25.0f);
    Xdotool({"mouseup", "1"});
    ASSERT_TRUE(PumpUntil([this] { return m_drag->m_dragging == 0; }));
    EXPECT_EQ(m_panel.Synth().m_pCaptureOwner, nullptr);
    EXPECT_FALSE(top->m_flags & CLink::kMouseCapture);
    EXPECT_EQ(m_session.System().GetCapture(), nullptr);
}

// The window paints the root view through the module's schematic painting: a link of the root view across the
// panel lies under the panel, or over it with "Links on top".
TEST_F(FrontPanelWindowTest, ALinkOfTheViewPaintsUnderThePanelOrOverItWithLinksOnTop)
{
    // The window shows the root view from (60, 70) at zoom 10: the link from grid (2, 11) to (25, 11) crosses
    // it along window row 40, over the panel's probe rectangle (20, 20)-(60, 50).
    CInstCustom& from = m_panel.Builder().Add({}, {kKindFloat}, 2, 11);
    CInstCustom& to = m_panel.Builder().Add({kKindFloat}, {}, 25, 11);
    m_panel.Link(from, 0, to, 0);
    ASSERT_TRUE(Open());

    graphics::ARGB pixel = 0;
    auto shown = m_session.Window().Snapshot();
    ASSERT_TRUE(shown);
    shown->GetPixel(40, 40, &pixel);
    EXPECT_EQ(pixel, 0xFFFF0000u) << "the panel covers the link";

    GetEditorSettings().m_linksOnTop = true;
    m_session.Window().Repaint();
    shown = m_session.Window().Snapshot();
    GetEditorSettings().m_linksOnTop = false;
    ASSERT_TRUE(shown);
    // The Float kind's link colour over the red probe, three pixels wide around row 40.
    int a = 0, r = 0, g = 0, b = 0;
    ASSERT_TRUE(from.m_outputs[0]->GetLinkStyle(a, r, g, b));
    const auto over = [a](int ink, int ground) { return (ink * a + ground * (255 - a) + 127) / 255; };
    const graphics::ARGB blended = 0xFF000000u | static_cast<graphics::ARGB>(over(r, 255) << 16 | over(g, 0) << 8 |
                                                                               over(b, 0));
    shown->GetPixel(40, 40, &pixel);
    EXPECT_TRUE(test::Near(pixel, blended, 2));
    shown->GetPixel(40, 36, &pixel);
    EXPECT_EQ(pixel, 0xFFFF0000u);
    shown->GetPixel(40, 44, &pixel);
    EXPECT_EQ(pixel, 0xFFFF0000u);
}

} // namespace
} // namespace korvane
