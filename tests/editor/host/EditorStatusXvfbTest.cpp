// The editor host's status bar on a throwaway X server (Xvfb), with xdotool as the user's pointer: after a toolbox
// item is dropped far from any connector, the pointer's next move over the schematic window shows the selection's
// text instead of the auto-link hint of the drag, before the pointer moves on.
#include "editor/CSchematicWnd.h"
#include "editor/host/CToolboxItemWnd.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "support/TempFolder.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

const std::string kAutoLinkText =
    "Auto link by holding connectors opposite each other. Right-click to create the link immediately";

class EditorStatusXvfbTest : public ::testing::Test {
protected:
    // The host on a new design in the folder, its frame up on the server.
    bool OpenNew(const std::string& name)
    {
        if (!m_session.IsReady())
            return false;
        m_host.Open(m_folder / name);
        if (!m_host.CreateFrame({20, 20, 920, 620}))
            return false;
        m_session.Settle();
        return true;
    }
    CSchematicWnd& Schematic() { return m_host.GetFrame()->GetSchematicWindow(); }
    std::string StatusText() { return m_host.GetFrame()->GetStatusBar().GetPaneText(CSchematicWnd::kTextPane); }
    void MoveTo(POINT screen)
    {
        m_session.Xdotool({"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)});
        m_session.Settle();
    }
    // The toolbox item of the type pressed, carried to the schematic window's client point and released there.
    void DropFromToolbox(std::int16_t typeId, POINT client)
    {
        const CToolboxItemWnd* item = m_host.GetFrame()->GetToolbox().FindItem(typeId);
        ASSERT_NE(item, nullptr);
        const RECT rect = item->GetWindowRect();
        MoveTo({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        m_session.Xdotool({"mousedown", "1"});
        m_session.Settle();
        const POINT screen = Schematic().ClientToScreen(client);
        MoveTo({screen.x - 40, screen.y - 20});
        MoveTo(screen);
        m_session.Xdotool({"mouseup", "1"});
        m_session.Settle();
    }

    test::ScopedSettingsFolder m_settings;
    test::XvfbSession m_session;
    test::TempFolder m_folder;
    EditorHost m_host;
};

TEST_F(EditorStatusXvfbTest, AToolboxDropFarFromAnyConnectorShowsTheSelection)
{
    // Float Equals: a plain block near the top of the toolbox.
    constexpr std::int16_t kFloatEquals = 313;
    ASSERT_TRUE(OpenNew("dropped.kvs"));
    ASSERT_TRUE(GetEditorSettings().m_enableAutoLink);
    DropFromToolbox(kFloatEquals, {300, 200});
    SchematicContainer& contents = *m_host.GetTopModule().GetContainer();
    ASSERT_EQ(contents.GetComponentCount(), 1);
    // Far from any connector, the pointer still where the release left it.
    EXPECT_EQ(StatusText(), "1 Component Selected");
    EXPECT_NE(StatusText(), kAutoLinkText);
}

} // namespace
} // namespace korvane
