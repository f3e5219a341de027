/*
 * Turns a module into an exported file in two stages: the kind's writeHeader runs the dialog and
 * writes the module into memory, then ExportModule has a template copied and that memory appended
 * as its one entry. An ExportKind record holds what differs between plug-in and application, so
 * both take the same path. The accepted name links the stages: an empty one means cancelled or
 * refused, and ends the export before a folder is created or a file written.
 */
#include "vst/ModuleExport.h"

#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/ProgressCounter.h"
#include "model/persistence/SchematicArchive.h"
#include "platform/CLocaleText.h"
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "vst/CPackageWriter.h"
#include "vst/CProgressDlg.h"
#include "vst/ExportDialogs.h"
#include "vst/PackageEntry.h"
#include "vst/PluginExport.h"

#include <functional>

namespace korvane {

namespace {

// Memory grows in steps of this many bytes while the module is written.
constexpr std::size_t kStreamGrowth = 100000;

// folder is a pointer to member, so the setting is looked up when the export needs it and not when
// the table is built. inUse and writeFailed are formats with one %s for the export's name;
// inUseAdvice is appended as plain text.
struct ExportKind {
    std::string (*writeHeader)(CArchive&, CInstModule&, bool);
    std::string EditorSettings::*folder;
    const char* entryName;
    const char* templateName;
    const char* extension;
    bool executable;
    const char* inUse;
    const char* inUseAdvice;
    const char* writeFailed;
};

// The cast selects the overload that shows the dialog; another one of the same name takes finished
// settings and does the writing.
const ExportKind kPluginExport{
    static_cast<std::string (*)(CArchive&, CInstModule&, bool)>(WriteVstExportHeader),
    &EditorSettings::m_pluginsFolder,
    kPluginEntryName,
    kPluginTemplateName,
    ".so",
    false,
    "Korvane can't overwrite the %s plug-in file because\nit is being used by another application.\n\n",
    "If you have the plug-in open in your VST host then\neither close the plug-in or exit the host application\n"
    "and try again",
    "Korvane could not write the %s plug-in file."};

const ExportKind kApplicationExport{
    static_cast<std::string (*)(CArchive&, CInstModule&, bool)>(WriteExeExportHeader),
    &EditorSettings::m_exeFolder,
    kApplicationEntryName,
    kApplicationTemplateName,
    "",
    true,
    "Korvane can't overwrite the %s exe file because\nit is being used by another application.\n\n",
    "If you have the executable open then\nplease close the it and try again",
    "Korvane could not write the %s exe file."};

// The name the dialog was accepted with can be a file name; otherwise the user hears why nothing is written.
bool AcceptName(const std::string& name)
{
    if (IsExportNameValid(name))
        return true;
    ShowMessage("Korvane can't export under the name \"" + name +
                    "\": a file name can't be empty or hold \"/\", \"\\\", \"..\" or control characters.",
                {}, MessageIcon::Exclamation);
    return false;
}

// Writes the header under the progress window and remembers the export; the name, or empty when cancelled.
std::string WriteWithProgress(CInstModule& module, const char* text, const std::string& name,
                              const std::function<void()>& write)
{
    CSynth* synth = module.GetSynth();
    ProgressCounter counter(synth, 0);
    CProgressDlg progress(synth);
    progress.Show(text);
    // This comes before the writing, so a cancelled export is remembered too.
    RememberExport(module, name);
    write();
    // Cancelling is looked at once write has returned. The archive may then hold data already, and
    // the empty name tells ExportModule to drop it.
    const bool cancelled = counter.IsCancelled();
    if (!cancelled)
        counter.Complete();
    progress.Close();
    return cancelled ? std::string() : name;
}

// The dialog's fields from the proposal for the module.
template <typename Dialog>
PluginExportSettings Propose(CInstModule& module, Dialog& dialog)
{
    // The dialog's constructor has loaded folder and SSE from the settings, and they serve as the
    // starting point for the proposal. Texts the proposal leaves empty are filled by FillDefaults
    // when the dialog opens.
    PluginExportSettings start;
    start.folder = dialog.m_folder;
    start.saveSse = dialog.m_sse;
    PluginExportSettings proposal = ProposePluginExport(module, start);
    dialog.m_name = proposal.name;
    dialog.m_folder = proposal.folder;
    dialog.m_vendor = proposal.vendor;
    dialog.m_version = proposal.versionText;
    dialog.m_sse = proposal.saveSse;
    return proposal;
}

PluginExportSettings Chosen(const CExportDlg& dialog)
{
    // Only the fields both dialogs have are copied; WriteVstExportHeader adds the id and type
    // itself.
    PluginExportSettings chosen;
    chosen.name = dialog.m_name;
    chosen.vendor = dialog.m_vendor;
    chosen.versionText = dialog.m_version;
    chosen.folder = dialog.m_folder;
    chosen.saveSse = dialog.m_sse;
    return chosen;
}

// The failure's words with the file made, named as every file message names it ("...PATH"...), replaced by the
// user's file that it will take the place of.
std::string NamingUserFile(std::string failure, const std::string& made, const std::string& userFile)
{
    // The quotes belong to the search, so a longer path that merely begins with the made file's
    // path is left alone.
    const std::string from = "\"" + made + "\"";
    const std::string to = "\"" + userFile + "\"";
    // The search goes on behind the inserted text. Starting again at the same place would never
    // end if both paths were equal.
    for (std::size_t at = failure.find(from); at != std::string::npos; at = failure.find(from, at + to.size()))
        failure.replace(at, from.size(), to);
    return failure;
}

// Into the folder the dialog was accepted with (which it stored in the settings), or into the caller's.
int ExportModule(CInstModule& module, const ExportKind& kind, ExportInto* into)
{
    CMemFile stream(kStreamGrowth);
    std::string name;
    // Both branches close their archive before the stream is rewound and packaged, so that the
    // entry holds everything written.
    if (GetEditorSettings().m_fileCompression) {
        SchematicArchive archive(&stream, false, true);
        name = kind.writeHeader(archive.GetArchive(), module, into != nullptr);
        archive.Close();
    } else {
        CArchive ar(&stream, CArchive::store);
        name = kind.writeHeader(ar, module, into != nullptr);
        ar.Flush();
        ar.Close();
    }
    // kExportCancelled is 0 and the package results start at 1000, so a caller can tell them
    // apart.
    if (name.empty())
        return kExportCancelled;
    // The setting is read only now, since the dialog's OK may just have changed it.
    const std::string folder = into ? into->folder : GetEditorSettings().*kind.folder;
    CreateFolderPath(folder);
    // Writing has moved the position past the data, and the copy has to begin at the first byte.
    stream.SeekToBegin();
    CPackageWriter writer;
    writer.Reset();
    writer.AddPackageEntry(&stream, kind.entryName);
    // Folder "/opt/out" and name "Synth" give "/opt/out/Synth.so" for a plug-in and
    // "/opt/out/Synth" for an application. AcceptName has refused separators and "..", so the file
    // lands directly in the folder.
    const std::string target = ToNativePath(folder) + "/" + name + kind.extension;
    const std::string templatePath = ToNativePath(GetInstallFolder()) + "/" + kind.templateName;
    const int result = writer.WriteToCopy(templatePath, target, nullptr, nullptr, kind.executable);
    // The plain cause follows the message.
    std::string failure = writer.GetFailure();
    // Once the writer has run, the caller's failure is replaced whatever the result, so no cause
    // from an earlier export stays in it. A cancelled export returns sooner and leaves it
    // untouched.
    if (into)
        into->failure = failure = NamingUserFile(failure, target, into->userFile);
    const std::string cause = failure.empty() ? "" : "\n\n" + failure;
    switch (result) {
    case kPackageEmpty:
        ShowMessage("NOTHING_TO_DO");
        break;
    case kPackageCopyFailed:
        ShowMessage(FormatC(kind.inUse, name.c_str()) + kind.inUseAdvice + cause, {}, MessageIcon::Exclamation);
        break;
    case kPackageWriteFailed:
        ShowMessage(FormatC(kind.writeFailed, name.c_str()) + cause, {}, MessageIcon::Exclamation);
        break;
    default:
        break;
    }
    return result;
}

} // namespace

bool IsExportNameValid(const std::string& name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; unsigned, the 0xC3 that begins a UTF-8 "é" is 195 and is accepted.
        const auto code = static_cast<unsigned char>(c);
        if (IsPathSeparator(c) || code < 0x20 || code == 0x7F)
            return false;
    }
    return true;
}

std::string WriteVstExportHeader(CArchive& ar, CInstModule& module, bool keepFolder)
{
    CVSTDlg dialog;
    dialog.m_keepFolder = keepFolder;
    const PluginExportSettings proposal = Propose(module, dialog);
    // Type and id are set before the dialog opens. An empty id is then replaced in FillDefaults by
    // the last one or a new one.
    dialog.m_type = proposal.instrument ? 1 : 0;
    dialog.m_id = proposal.id;
    // The order matters: AcceptName shows a message, so it is reached only after an accepted
    // dialog and a cancelled one closes silently.
    if (dialog.DoModal() != IDOK || !dialog.m_done || !AcceptName(dialog.m_name))
        return {};
    PluginExportSettings chosen = Chosen(dialog);
    chosen.id = dialog.m_id;
    chosen.instrument = dialog.m_type == 1;
    // The lambda may hold chosen by reference because WriteWithProgress calls it before returning.
    return WriteWithProgress(module, "Creating VST plugin...", chosen.name,
                             [&] { WriteVstExportHeader(ar, module, chosen); });
}

std::string WriteExeExportHeader(CArchive& ar, CInstModule& module, bool keepFolder)
{
    CEXEDlg dialog;
    dialog.m_keepFolder = keepFolder;
    // The returned proposal is not needed here, since an application has neither id nor type to
    // take from it.
    Propose(module, dialog);
    if (dialog.DoModal() != IDOK || !dialog.m_done || !AcceptName(dialog.m_name))
        return {};
    const PluginExportSettings chosen = Chosen(dialog);
    return WriteWithProgress(module, "Creating standalone application...", chosen.name,
                             [&] { WriteExeExportHeader(ar, module, chosen); });
}

int ExportAsPlugin(CInstModule& module)
{
    // A null target means the folder from the settings, which the dialog may update.
    return ExportModule(module, kPluginExport, nullptr);
}

int ExportAsApplication(CInstModule& module)
{
    return ExportModule(module, kApplicationExport, nullptr);
}

int ExportAsPluginInto(CInstModule& module, ExportInto& into)
{
    // The non-null pointer also becomes keepFolder, which makes the dialog's OK leave the folder
    // setting alone.
    return ExportModule(module, kPluginExport, &into);
}

int ExportAsApplicationInto(CInstModule& module, ExportInto& into)
{
    return ExportModule(module, kApplicationExport, &into);
}

} // namespace korvane
