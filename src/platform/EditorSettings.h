#pragma once
// EditorSettings: the process-wide user settings of the design environment and its editor, read once from
// HKEY_CURRENT_USER "Software\Velmora\Korvane". Every value starts with its built-in default; a value that is missing
// or cannot be read keeps it. The settings that the engine reads are here.
#include <cstdint>
#include <string>

namespace korvane {

class EditorSettings {
public:
    // Sets the defaults, then loads.
    EditorSettings();

    // Reads every value from the registry; without the key every value keeps its default.
    void Load();
    // Writes the values the export dialogs take (folders, last names, id, vendor, versions, the two check boxes).
    void SaveExportSettings() const;

    // "Link Curvature": the tension of link curves through bend points.
    float m_linkCurvature = 0.5f;
    // Default zoom of a new module's inner view.
    float m_defaultZoom = 8.0f;
    // Engine redraw requests also refresh the navigation strip: 0 fully, 1 without the background, 2 never.
    std::int32_t m_navigatorUpdates = 2;
    // The hidden mode of the sound-card render paths (they drive hosted plug-ins themselves at kInternalModeCode).
    std::int32_t m_internal = 0;
    // The MIDI channel of the PC keyboard's notes.
    std::int16_t m_pcKeyboardMidiChannel = 1;
    // "Auto close properties": a properties panel closes with the selection unless pinned open.
    bool m_autoCloseProperties = true;
    // "Compile as you type": a code component assembles its text and rebuilds the running graph on every edit.
    bool m_compileAsYouType = true;
    // "Save SSE with plugin": an exported Code component also carries its code for the other processor form.
    bool m_saveSseWithPlugin = true;
    // "Advanced Mode": modules and panels are editable whatever they hold, with every editor command.
    bool m_advancedMode = true;
    // "File Compression": exports store the schematic as a scrambled zip.
    bool m_fileCompression = true;
    // "Launch Exe on Completion": the application export dialog's check box.
    bool m_launchExeOnCompletion = true;
    // "Plugins Folder": the folder of the VST plug-ins a schematic hosts (their file names are relative to it) and
    // where plug-ins export to (hosts on Linux look in ~/.vst). "Exe Folder": where applications export to (the
    // install folder's "Executables", empty while no install folder is known).
    std::string m_pluginsFolder;
    std::string m_exeFolder;
    // What the export dialogs propose next: "Last Plugin Name", "Last Exe Name", "Last Plugins ID",
    // "Last Vendor Name", "Last Plugin Version", "Last Exe Version".
    std::string m_lastPluginName;
    std::string m_lastExeName;
    std::string m_lastPluginsId;
    std::string m_lastVendorName = "Korvane";
    std::int32_t m_lastPluginVersion = 1;
    std::int32_t m_lastExeVersion = 1;
    // "Links on top": the schematic paints its links over the components instead of under them.
    bool m_linksOnTop = false;
    // "Memory over speed": front panels keep no cached picture while their module is not on screen.
    bool m_memoryOverSpeed = false;

    static constexpr std::int32_t kInternalModeCode = 5827;
};

// The single instance, created and loaded on first use.
EditorSettings& GetEditorSettings();

// The install folder, where the export templates lie: the "Install Folder" value of the installation key under
// HKEY_LOCAL_MACHINE, else the fallback folder when one is set (the command-line tool's build folder). Without
// either, a missing key shows "The install folder could not be found. Try re-installing the software" and the
// answer is empty.
std::string GetEditorInstallFolder();
void SetFallbackInstallFolder(const std::string& folder);

} // namespace korvane
