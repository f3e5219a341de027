// Custom Dialog in a headless window system: the dialog opens modally on Show with the client size its inputs ask
// for, paints its View chain at scale 8, turns a press, drag and release on an interactive element into messages of
// types 0, 4 and 2 at grid positions, and closes on Hide. The engine knows the open dialog meanwhile.
#include "components/gui/CInstCustomDialog.h"
#include "drawing/MouseMessage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "support/PanelFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace korvane {
namespace {

class CustomDialogTest : public ::testing::Test {
protected:
    CustomDialogTest()
    {
        m_dialog = &static_cast<CInstCustomDialog&>(m_panel.Create(285));
        m_probe = &m_panel.AddProbe();
        m_probe->m_rect = {1, 1, 2, 2};
        m_probe->m_colour = 0xFFFF0000;
        m_panel.Link(*m_dialog, 0, *m_probe, 0);
        m_receiver = &m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(520, {{kKindView}}, {}));
        m_panel.Link(*m_dialog, 0, *m_receiver, 0);
        m_receiver->m_hitTests[0] = true;
        m_receiver->m_onMouse = [this](int, MouseMessage* message, int) {
            m_messages.push_back({message->m_type, message->m_x, message->m_y, message->m_scale});
            EXPECT_EQ(message->m_pSource, m_dialog);
            // A dragging control: the press marks its link, so that captured moves and the release reach it.
            if (message->m_type == MouseMessage::kLeftDown)
                m_receiver->m_inputs[0]->R2L_SetCapture(m_panel.Synth().NewUniqueId());
            if (message->m_type == MouseMessage::kLeftUpCaptured)
                m_receiver->m_inputs[0]->R2L_ReleaseCapture(m_panel.Synth().NewUniqueId());
        };
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    // Runs the step once the dialog is open (from a timer of the modal loop), then closes it with Hide.
    void ShowAnd(const std::function<void(CWnd& dialog)>& step)
    {
        System().SetTimer(nullptr, 0, 10, [this, step](std::uintptr_t id) {
            System().KillTimer(nullptr, id);
            ASSERT_NE(m_panel.Synth().m_pOpenDialog, nullptr);
            step(*m_panel.Synth().m_pOpenDialog);
            System().SetTimer(nullptr, 0, 10, [this](std::uintptr_t hide) {
                System().KillTimer(nullptr, hide);
                m_dialog->L2R_TriggerId(m_panel.Synth().NewUniqueId(), 4);
            });
        });
        m_dialog->L2R_TriggerId(m_panel.Synth().NewUniqueId(), 3);
    }

    struct Message {
        int type;
        float x;
        float y;
        float scale;
    };

    test::HeadlessSession m_session;
    test::PanelSchematic m_panel;
    CInstCustomDialog* m_dialog = nullptr;
    test::ViewProbe* m_probe = nullptr;
    test::TestComponent* m_receiver = nullptr;
    std::vector<Message> m_messages;
};

TEST_F(CustomDialogTest, PaintsItsPanelAtScaleEightAndTakesTheMouseInGridUnits)
{
    RECT client{};
    graphics::ARGB inside = 0, outside = 0;
    ShowAnd([&](CWnd& dialog) {
        EXPECT_STREQ(dialog.GetRuntimeClassName(), "CKVCustomDlg");
        client = dialog.GetClientRect();
        dialog.UpdateWindow();
        const auto shown = dialog.Snapshot();
        shown->GetPixel(8, 8, &inside);
        shown->GetPixel(24, 24, &outside);
        System().MoveMouse(dialog.ClientToScreen({12, 12}));
        System().Press(1);
        System().MoveMouse(dialog.ClientToScreen({40, 20}));
        System().Release(1);
        System().MoveMouse(dialog.ClientToScreen({44, 20}));
    });
    EXPECT_EQ(m_panel.Synth().m_pOpenDialog, nullptr);
    EXPECT_EQ(m_dialog->m_pDialog, nullptr);
    // 40 x 30 grid units without Width and Height.
    EXPECT_EQ(client.Width(), 320);
    EXPECT_EQ(client.Height(), 240);
    EXPECT_EQ(inside, 0xFFFF0000u);
    EXPECT_NE(outside, 0xFFFF0000u);
    ASSERT_FALSE(m_probe->m_draws.empty());
    EXPECT_EQ(m_probe->m_draws.back().scale, 8.0f);

    // The move to (12, 12) before the press, the press, the captured move and release, then a free move.
    std::vector<int> types;
    for (const Message& message : m_messages)
        types.push_back(message.type);
    EXPECT_EQ(types, (std::vector<int>{MouseMessage::kMove, MouseMessage::kLeftDown, MouseMessage::kMoveCaptured,
                                       MouseMessage::kLeftUpCaptured, MouseMessage::kMove}));
    ASSERT_EQ(m_messages.size(), 5u);
    EXPECT_EQ(m_messages[1].x, 1.5f);
    EXPECT_EQ(m_messages[1].y, 1.5f);
    EXPECT_EQ(m_messages[1].scale, 8.0f);
    EXPECT_EQ(m_messages[3].x, 5.0f);
    EXPECT_EQ(m_messages[3].y, 2.5f);
}

TEST_F(CustomDialogTest, WidthAndHeightSizeTheClientWhenLinkedAndPositive)
{
    auto& width = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(521, {}, {{kKindFloat}}));
    auto& height = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(522, {}, {{kKindFloat}}));
    m_panel.Link(width, 0, *m_dialog, 0);
    m_panel.Link(height, 0, *m_dialog, 1);
    const struct {
        float width;
        float height;
        SIZE client;
    } cases[] = {{20, 10, {160, 80}}, {12.5f, 3, {100, 24}}, {0, 10, {320, 240}}, {-5, 10, {320, 240}}};
    for (const auto& c : cases) {
        width.m_floats[0] = c.width;
        height.m_floats[0] = c.height;
        SIZE size{};
        ShowAnd([&](CWnd& dialog) {
            size = {dialog.GetClientRect().Width(), dialog.GetClientRect().Height()};
        });
        EXPECT_EQ(size.cx, c.client.cx) << c.width;
        EXPECT_EQ(size.cy, c.client.cy) << c.height;
    }
}

TEST_F(CustomDialogTest, RepaintRequestsAndWindowAreasFromThePanel)
{
    float x = 1, y = 2, w = 3, h = 4;
    EXPECT_TRUE(m_dialog->R2L_GetWndArea(0, x, y, w, h, 0));
    EXPECT_EQ((std::array<float, 4>{x, y, w, h}), (std::array<float, 4>{8, 16, 24, 32}));
    m_dialog->R2L_Invalidate(0, 0); // nothing while closed
    bool invalidated = false;
    ShowAnd([&](CWnd& dialog) {
        dialog.UpdateWindow();
        m_probe->m_inputs[0]->R2L_Invalidate(m_panel.Synth().NewUniqueId());
        invalidated = !dialog.GetUpdateRect().IsEmpty();
    });
    EXPECT_TRUE(invalidated);
}

} // namespace
} // namespace korvane
