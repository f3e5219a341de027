#pragma once
// Loading the plug-in that render and plugin info host, and saying why it cannot be hosted.
#include "vst/CRenderHost.h"

#include <string>

// Loads the plug-in into the host; when it cannot, prints why on standard error after "korvane WORD: ", WORD being
// the command's first word (for a file that is no library at all, also what the command takes and how a schematic
// becomes one), and answers false.
bool LoadPlugin(korvane::CRenderHost& host, const std::string& path, const std::string& command);
