#pragma once
// The program's string table: the idle text of the status bar and the prompts of the editor's commands, each a
// text of its own (a prompt may add "\n" and a short name, which the status bar leaves out).
namespace korvane {

// The built-in string with the number, or null.
const char* BuiltInStringText(int id);

} // namespace korvane
