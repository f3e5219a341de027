#pragma once
// Exporting a module from the design environment as a plug-in or a stand-alone application: the export dialog
// (CVSTDlg or CEXEDlg), the header, bitmap store and module written into memory under the progress window (a
// scrambled zip when "File Compression" is on), then the template from the install folder copied to
// "<Plugins Folder>/<name>.so" or "<Exe Folder>/<name>" with the single entry "mod.vst" or "mod.kve" appended (or
// into a folder the caller gives, which the settings never see).
// Every outcome is shown to the user; the result is for callers that script the export.
#include "platform/Archive.h"

#include <string>

namespace korvane {

class CInstModule;

// The result when nothing was written: the dialog or the progress window was cancelled, or the name refused.
constexpr int kExportCancelled = 0;

// The templates in the install folder.
inline constexpr const char* kPluginTemplateName = "vst.so";
inline constexpr const char* kApplicationTemplateName = "exe";

int ExportAsPlugin(CInstModule& module);
int ExportAsApplication(CInstModule& module);

// An export into a folder of the caller's instead of the one the dialog shows (the dialog leaves "Plugins Folder"
// and "Exe Folder" as they are), which the caller then puts in the place of the user's file: the export's messages
// name that file instead of the one made in the folder, and after a failed write `failure` holds its cause in the
// same words ("cannot write "FILE": No space left on device").
struct ExportInto {
    std::string folder;
    std::string userFile;
    std::string failure;
};
int ExportAsPluginInto(CInstModule& module, ExportInto& into);
int ExportAsApplicationInto(CInstModule& module, ExportInto& into);

// Shows the export dialog proposing the module's name, type and what its VST Plugin Info component says; on OK
// writes the header, the bitmap store and the module under the progress window. Answers the name, or an empty one
// when the dialog or the progress window was cancelled or the name cannot be a file name (the user is told). With
// keepFolder the dialog's OK leaves the folder setting as it is.
std::string WriteVstExportHeader(CArchive& ar, CInstModule& module, bool keepFolder = false);
std::string WriteExeExportHeader(CArchive& ar, CInstModule& module, bool keepFolder = false);

// A name that can be a file name in the target folder: not empty, no path separator, no "..", no control
// character.
bool IsExportNameValid(const std::string& name);

} // namespace korvane
