#pragma once
// The program's cursor resources, as drawing scripts of 32 x 32 pictures (see Cursors.h in the window layer for
// the form).
namespace korvane {

// The script of the built-in cursor with the number, or null.
const char* BuiltInCursorText(int id);

} // namespace korvane
