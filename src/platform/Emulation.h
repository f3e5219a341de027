#pragma once
// Whether this i386 process runs through a user-mode emulator (qemu-user) instead of natively: on a kernel without
// 32-bit support, scripts/setup runs the i386 programs that way. Timings taken there do not describe the hardware.

namespace korvane {

bool RunsUnderEmulation();

} // namespace korvane
