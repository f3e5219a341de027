#pragma once
// The editor host's commands: their ids (WM_COMMAND, low word) and the keys of the main frame's accelerator table.
#include "platform/window/Accelerators.h"

#include <cstdint>
#include <vector>

namespace korvane {

// File > Save: the design goes back to its file, in the form it was loaded.
constexpr std::uint16_t kCommandSave = 57603;
// File > Exit: quits, asking first while the design has unsaved changes.
constexpr std::uint16_t kCommandQuit = 57665;
// Edit > Undo and Edit > Redo: the last step of changes, walked back or done again.
constexpr std::uint16_t kCommandUndo = 57643;
constexpr std::uint16_t kCommandRedo = 57644;
// Edit > Delete (also in the schematic window's context menus): the selected components go.
constexpr std::uint16_t kCommandDelete = 57632;
// "Synchronise Painter" (the module's context menu): clicks on other modules give them the selected module's sync
// id, until Escape.
constexpr std::uint16_t kCommandSyncPaint = 32889;
// Edit > Copy and Edit > Paste: the selection goes to the host's clipboard; its copies come into the module on
// screen at the pointer.
constexpr std::uint16_t kCommandCopy = 57634;
constexpr std::uint16_t kCommandPaste = 57637;
// Zoom In, Zoom Out and Reset View of the schematic menu (menu 172): the schematic window's zoom one up or down,
// or the default zoom at the origin.
constexpr std::uint16_t kCommandZoomIn = 32850;
constexpr std::uint16_t kCommandZoomOut = 32851;
constexpr std::uint16_t kCommandResetView = 32852;
// The host's own, posted after each change: the design's sound is looked at again once the change and the status
// texts of the gesture that made it are through.
constexpr std::uint16_t kCommandSoundCheck = 32900;

// Ctrl+S saves, Ctrl+Q quits, Ctrl+Z undoes, Ctrl+Y redoes, Ctrl+C copies, Ctrl+V pastes. The frame translates
// them before the schematic window sees the key, so that C and V with Ctrl create no component there.
inline std::vector<ACCEL> HostAccelerators()
{
    return {{FVIRTKEY | FCONTROL, 'S', kCommandSave},
            {FVIRTKEY | FCONTROL, 'Q', kCommandQuit},
            {FVIRTKEY | FCONTROL, 'Z', kCommandUndo},
            {FVIRTKEY | FCONTROL, 'Y', kCommandRedo},
            {FVIRTKEY | FCONTROL, 'C', kCommandCopy},
            {FVIRTKEY | FCONTROL, 'V', kCommandPaste}};
}

} // namespace korvane
