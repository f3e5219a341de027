// The editor host's navigation on a throwaway X server (Xvfb), with xdotool as the user's pointer: a double click
// into a module of the top module, then a click on the navigation strip's root cell returns to the top level, with
// the top module selected.
#include "editor/CSchematicWnd.h"
#include "editor/ComponentHandle.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/DiskFile.h"
#include "support/TempFolder.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace korvane {
namespace {

const std::string kNested = std::string(KORVANE_SOURCE_DIR) + "/tests/data/schematics/nested.kvs";

class EditorNavigationXvfbTest : public ::testing::Test {
protected:
    // Presses and releases of the left button at the window's client point.
    void Click(CWnd& window, POINT client, int count = 1)
    {
        const POINT screen = window.ClientToScreen(client);
        m_session.Xdotool({"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y), "click",
                           "--repeat", std::to_string(count), "--delay", "80", "1"});
    }
    bool Shows(const CInstModule* module)
    {
        return m_session.PumpUntil([&] { return m_host.GetSynth().m_pCurrentModule == module; });
    }

    test::ScopedSettingsFolder m_settings;
    test::XvfbSession m_session;
    test::TempFolder m_folder;
    EditorHost m_host;
};

TEST_F(EditorNavigationXvfbTest, ADoubleClickIntoAModuleAndAClickOnTheStripsRootCellReturnToTheTop)
{
    ASSERT_TRUE(m_session.IsReady());
    const std::string path = m_folder / "nested.kvs";
    CDiskFile::WriteAll(path, CDiskFile::ReadAll(kNested));
    m_host.Open(path);
    ASSERT_TRUE(m_host.CreateFrame({20, 20, 920, 620}));
    m_session.Settle();
    CSynth& synth = m_host.GetSynth();
    CInstModule& top = m_host.GetTopModule();
    CInstModule* root = synth.GetRootModule();
    ASSERT_TRUE(ComponentHandle(top.GetContainer()->GetComponent(1)).IsModule());
    auto* inner = static_cast<CInstModule*>(top.GetContainer()->GetComponent(1));
    EditorFrame& frame = *m_host.GetFrame();
    CSchematicModifier& controller = frame.GetSchematicWindow().GetModifier();
    NavigatorStripWnd& strip = frame.GetNavigator();

    // A point of the module's block (away from its connectors) that no link crosses: a link drawn over a block
    // takes the click.
    const GridRect block = ComponentHandle(inner).GetGridRect();
    const float zoom = controller.GetZoom();
    POINT target{-1, -1};
    for (const float fy : {0.5f, 0.3f, 0.7f})
        for (const float fx : {0.5f, 0.3f, 0.7f}) {
            const POINT candidate = ToPoint(controller.ToScreenPoint((block.left + block.width * fx) * zoom,
                                                                     (block.top + block.height * fy) * zoom));
            LinkHandle link;
            if (target.x < 0 && !frame.GetSchematicWindow().FindLinkAt(candidate, link))
                target = candidate;
        }
    ASSERT_GE(target.x, 0);
    Click(frame.GetSchematicWindow(), target, 2);
    ASSERT_TRUE(Shows(inner));
    const std::vector<CInstModule*> walked{root, &top, inner};
    EXPECT_EQ(strip.GetPath(), walked);
    EXPECT_EQ(strip.GetCurrent(), 2);

    Click(strip, {10, 10});
    ASSERT_TRUE(Shows(root));
    EXPECT_EQ(strip.GetCurrent(), 0);
    EXPECT_EQ(strip.GetPath(), walked) << "the way back in stays";
    EXPECT_TRUE(controller.IsSelected(ComponentHandle(&top)));

    // The next cell leads back in.
    Click(strip, {strip.GetCellWidth() + 10, 10});
    EXPECT_TRUE(Shows(&top));
    EXPECT_EQ(strip.GetCurrent(), 1);
}

} // namespace
} // namespace korvane
