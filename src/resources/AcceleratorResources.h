#pragma once
// The program's accelerator tables, as scripts (see Accelerators.h in the window layer for the form).
namespace korvane {

// The script of the built-in table with the number, or null.
const char* BuiltInAcceleratorText(int id);

} // namespace korvane
