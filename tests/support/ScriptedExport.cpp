/*
 * Runs an export with its dialog answered by a script: the answer is queued in a headless dialog
 * service, the export is started, and the process-wide state is then reset. The overload that
 * takes a module only picks the export function for the form and passes it on as a callback, so
 * both share one sequence.
 */
#include "support/ScriptedExport.h"

#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/window/HeadlessDialogService.h"
#include "vst/ExportDialogs.h"
#include "vst/ModuleExport.h"

namespace korvane::test {

int ExportWithDialog(CInstModule& module, ExportForm form, const std::string& name, const std::string& folder,
                     const std::vector<std::pair<int, std::string>>& texts)
{
    const bool application = form == ExportForm::Application;
    return ExportWithDialog([&] { return application ? ExportAsApplication(module) : ExportAsPlugin(module); }, form,
                            name, folder, texts);
}

int ExportWithDialog(const std::function<int()>& startExport, ExportForm form, const std::string& name,
                     const std::string& folder, const std::vector<std::pair<int, std::string>>& texts)
{
    // A copy, not a reference, because the settings are overwritten from it once the export has
    // run.
    const EditorSettings saved = GetEditorSettings();
    SetFallbackInstallFolder(std::string(KORVANE_BINARY_DIR) + "/install");
    DialogAnswer answer;
    answer.texts = {{CExportDlg::kName, name}, {CExportDlg::kFolder, folder}};
    answer.texts.insert(answer.texts.end(), texts.begin(), texts.end());
    answer.buttons = {IDOK};
    auto service = std::make_unique<HeadlessDialogService>();
    const bool application = form == ExportForm::Application;
    // The answer is queued under one dialog's template, so form has to agree with the dialog that
    // startExport opens.
    service->QueueDialogAnswer(application ? CEXEDlg::kTemplate : CVSTDlg::kTemplate, answer);
    SetDialogService(std::move(service));
    const int result = startExport();
    SetDialogService(nullptr);
    SetFallbackInstallFolder({});
    GetEditorSettings() = saved;
    return result;
}

} // namespace korvane::test
