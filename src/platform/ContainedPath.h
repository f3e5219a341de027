#pragma once
// A file name that a schematic or a chooser gives, relative to a folder the user set up (the plug-in folders): it
// is taken only when it stays inside that folder. Subfolders are fine; an absolute name, a drive letter, a ".."
// component or a link that leads outside the folder is refused.
#include <optional>
#include <string>

namespace korvane {

// The native path of folder + "\" + name, or nothing when the name is refused. Both may be Windows-style.
std::optional<std::string> ContainedPath(const std::string& folder, const std::string& name);

} // namespace korvane
