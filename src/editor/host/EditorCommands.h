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

// Ctrl+S saves, Ctrl+Q quits, Ctrl+Z undoes, Ctrl+Y redoes.
inline std::vector<ACCEL> HostAccelerators()
{
    return {{FVIRTKEY | FCONTROL, 'S', kCommandSave},
            {FVIRTKEY | FCONTROL, 'Q', kCommandQuit},
            {FVIRTKEY | FCONTROL, 'Z', kCommandUndo},
            {FVIRTKEY | FCONTROL, 'Y', kCommandRedo}};
}

} // namespace korvane
