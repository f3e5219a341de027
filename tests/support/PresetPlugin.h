#pragma once
// A module to export as a plug-in with a Preset Manager: three programs ("Alpha", "Beta" and an unnamed one), the
// parameters "Cutoff frequency of the main filter" (label "Hz", order 0, a Float component on its Value input) and
// "Gain" (order 1), optionally a front panel, one Mono input "Audio in" and two Mono outputs "Left" and "Right" fed by it. Built into a
// schematic of its own; Plugin() exports it and loads it as a host would.
#include "support/FakeVstHost.h"
#include "support/TestComponent.h"
#include "vst/CPluginEffect.h"
#include "vst/PluginExport.h"

#include <memory>
#include <vector>

namespace korvane::test {

class PresetPlugin {
public:
    static constexpr int kFloatType = 11;
    static constexpr int kPrograms = 3;
    // Stored values by program: the cutoff then the gain.
    static constexpr float kCutoff[kPrograms] = {0.1f, 0.2f, 0.3f};
    static constexpr float kGain[kPrograms] = {0.5f, 0.6f, 0.7f};

    PresetPlugin();

    CInstModule& Module() { return m_module; }
    // A Module GUI giving the module a front panel of width by height grid units (its stuck edges leave four
    // units of the module's width and two of its height outside), shown at the zoom.
    void AddFrontPanel(int width, int height, float zoom);
    SchematicBuilder& Source() { return m_source; }
    // A Float on the gain's Def input, holding the value.
    void SetGainDefault(float value);
    // The gain's stored values by program in place of kGain, the first also its live value.
    void StoreGain(const float (&values)[kPrograms]);
    // The module exported (plain) and loaded as a plug-in talking to the host.
    std::unique_ptr<CPluginEffect> Plugin(const PluginExportSettings& settings = {}) const;

private:
    CInstCustom& Place(int typeId, int x, int y, const std::string& caption = {});
    CInstCustom& Text(const std::string& text, int x, int y);

    SchematicBuilder m_source;
    CInstModule& m_module;
    CInstCustom* m_gain = nullptr;
};

// The dispatcher of a plug-in as a host calls it.
vst::VstIntPtr Dispatch(CPluginEffect& plugin, std::int32_t opcode, std::int32_t index = 0,
                        vst::VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

} // namespace korvane::test
