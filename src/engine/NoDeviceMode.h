#pragma once
// The process-wide no-device flag: clear by default; a process that only inspects schematics (korvane schematic
// info) sets it before it loads one. While it is set the engine opens no sound card or driver: the device
// components keep the selections they load, and nothing plays.
#include <atomic>

namespace korvane {

extern std::atomic<bool> NoDeviceMode;

} // namespace korvane
