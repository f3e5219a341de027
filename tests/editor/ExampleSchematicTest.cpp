// examples/front_panel.kvs is written by this code: a module "Front Panel" whose Module GUI feeds a Filled Rectangle
// and a Line (areas and colour from String components, a Pen with its defaults), a GUI Object and two overlapping
// Mouse Areas with button, drag and hover components. The file must stay what the code writes;
// with KORVANE_WRITE_EXAMPLES set the test writes it anew. examples/knob.kvs is the knob that a drag turns
// (support/KnobPanel.h), examples/picture_panel.kvs the panel with a stored picture, and examples/lists.kvs the list
// controls (support/ListsPanel.h), all written the same way.
#include "components/data/CInstString.h"
#include "components/gui/CInstColour.h"
#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "support/ArchiveBytes.h"
#include "support/KnobPanel.h"
#include "support/ListsPanel.h"
#include "support/PanelFixture.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvane {
namespace {

// A String component holding the value, placed in the panel's module.
CInstCustom& Text(test::PanelSchematic& panel, const char* value, int x, int y)
{
    auto& string = static_cast<CInstString&>(panel.Create(88, x, y));
    string.SetValue(value);
    return string;
}

test::Bytes ExampleBytes()
{
    test::PanelSchematic panel;
    panel.Module().SetCaption("Front Panel");
    panel.Gui().SetModuleSize(16, 12);
    panel.Gui().UpdateLayout();
    const auto text = [&](const char* value, int x, int y) -> CInstCustom& { return Text(panel, value, x, y); };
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

// The stored file must hold the bytes; with KORVANE_WRITE_EXAMPLES set it is written first.
void ExpectExample(const std::string& name, const test::Bytes& bytes)
{
    const std::string path = std::string(KORVANE_SOURCE_DIR) + "/examples/" + name;
    if (std::getenv("KORVANE_WRITE_EXAMPLES"))
        CDiskFile::WriteAll(path, bytes);
    EXPECT_EQ(CDiskFile::ReadAll(path), bytes);
}

TEST(ExampleSchematicTest, TheExampleIsWhatTheCodeWrites)
{
    ExpectExample("front_panel.kvs", ExampleBytes());
}

TEST(ExampleSchematicTest, TheKnobExampleIsWhatTheCodeWrites)
{
    test::PanelSchematic panel;
    test::BuildKnob(panel);
    ExpectExample("knob.kvs",
                  test::StoredBytes([&](CArchive& ar) { SaveSchematicStream(panel.Synth(), panel.Module(), ar); }));
}

// examples/picture_panel.kvs: a module "Picture Panel" whose Bitmap component keeps a 48 x 32 picture (colour ramps
// inside a dark frame) in the engine's bitmap store, so that the schematic carries it; a Bitmap Draw shows it whole
// in the area (0.5, 1, 6, 4) and a Bitmap Area shows its top-left quarter enlarged in the area (7, 1, 4.5, 3), both
// inside the panel's 12 x 8 grid units. Below them a Filled Rectangle shows the colour of a Colour component as a
// swatch in the area (1, 5.5, 4, 1.5).
constexpr graphics::ARGB kSwatchColour = 0xFFE07020;

test::Bytes PictureExampleBytes()
{
    test::PanelSchematic panel;
    panel.Module().SetCaption("Picture Panel");
    panel.Gui().SetModuleSize(16, 10);
    panel.Gui().UpdateLayout();
    const auto text = [&](const char* value, int x, int y) -> CInstCustom& { return Text(panel, value, x, y); };
    const auto picture = test::MakePicture(48, 32, [](int x, int y) -> graphics::ARGB {
        if (x < 2 || y < 2 || x >= 46 || y >= 30)
            return 0xFF202020;
        return 0xFF000000u | static_cast<graphics::ARGB>(x * 5) << 16 | static_cast<graphics::ARGB>(y * 7) << 8 | 0x80;
    });
    const test::Bytes png = test::Encoded(*picture);
    CInstCustom& bitmap = panel.Create(105, 2, 2);
    test::ReadBytes(test::Concat({{0x00}, test::Le32(static_cast<std::uint32_t>(png.size())), png}),
                    [&](CArchive& ar) { bitmap.LoadData(ar, 86); });
    CInstCustom& draw = panel.Create(106, 20, 2);
    panel.Link(panel.Gui(), 0, draw, 0);
    panel.Link(text("0.5,1,6,4", 14, 2), 0, draw, 1);
    panel.Link(bitmap, 0, draw, 2);
    CInstCustom& area = panel.Create(172, 20, 8);
    panel.Link(panel.Gui(), 0, area, 0);
    panel.Link(bitmap, 0, area, 1);
    panel.Link(text("0,0,24,16", 14, 8), 0, area, 2);
    panel.Link(text("7,1,4.5,3", 14, 10), 0, area, 3);
    auto& colour = static_cast<CInstColour&>(panel.Create(403, 2, 14));
    colour.m_colour = kSwatchColour;
    CInstCustom& swatch = panel.Create(218, 20, 14);
    panel.Link(panel.Gui(), 0, swatch, 0);
    panel.Link(text("1,5.5,4,1.5", 14, 14), 0, swatch, 1);
    panel.Link(colour, 0, swatch, 2);
    return test::StoredBytes([&](CArchive& ar) { SaveSchematicStream(panel.Synth(), panel.Module(), ar); });
}

TEST(ExampleSchematicTest, ThePictureExampleIsWhatTheCodeWrites)
{
    ExpectExample("picture_panel.kvs", PictureExampleBytes());
}

TEST(ExampleSchematicTest, TheListsExampleIsWhatTheCodeWrites)
{
    test::PanelSchematic panel;
    test::BuildListsPanel(panel);
    ExpectExample("lists.kvs",
                  test::StoredBytes([&](CArchive& ar) { SaveSchematicStream(panel.Synth(), panel.Module(), ar); }));
}

} // namespace
} // namespace korvane
