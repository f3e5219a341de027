#pragma once
// What the plug-in library's entry does for each host instance: load the package once, read the program and
// parameter counts, check the host, and build a plug-in object.
#include "platform/VstInterface.h"
#include "vst/CPluginApp.h"

#include <utility>

namespace korvane {

// The first two fields of the plug-in header (programs, parameters) from the start of the stream, plain or
// compressed. A damaged stream raises the archive's exception.
std::pair<int, int> ReadHostCounts(CMemFile& stream);

// The effect record of a new plug-in built from the application's package, or null: no package or no schematic
// entry, a host that answers version 0, or a schematic that does not load. No exception leaves.
vst::AEffect* CreatePluginEffect(vst::audioMasterCallback audioMaster, CPluginApp& app);

} // namespace korvane
