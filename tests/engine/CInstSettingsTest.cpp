// Settings: each item's value as a float and an integer, no selection, another connector, the ASIO sizes only while
// ASIO plays, and the trigger a selection sends.
#include "platform/EditorSettings.h"
#include "engine/AsioHost.h"
#include "engine/CInstSettings.h"
#include "engine/CSynth.h"
#include "support/QuietMessages.h"
#include "support/TestAsioDriver.h"
#include "platform/MemFile.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

constexpr int kSettingsType = 167;

TEST(CInstSettingsTest, ItemsDeliverTheSystemValues)
{
    test::QuietMessages quiet;
    // Each field gets a different number, so an item that reads the wrong field fails the table
    // below.
    test::TestAsioSetup setup;
    setup.minimum = 64;
    setup.maximum = 2048;
    setup.preferred = 512;
    // Powers of two: the preferred size whatever size an earlier load stored.
    setup.granularity = -1;
    setup.sampleRate = 48000.0;
    test::InstalledTestDriver installed(setup);
    test::SchematicBuilder schematic;
    auto& settings = static_cast<CInstSettings&>(schematic.Create(kSettingsType));
    EXPECT_EQ(settings.GetItemCount(), 6);
    EXPECT_EQ(settings.GetItems()[2], "ASIO Frames Prefered Size");
    EXPECT_EQ(settings.GetHeight(), 15);
    // Nothing is selected yet, and both getters answer zero for that.
    EXPECT_EQ(settings.R2L_GetFloat(0, 0), 0.0f);
    EXPECT_EQ(settings.R2L_GetInt(0, 0), 0);

    // The editor settings are shared by the whole process, so the old zoom is kept here and put
    // back at the end of the test.
    const float zoom = GetEditorSettings().m_defaultZoom;
    GetEditorSettings().m_defaultZoom = 8.5f;
    // The zoom of 8.5 shows that the integer drops the fraction. The sample rate falls back to
    // 44100 without ASIO, while items 2 and 3 read zero then.
    const struct {
        int item;
        bool asio;
        float value;
        int integer;
    } cases[] = {{0, false, 8.5f, 8},       {1, false, 44100.0f, 44100}, {1, true, 48000.0f, 48000},
                 {2, false, 0.0f, 0},       {2, true, 512.0f, 512},      {3, true, 64.0f, 64},
                 {3, false, 0.0f, 0},       {4, true, 2048.0f, 2048},    {5, true, -1.0f, -1}};
    for (const auto& c : cases) {
        if (c.asio) {
            ASSERT_TRUE(AsioStart(0, 2, 2, nullptr));
            ActiveDriver = SoundDriver::Asio;
        }
        // Runs after the driver state is set and before the item is read, so that item 1 sees
        // 48000 with ASIO and 44100 without, whatever the row before it used.
        schematic.Synth().SetDeviceSampleRate();
        settings.Select(c.item);
        EXPECT_EQ(settings.R2L_GetFloat(0, 0), c.value) << c.item << " asio " << c.asio;
        EXPECT_EQ(settings.R2L_GetInt(0, 0), c.integer) << c.item << " asio " << c.asio;
        // Connector 1 is not the value output and reads zero even while an item is selected.
        EXPECT_EQ(settings.R2L_GetFloat(0, 1), 0.0f);
        EXPECT_EQ(settings.R2L_GetInt(0, 1), 0);
        // Each row starts with no driver playing; otherwise a row marked false would still see the
        // sizes of the row before.
        AsioStop();
        ActiveDriver = SoundDriver::None;
    }
    GetEditorSettings().m_defaultZoom = zoom;
}

TEST(CInstSettingsTest, SelectingAnItemTriggersTheOutputAndTheSelectionIsStored)
{
    test::SchematicBuilder schematic;
    auto& settings = static_cast<CInstSettings&>(schematic.Create(kSettingsType));
    auto& reader = schematic.Add({2}, {});
    schematic.Link(settings, 0, reader, 0);
    settings.Select(1);
    EXPECT_EQ(reader.Count("L2R_TriggerId"), 1);

    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        settings.SaveData(store);
        // Closing flushes the archive into the memory file, so the length below is complete: three
        // values of 4 bytes make 12.
        store.Close();
    }
    // Width, the second float, the selected index.
    EXPECT_EQ(file.GetLength(), 12u);
    // Writing left the position at the end, and loading has to begin at the first byte.
    file.Seek(0);
    auto& loaded = static_cast<CInstSettings&>(schematic.Create(kSettingsType));
    auto& loadedReader = schematic.Add({2}, {});
    // The link is made before LoadData because loading a stored selection sends the trigger
    // itself; a reader linked later would miss it.
    schematic.Link(loaded, 0, loadedReader, 0);
    CArchive load(&file, CArchive::load);
    loaded.LoadData(load, GetFileVersion());
    EXPECT_EQ(loaded.GetFirstSelected(), 1);
    EXPECT_EQ(loadedReader.Count("L2R_TriggerId"), 1);
}

} // namespace
} // namespace korvane
