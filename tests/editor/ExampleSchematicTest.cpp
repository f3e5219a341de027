// examples/front_panel.kvs is written by this code: a module "Front Panel" whose Module GUI feeds a Filled Rectangle
// and a Line (areas and colour from String components, a Pen with its defaults), a GUI Object and two overlapping
// Mouse Areas with button, drag and hover components. The file must stay what the code writes;
// with KORVANE_WRITE_EXAMPLES set the test writes it anew.
#include "components/data/CInstString.h"
#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "support/ArchiveBytes.h"
#include "support/PanelFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvane {
namespace {

test::Bytes ExampleBytes()
{
    test::PanelSchematic panel;
    panel.Module().SetCaption("Front Panel");
    panel.Gui().SetModuleSize(16, 12);
    panel.Gui().UpdateLayout();
    const auto text = [&](const char* value, int x, int y) -> CInstCustom& {
        auto& string = static_cast<CInstString&>(panel.Create(88, x, y));
        string.SetValue(value);
        return string;
    };
    CInstCustom& box = panel.Create(218, 20, 2);
    panel.Link(panel.Gui(), 0, box, 0);
    panel.Link(text("1,1,5,3", 14, 2), 0, box, 1);
    panel.Link(text("(255:40:160:90)", 14, 4), 0, box, 2);
    CInstCustom& line = panel.Create(62, 20, 6);
    panel.Link(panel.Gui(), 0, line, 0);
    panel.Link(text("1,9,10,-5", 26, 6), 0, line, 1);
    panel.Link(panel.Create(214, 26, 8), 0, line, 2);
    CInstCustom& area = panel.Create(54, 2, 14);
    CInstCustom& object = panel.Create(146, 8, 2);
    panel.Link(panel.Gui(), 0, object, 0);
    panel.Link(area, 0, object, 1);
    CInstCustom& first = panel.Create(65, 8, 6);
    CInstCustom& second = panel.Create(65, 8, 10);
    for (CInstCustom* mouseArea : {&first, &second}) {
        panel.Link(panel.Gui(), 0, *mouseArea, 0);
        panel.Link(area, 0, *mouseArea, 1);
    }
    panel.Link(first, 0, panel.Create(89, 14, 6), 0);
    panel.Link(second, 0, panel.Create(55, 14, 10), 0);
    CInstCustom& over = panel.Create(225, 8, 14);
    panel.Link(panel.Gui(), 0, over, 0);
    panel.Link(area, 0, over, 1);
    return test::StoredBytes([&](CArchive& ar) { SaveSchematicStream(panel.Synth(), panel.Module(), ar); });
}

TEST(ExampleSchematicTest, TheExampleIsWhatTheCodeWrites)
{
    const std::string path = std::string(KORVANE_SOURCE_DIR) + "/examples/front_panel.kvs";
    const test::Bytes bytes = ExampleBytes();
    if (std::getenv("KORVANE_WRITE_EXAMPLES"))
        CDiskFile::WriteAll(path, bytes);
    EXPECT_EQ(CDiskFile::ReadAll(path), bytes);
}

} // namespace
} // namespace korvane
