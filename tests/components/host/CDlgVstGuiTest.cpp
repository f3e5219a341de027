// The hosted plug-in's editor in its window on a real X server (Xvfb): the test plug-in puts a window of one colour
// into the dialog it is given; the dialog's snapshot, the component's face, shows it, and the editor idles from the
// dialog's timer.
#include "components/host/CDlgVstGui.h"

#include "components/host/CInstVstPlugin.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/X11WindowSystem.h"
#include "support/FixturePlugins.h"
#include "support/PumpUntil.h"
#include "support/StreamSchematic.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace korvane {
namespace {

test::XvfbServer& Server()
{
    static test::XvfbServer server;
    return server;
}

TEST(DlgVstGuiTest, TheEditorOpensInTheDialogAndItsSnapshotShowsIt)
{
    ASSERT_TRUE(Server().IsRunning()) << "Xvfb did not start";
    setenv("DISPLAY", Server().Display().c_str(), 1);
    auto system = X11WindowSystem::Open(Server().Display().c_str());
    ASSERT_NE(nullptr, system);
    WindowSystem* x11 = system.get();
    WindowSystem::Install(std::move(system));
    {
        test::PluginsFolderScope folder;
        test::StreamSchematic schematic;
        test::FixturePlugin fixture("fixtureeditor.so");
        auto& plugin = schematic.Add<CInstVstPlugin>(140);
        ASSERT_TRUE(plugin.LoadHostedPlugin("fixtureeditor.so"));
        CDlgVstGui* dialog = plugin.GetEditorDialog();
        ASSERT_NE(nullptr, dialog);
        EXPECT_TRUE(dialog->IsEditorOpen());
        EXPECT_EQ(200, dialog->GetEditorWidth());
        EXPECT_EQ(100, dialog->GetEditorHeight());
        EXPECT_EQ(200, dialog->GetClientRect().Width());
        EXPECT_EQ(100, dialog->GetClientRect().Height());
        EXPECT_NE(std::string::npos, fixture.Log().find("14 0\n20 0\n13 0\n"));

        // The editor's window is mapped by the plug-in's own connection: wait for the server, then snapshot.
        auto idles = reinterpret_cast<int (*)()>(fixture.Symbol("FixtureIdleCount"));
        const auto limit = std::chrono::steady_clock::now() + test::kWindowWait;
        std::uint32_t colour = 0;
        while (std::chrono::steady_clock::now() < limit) {
            x11->PumpMessages();
            dialog->TakeSnapshot();
            const graphics::Bitmap* snapshot = dialog->GetSnapshot();
            if (snapshot) {
                graphics::ARGB pixel = 0;
                snapshot->GetPixel(100, 50, &pixel);
                colour = pixel & 0xFFFFFF;
            }
            if (colour == 0x12AB34 && idles() > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(0x12AB34u, colour) << std::hex << colour;
        EXPECT_GT(idles(), 0);
        fixture.ClearLog();
    }
    WindowSystem::Install(nullptr);
}

} // namespace
} // namespace korvane
