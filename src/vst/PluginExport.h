#pragma once
// Exporting a module as a plug-in: the values the export dialog holds, what it proposes for a module, the "mod.vst"
// entry (plug-in header, bitmap store, module in export mode; plain or as a scrambled schematic archive) and the
// application header of "mod.kve" written the same way.
#include "platform/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CInstModule;

struct PluginExportSettings {
    std::string name;
    std::string vendor;
    std::string id;
    std::string versionText;
    std::string folder;
    bool instrument = false;
    bool saveSse = true;
};

// The engine remembers the module it exported last and the name it was exported under.
void RememberExport(CInstModule& module, const std::string& name);

// The dialog's proposal over the given start: the name the module was last exported under, else its caption;
// "instrument" for exactly one MIDI input and two Mono outputs; then whatever a VST Plugin Info component directly
// in the module fills in.
PluginExportSettings ProposePluginExport(CInstModule& module, PluginExportSettings start = {});

// The audio outputs the module's plug-in gets: its Mono outputs, and the Stream ones that the plug-in makes Mono.
int PluginAudioOutputCount(CInstModule& module);

// Writes the plug-in header from the settings (counts from the module's Preset Manager, the panel zoom of the
// module's parent, the setting "Default Zoom", today's date in UTC), the engine's bitmap store and the module in
// export mode. Answers the plug-in name.
std::string WriteVstExportHeader(CArchive& ar, CInstModule& module, const PluginExportSettings& settings);
// The same with the application header; the front panel's size times the panel zoom (0 without a front panel).
std::string WriteExeExportHeader(CArchive& ar, CInstModule& module, const PluginExportSettings& settings);

// The bytes of the "mod.vst" entry.
std::vector<std::uint8_t> BuildPluginEntry(CInstModule& module, const PluginExportSettings& settings,
                                           bool compressed);

} // namespace korvane
