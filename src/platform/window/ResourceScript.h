#pragma once
// Reading the scripts the program's resources are written in (menus, accelerator tables, dialog templates): quoted
// texts and the comma-separated fields after them.
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {

// The script of a resource: a registered one of the type and number, else the program's built-in one.
std::optional<std::string> FindResourceScript(const char* type, int number, const char* (*builtIn)(int));
// Calls the reader with the first word of every line that has one and the rest of the line; stops at the first
// line the reader refuses and answers false then.
bool ReadScriptLines(const std::string& script,
                     const std::function<bool(const std::string& keyword, std::istringstream& rest)>& reader);
// Reads a quoted text with \t, \n, \" and \\ escapes; false when the line has none there.
bool ReadQuoted(std::istringstream& in, std::string& text);
// The rest of the line split at commas, each field without the blanks around it (empty fields kept).
std::vector<std::string> ReadFields(std::istringstream& in);

} // namespace korvane
