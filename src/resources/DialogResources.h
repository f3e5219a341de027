#pragma once
// The program's dialog templates, as scripts (see DialogTemplate.h in the window layer for the form).
namespace korvane {

// The script of the built-in template with the number, or null.
const char* BuiltInDialogText(int id);

} // namespace korvane
