// A design saved while its properties panel was open shows that panel's controls with their components' values, in
// "korvane panel --properties" (the picture is the one of the same design saved with the panel closed and opened by
// the tool) and in "korvane edit" on a throwaway X server (the edit box shows the Float's value, not a number that
// has nothing to do with it). The controls reach the panel through wireless links, which every load matches again,
// and take their values in the post-load pass, which every load runs.
#include "editor/host/EditorFrame.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/DiskFile.h"
#include "support/ArchiveBytes.h"
#include "support/ChildProcess.h"
#include "support/PanelFixture.h"
#include "support/ScreenPixels.h"
#include "support/TempFolder.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

PropertiesDesign StoreDesign(test::PanelSchematic& panel, const std::string& folder, bool open, float value = 0.5f,
                             int row = 12)
{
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
        test::PanelSchematic panel;
        const PropertiesDesign design = StoreDesign(panel, folder / (open ? "open" : "closed"), open);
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

// Three editors on one screen, each on a design holding the panel module saved open: the Float holds 0.5 at grid row
// 12, 0.5 at row 20, and 12 at row 12. Each editor's schematic window, where the properties panel shows, must look as
// the schematic window of a frame of the test's own looks in the same place on the design as it was in memory before
// it was saved: the edit box holding the Float's value. The test's frames are drawn, read and gone before the editors
// start, so that their places show the bare screen until the editors draw, and the bare screen is no frame's picture.
TEST(SavedPropertiesPanelTest, TheEditorShowsTheFloatsValueInAPanelSavedOpen)
{
    struct Case {
        float value;
        int row;
        int x, y;
    };
    constexpr int kWidth = 620, kHeight = 480;
    const Case cases[] = {{0.5f, 12, 0, 0}, {0.5f, 20, 640, 0}, {12.0f, 12, 0, 500}};
    test::ScopedSettingsFolder settings;
    test::TempFolder folder;
    test::XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    const test::XvfbServer& server = session.Server();
    std::vector<RECT> places;
    const auto picture = [&](int i) {
        const RECT& r = places[i];
        return test::ScreenPixels(server.Display(), r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    std::vector<std::string> holders;
    std::vector<std::vector<unsigned long>> expected;
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        test::PanelSchematic panel;
        // The same file name in folders of their own: the three frames carry the same title.
        holders.push_back(StoreDesign(panel, folder / std::to_string(i), true, c.value, c.row).holder);
        EditorFrame reference(panel.Synth(), panel.Builder().Root());
        ASSERT_TRUE(reference.CreateFrame({c.x, c.y, c.x + kWidth, c.y + kHeight}, "holder.kvs - Korvane"));
        reference.GetSchematicWindow().SetFocus();
        session.Settle();
        places.push_back(reference.GetSchematicWindow().GetWindowRect());
        expected.push_back(picture(i));
        reference.DestroyWindow();
        session.Settle();
        ASSERT_NE(picture(i), expected.back()) << "the screen shows frame " << i << " without it";
    }
    ASSERT_NE(expected[0], expected[2]) << "the frames do not show the Floats' values";

    test::ChildProcess editors[3];
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        const std::string own = folder / std::to_string(i);
        const std::string geometry = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+" +
                                     std::to_string(c.x) + "+" + std::to_string(c.y);
        editors[i].Watch(server.Start({KORVANE_TOOL, "edit", "--geometry", geometry, holders[i]}, own + "/out",
                                      own + "/err",
                                      {"KORVANE_CONFIG_DIR=" + own + "/config"}));
        ASSERT_TRUE(editors[i].IsWatching());
    }
    // Each place shows the bare screen until its editor has drawn, and then what the editor draws.
    bool shown[3] = {false, false, false};
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!(shown[0] && shown[1] && shown[2]) && std::chrono::steady_clock::now() < limit &&
           !(editors[0].HasEnded() || editors[1].HasEnded() || editors[2].HasEnded())) {
        for (int i = 0; i < 3; ++i)
            shown[i] = shown[i] || picture(i) == expected[i];
        std::this_thread::sleep_for(200ms);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(shown[i]) << "editor " << i << " does not show the Float's value " << cases[i].value;
    for (test::ChildProcess& editor : editors)
        editor.Stop();
}

} // namespace
} // namespace korvane
