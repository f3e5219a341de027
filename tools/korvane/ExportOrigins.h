#pragma once
// Where korvane export takes a plug-in's name, vendor and id from: the options, else the schematic (the top module's
// caption, or a VST Plugin Info component in it), else the last export, whose values the settings keep, else the
// export dialog's own defaults (its default name and vendor, a new random id).
#include <string>

namespace korvane {
class CInstModule;
}

// The line said after an export: "name from ..., vendor from ..., id from ..." (an application has no id), with
// advice where a name or id was the last export's. Asked before the export, which replaces the last export's values.
std::string ExportOriginsLine(korvane::CInstModule& module, bool app, bool nameGiven, bool vendorGiven, bool idGiven);
