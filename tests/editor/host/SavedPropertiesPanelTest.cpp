// A design saved while its properties panel was open shows that panel's controls in "korvane panel --properties",
// just as a design saved with the panel closed shows them once the panel opens (the tool's pictures are the same).
// The controls reach the panel through wireless links, which every load matches again.
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/DiskFile.h"
#include "support/ArchiveBytes.h"
#include "support/PanelFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvane {
namespace {

using test::Bytes;

// The panel module holds a Float "Gain" whose attached edit control shows on the module's properties panel; the
// panel is open or closed. Saved twice: the panel module as the top module, and the root module holding it.
struct PropertiesDesign {
    std::string top;
    std::string holder;
};

PropertiesDesign StoreDesign(const test::TempFolder& folder, bool open)
{
    test::PanelSchematic panel;
    panel.AddPropertiesFloat(0.5f);
    CInstModule& module = panel.Module();
    if (open)
        module.ToggleProperties();
    EXPECT_EQ(module.IsPropertiesShown(), open);
    const std::string name = open ? "open" : "closed";
    PropertiesDesign design{folder / (name + "-top.kvs"), folder / (name + "-holder.kvs")};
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
        const PropertiesDesign design = StoreDesign(folder, open);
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

} // namespace
} // namespace korvane
