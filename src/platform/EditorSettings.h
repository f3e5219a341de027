#pragma once
// EditorSettings: the process-wide user settings of the design environment and its editor, read once from
// HKEY_CURRENT_USER "Software\Velmora\Korvane". Every value starts with its built-in default; a value that is missing
// or cannot be read keeps it. The key is only ever opened for reading, so a key the user may not write still loads.
//
// Value forms as read: int and bool values are 4-byte values of any type (a bool is true when non-zero; more than
// four bytes keeps the default, fewer fill the low bytes); "Default Zoom" and "Link Curvature" are 8-byte doubles of
// any type narrowed to float; texts are REG_SZ or REG_EXPAND_SZ values of at most 255 bytes with their zero.
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <string>

namespace korvane {

class EditorSettings {
public:
    // Sets the defaults, then loads. In a plug-in process "Exe Folder" has no default.
    explicit EditorSettings(bool pluginMode = false);

    // Reads "Window Position" and then every value in the order of the settings table; without the key every
    // value keeps its default.
    void Load();
    // Writes the values the export dialogs take (last names, id, vendor, versions, the two check boxes), and the
    // folders unless the export had a folder of its own: a folder setting is written only where the user chose it.
    // Answers why a value was not written (the first such reason), or empty when all were.
    std::string SaveExportSettings(bool withFolders) const;

    // The main window's stored placement ("Window Position", 44 bytes) and whether it was read.
    WINDOWPLACEMENT m_windowPlacement;
    std::uint8_t m_windowPlacementRead = 0;

    std::int32_t m_toolboxWidth = 285;
    std::int32_t m_toolboxPrevWidth = -1;
    std::int32_t m_navigatorWidth = 170;
    std::int32_t m_navigatorPrevWidth = -1;
    std::int32_t m_recoveryCount = 0;
    bool m_orderByGroup = true;
    bool m_showModules = true;
    bool m_showPrimitives = true;
    // "Advanced Mode": modules and panels are editable whatever they hold, with every editor command.
    bool m_advancedMode = true;
    // "Drag Select Enclose": a rubber band selects what lies wholly inside it (else what it touches).
    bool m_dragSelectEnclose = true;
    // "Right-click Out of Module": the right button on empty schematic space leaves the module.
    bool m_rightClickOutOfModule = false;
    bool m_enableAutoRecovery = false;
    std::int32_t m_recoverySaveFrequency = 5;
    // Automatic linking: proposals, their completion by timer, the delay before they blink and the distance.
    bool m_enableAutoLink = true;
    bool m_autoComplete = true;
    std::int32_t m_completeDelay = 350;
    // Default zoom of a new module's inner view; read as a view keeps any zoom (KeptViewZoom).
    float m_defaultZoom = 8.0f;
    std::int32_t m_autoLinkProximity = 8;
    // "Link Curvature": the tension of link curves through bend points.
    float m_linkCurvature = 0.5f;
    // Engine redraw requests also refresh the navigation strip: 0 fully, 1 without the background, 2 never.
    std::int32_t m_navigatorUpdates = 2;
    bool m_showBetaComponents = false;
    // Front-panel editing measurements in pixels rather than grid units.
    bool m_showMeasurementsInPixels = true;
    // Page Up in the schematic window leaves the module.
    std::int32_t m_pgupOutOfModule = 0;
    std::int32_t m_startupOption = 0;
    std::int32_t m_mruListSize = 4;
    // "Compile as you type": a code component assembles its text and rebuilds the running graph on every edit. On
    // by default: code components assemble a text they are given (loaded, undone) only while it is on.
    bool m_compileAsYouType = true;
    // Module panel and properties toggles animate, at this speed.
    bool m_animateModules = true;
    std::int32_t m_moduleAnimationSpeed = 3;
    // "Auto close properties": a properties panel closes with the selection unless pinned open.
    bool m_autoCloseProperties = true;
    // Links paint over the components of the schematic.
    bool m_linksOnTop = false;
    // "File Compression": exports store the schematic as a scrambled zip.
    bool m_fileCompression = true;
    // The hidden mode of the sound-card render paths (they drive hosted plug-ins themselves at kInternalModeCode).
    std::int32_t m_internal = 0;
    // "Memory over speed": front panels keep no cached picture while their module is not on screen.
    bool m_memoryOverSpeed = false;
    bool m_showModuleStatistics = false;
    bool m_saveSseWithSchematic = false;
    // "Plugins Folder": the folder of the VST plug-ins a schematic hosts (their file names are relative to it) and
    // where plug-ins export to; by default ~/.vst, where hosts on Linux look.
    std::string m_pluginsFolder;
    // What the export dialogs propose next: "Last Plugin Name", "Last Plugins ID", "Last Vendor Name",
    // "Last Plugin Version", and for applications "Last Exe Name", "Last Exe Version".
    std::string m_lastPluginName;
    std::string m_lastPluginsId;
    std::string m_lastVendorName = "Korvane";
    std::int32_t m_lastPluginVersion = 1;
    // "Save SSE with plugin": an exported Code component also carries its code for the other processor form.
    bool m_saveSseWithPlugin = true;
    // "Exe Folder": where applications export to (the install folder's "Executables", empty while no install
    // folder is known and in a plug-in).
    std::string m_exeFolder;
    std::string m_lastExeName;
    std::int32_t m_lastExeVersion = 1;
    // "Launch Exe on Completion": the application export dialog's check box.
    bool m_launchExeOnCompletion = true;
    std::int32_t m_outputDevice = 0;
    // The MIDI channel of the PC keyboard's notes (the low 16 bits of the stored value).
    std::int16_t m_pcKeyboardMidiChannel = 1;

    static constexpr std::int32_t kInternalModeCode = 5827;
};

// The single instance, created and loaded on first use with the process's plug-in mode. The runtime layer, which
// keeps that mode, holds the instance.
EditorSettings& GetEditorSettings();

// Reads the 44-byte "Window Position" of the settings key (made when missing) into the record; true when read.
bool LoadWindowPlacement(WINDOWPLACEMENT& placement);

} // namespace korvane
