// A design saved while its properties panel was open shows that panel's controls with their components' values, in
// "korvane panel --properties" (the picture is the one of the same design saved with the panel closed and opened by
// the tool) and in "korvane edit" on a throwaway X server (the edit box shows the Float's value, not a number that
// has nothing to do with it). The controls reach the panel through wireless links, which every load matches again,
// and take their values in the post-load pass, which every load runs.
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/DiskFile.h"
#include "platform/window/StatusBar.h"
#include "support/ArchiveBytes.h"
#include "support/ChildProcess.h"
#include "support/PanelFixture.h"
#include "support/ScreenPixels.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

// The panel module holds a Float "Gain" at (2, row) holding the value, whose attached edit control shows on the
// module's properties panel; the panel is open or closed. Saved twice into the folder: the panel module as the top
// module, and the root module holding it.
struct PropertiesDesign {
    std::string top;
    std::string holder;
};

PropertiesDesign StoreDesign(const std::string& folder, bool open, float value = 0.5f, int row = 12)
{
    test::PanelSchematic panel;
    panel.AddPropertiesFloat(value, row);
    CInstModule& module = panel.Module();
    if (open)
        module.ToggleProperties();
    EXPECT_EQ(module.IsPropertiesShown(), open);
    std::filesystem::create_directories(folder);
    PropertiesDesign design{folder + "/top.kvs", folder + "/holder.kvs"};
    SaveSchematicFile(design.top, panel.Synth(), module, false);
    SaveSchematicFile(design.holder, panel.Synth(), panel.Builder().Root(), false);
    return design;
}

TEST(SavedPropertiesPanelTest, ThePanelToolShowsTheControlsOfAPanelSavedOpen)
{
    test::TempFolder folder;
    std::vector<Bytes> pictures;
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "saved open" : "saved closed");
        const PropertiesDesign design = StoreDesign(folder / (open ? "open" : "closed"), open);
        const std::string png = folder / (open ? "open.png" : "closed.png");
        const std::string command = std::string(KORVANE_TOOL) + " panel --properties " + design.top + " --png " + png +
                                    " 2> " + (folder / "err");
        const int status = std::system(command.c_str());
        const Bytes errors = CDiskFile::ReadAll(folder / "err");
        ASSERT_EQ(status, 0) << std::string(errors.begin(), errors.end());
        pictures.push_back(CDiskFile::ReadAll(png));
    }
    EXPECT_EQ(pictures[1], pictures[0]);
}

// Three editors side by side on one screen, each on a design holding the panel module saved open: the Float holds
// 0.5 at grid row 12, 0.5 at row 20, and 12 at row 12. Each frame is drawn above its status bar (whose CPU meter
// changes) the same way but for the edit box, so two frames look alike exactly when their edit boxes show the same
// text: the first two show "0.5" and look alike; the third shows "12" and does not.
TEST(SavedPropertiesPanelTest, TheEditorShowsTheFloatsValueInAPanelSavedOpen)
{
    struct Case {
        float value;
        int row;
        int x, y;
    };
    constexpr int kWidth = 620, kHeight = 480;
    const Case cases[] = {{0.5f, 12, 0, 0}, {0.5f, 20, 640, 0}, {12.0f, 12, 0, 500}};
    test::TempFolder folder;
    test::XvfbServer server;
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
    std::ofstream(folder / "lsan") << "leak:libfontconfig.so\n";
    const char* lsan = std::getenv("LSAN_OPTIONS");
    test::ChildProcess editors[3];
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        // The same file name in folders of their own: the three frames carry the same title.
        const std::string own = folder / std::to_string(i);
        const PropertiesDesign design = StoreDesign(own, true, c.value, c.row);
        const std::string geometry = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+" +
                                     std::to_string(c.x) + "+" + std::to_string(c.y);
        editors[i].Watch(server.Start({KORVANE_TOOL, "edit", "--geometry", geometry, design.holder}, own + "/out",
                                      own + "/err",
                                      {"KORVANE_CONFIG_DIR=" + own + "/config",
                                       "LSAN_OPTIONS=suppressions=" + (folder / "lsan") +
                                           (lsan ? std::string(":") + lsan : "")}));
        ASSERT_TRUE(editors[i].IsWatching());
    }
    const auto frame = [&](const Case& c) {
        return test::ScreenPixels(server.Display(), c.x, c.y, kWidth, kHeight - CStatusBar::kHeight);
    };
    // Until all three are drawn the frames may look alike (or not) for other reasons; their drawings are final once
    // the first two match and the third differs.
    bool shown = false;
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!shown && std::chrono::steady_clock::now() < limit &&
           !(editors[0].HasEnded() || editors[1].HasEnded() || editors[2].HasEnded())) {
        const auto first = frame(cases[0]);
        shown = !first.empty() && first == frame(cases[1]) && first != frame(cases[2]);
        if (!shown)
            std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(shown) << "the edit boxes do not show the Floats' values";
    for (test::ChildProcess& editor : editors)
        editor.Stop();
}

} // namespace
} // namespace korvane
