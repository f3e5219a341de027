// Plug-ins of the Debian packages (dpf-plugins-vst, zynaddsubfx-vst) hosted in a VST plugin component, as a user
// would host them: "Plugins Folder" is /usr/lib/vst.
#include "components/host/CInstVstPlugin.h"

#include "support/ArchiveBytes.h"
#include "support/FixturePlugins.h"
#include "support/LeakCheckPause.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane {
namespace {

using test::Channel;

// Gives the largest absolute sample from index from onwards, or 0 when no samples are left, so a
// result of exactly 0 means digital silence.
float Peak(const Channel& channel, std::size_t from = 0)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < channel.size(); ++i)
        peak = std::max(peak, std::fabs(channel[i]));
    return peak;
}

// The folder scope is declared before the schematic and therefore destroyed after it, so the
// folder setting outlasts the hosted components.
class DebianPluginsTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT needs a function returning void. A failed load therefore still
    // returns the component, and callers must check it before relying on its host.
    CInstVstPlugin& Loaded(const std::string& file)
    {
        auto& plugin = m_schematic.Add<CInstVstPlugin>(140);
        EXPECT_TRUE(plugin.LoadHostedPlugin(file)) << file;
        return plugin;
    }

    test::PluginsFolderScope m_folder{"/usr/lib/vst"};
    test::StreamSchematic m_schematic;
};

TEST_F(DebianPluginsTest, KarsPlaysTheNotesItIsSent)
{
    CInstVstPlugin& kars = Loaded("Kars-vst.so");
    ASSERT_NE(nullptr, kars.GetHost());
    EXPECT_TRUE(kars.GetHost()->IsSynth());
    ASSERT_EQ(1, kars.GetInputCount());
    ASSERT_EQ(1, kars.GetOutputCount());
    m_schematic.Output(kars, 0);
    m_schematic.Compile();
    // Without a note the synth must be exactly silent, which ties the sound measured below to the
    // note on (0x90) for key 60.
    EXPECT_EQ(0.0f, Peak(m_schematic.Run(1024)[0]));
    kars.L2R_MidiEvent(m_schematic.Synth().NewUniqueId(), 0x90, 1, 60, 100, 0);
    const Channel played = m_schematic.Run(4096)[0];
    EXPECT_GT(Peak(played), 0.01f);
}

// Parameter index 2 exists and 3 does not. A bad index yields a record with "Out of range" in its
// three texts, not a null pointer. The first record is checked before the second request, so the
// test holds even if both calls share one record.
TEST_F(DebianPluginsTest, KarsParameterTexts)
{
    CInstVstPlugin& kars = Loaded("Kars-vst.so");
    const VstParameterInfo* volume = kars.R2L_GetVstParamInfo(1, 2, 0);
    ASSERT_NE(nullptr, volume);
    EXPECT_EQ("Volume", volume->name);
    EXPECT_EQ("75.000000", volume->display);
    EXPECT_EQ("%", volume->label);
    const VstParameterInfo* outside = kars.R2L_GetVstParamInfo(1, 3, 0);
    EXPECT_EQ("Out of range", outside->name);
    EXPECT_EQ("Out of range", outside->display);
    EXPECT_EQ("Out of range", outside->label);
}

TEST_F(DebianPluginsTest, MaFreeverbProcessesASine)
{
    CInstVstPlugin& reverb = Loaded("MaFreeverb-vst.so");
    ASSERT_EQ(1, reverb.GetInputCount());
    ASSERT_EQ(1, reverb.GetOutputCount());
    m_schematic.Input(reverb, 0);
    m_schematic.Output(reverb, 0);
    m_schematic.Compile();
    Channel sine(8192);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 44100.0));
    const Channel out = m_schematic.Run(8192, {sine})[0];
    // Output lags input by one block of 256 samples, so the first 256 are silent.
    EXPECT_EQ(0.0f, Peak(Channel(out.begin(), out.begin() + 256)));
    EXPECT_GT(Peak(out, 256), 0.01f);
    // Lines up out[256] with sine[0], comparing 7936 samples on each side. Without the shift, the
    // delay alone would make them differ and prove nothing about the effect.
    EXPECT_NE(Channel(out.begin() + 256, out.end()), Channel(sine.begin(), sine.end() - 256));
}

TEST_F(DebianPluginsTest, ZynAddSubFXChunkSurvivesSaveAndReload)
{
    // ZynAddSubFX's entry allocates records that its close never frees: the leak check leaves out its opens.
    CInstVstPlugin& zyn = [&]() -> CInstVstPlugin& {
        // The pause ends with the lambda, so later saving is leak-checked again. The lambda's
        // explicit reference return type keeps it from returning by value.
        const test::LeakCheckPause pause;
        return Loaded("ZynAddSubFX.so");
    }();
    const test::Bytes saved = test::StoredBytes([&](CArchive& ar) { zyn.SaveData(ar); });
    ASSERT_GT(saved.size(), 10000u);
    // No plug-in is loaded into this component by hand; its host must come from the saved bytes
    // alone.
    auto& reloaded = m_schematic.Add<CInstVstPlugin>(140);
    EXPECT_EQ(0u, test::ReadBytes(saved, [&](CArchive& ar) {
                  const test::LeakCheckPause pause;
                  reloaded.LoadData(ar, 86);
              }));
    ASSERT_NE(nullptr, reloaded.GetHost());
    // Saving again must give identical bytes, so state lost or altered on the way through LoadData
    // shows up here.
    EXPECT_EQ(saved, test::StoredBytes([&](CArchive& ar) { reloaded.SaveData(ar); }));
}

} // namespace
} // namespace korvane
