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

// Ctrl+S saves, Ctrl+Q quits.
inline std::vector<ACCEL> HostAccelerators()
{
    return {{FVIRTKEY | FCONTROL, 'S', kCommandSave}, {FVIRTKEY | FCONTROL, 'Q', kCommandQuit}};
}

} // namespace korvane
