/*
 * Runs both export dialogs through one shared flow, with the members as the store and the controls
 * as their view. Opening fills members that are still empty and then shows them; OK repairs the
 * folder field, reads the controls back, passes the values to the settings and saves those.
 * CVSTDlg and CEXEDlg join in by overriding UpdateData, FillDefaults and StoreSettings, and their
 * UpdateData runs the base's part first. A caller may set members before the dialog opens, and
 * reads the result from them afterwards.
 */
#include "vst/ExportDialogs.h"

#include "platform/CLocaleText.h"
#include "platform/EditorSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/Random.h"
#include "platform/window/DialogControls.h"
#include "platform/window/DialogService.h"
#include "platform/window/EditControl.h"
#include "vst/PluginHeader.h"

#include <chrono>
#include <sys/stat.h>

namespace korvane {

namespace {

bool IsFolder(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as one.
    struct stat info {};
    return !path.empty() && ::stat(ToNativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRefusedIdCode(int code)
{
    switch (code) {
    case ' ':
    case '!':
    case '"':
    case '%':
    case '&':
    case '<':
    case '>':
        return true;
    default:
        return false;
    }
}

} // namespace

PluginIdClock PluginIdClock::Now()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Each part wraps at its unit: 3723004 ms (1 h 2 min 3 s 4 ms) gives 62 % 60 = 2, 3723 % 60 =
    // 3 and 4.
    return {static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
}

std::string GeneratePluginId(const PluginIdClock& clock)
{
    // Seconds and milliseconds together stay below 60000, so no two times within an hour share a
    // seed; 2 min 3 s 4 ms gives 203004. The same clock gives the same id.
    SeedRandom(static_cast<std::uint32_t>(clock.minute * 100000 + clock.second * 1000 + clock.milliseconds));
    constexpr float kStep = 1.0f / 32767.0f;
    // Only the length of this text matters, as each character is replaced below.
    std::string id = "1234";
    for (char& c : id) {
        int code = 0;
        do {
            // A draw of 16384 gives about 78.5, so code 78, 'N'. The product has to stay in
            // double: kStep is rounded slightly below 1/32767, so a draw of 32767 ends just under
            // 125 and truncates to 124, where single precision would round up to 125.
            code = static_cast<int>(static_cast<double>(NextRandom()) * static_cast<double>(kStep) * 93.0 + 32.0);
        } while (IsRefusedIdCode(code));
        c = static_cast<char>(code);
    }
    return id;
}

// ---- Both dialogs ----

CExportDlg::CExportDlg(int templateId, const std::string& folder) : CDialog(templateId), m_folder(folder)
{
    // Read here and not in FillDefaults, because a bool has no empty state that would show whether
    // a caller has set it.
    m_sse = GetEditorSettings().m_saveSseWithPlugin;
}

void CExportDlg::UpdateData(bool fromControls)
{
    if (fromControls) {
        m_name = GetDlgItemText(kName);
        m_folder = GetDlgItemText(kFolder);
        m_vendor = GetDlgItemText(kVendor);
        m_version = GetDlgItemText(kVersion);
        m_sse = IsDlgButtonChecked(kSse) == BST_CHECKED;
    } else {
        SetDlgItemText(kName, m_name);
        SetDlgItemText(kFolder, m_folder);
        SetDlgItemText(kVendor, m_vendor);
        SetDlgItemText(kVersion, m_version);
        CheckDlgButton(kSse, m_sse ? BST_CHECKED : BST_UNCHECKED);
    }
}

bool CExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* bar = GetDlgItem(kProgress))
        bar->ShowWindow(false);
    // FillDefaults must come first, since UpdateData copies the members as they stand and OK reads
    // the fields back over them.
    FillDefaults();
    UpdateData(false);
    return true;
}

void CExportDlg::CheckFolder()
{
    const std::string typed = GetDlgItemText(kFolder);
    // An existing folder moves m_folder at once, before OK, so the next text that fails returns to
    // this one.
    if (IsFolder(typed))
        m_folder = typed;
    else
        SetDlgItemText(kFolder, m_folder);
}

void CExportDlg::ChooseFolder()
{
    FileDialogRequest request;
    request.directory = true;
    request.title = kFolderTitle;
    request.folder = ToNativePath(GetDlgItemText(kFolder));
    if (std::optional<std::string> chosen = GetDialogService().FileDialog(request)) {
        // CheckFolder reads the control and not a parameter, so the chosen path has to be in the
        // field first. A cancelled dialog changes nothing.
        SetDlgItemText(kFolder, *chosen);
        CheckFolder();
    }
}

void CExportDlg::OnOK()
{
    // UpdateData takes the folder text unchecked, so the check goes before it, and StoreSettings
    // reads the members that UpdateData fills.
    CheckFolder();
    UpdateData(true);
    StoreSettings();
    // The folder settings are written only where the user chose the folder here: an export given a folder of its
    // own leaves them as the file holds them, whatever was read when it began.
    const std::string unsaved = GetEditorSettings().SaveExportSettings(!m_keepFolder);
    // A failed save is reported but does not stop the export; the dialog still closes as accepted.
    if (!unsaved.empty())
        ShowMessage("The export's settings were not saved: " + unsaved, {}, MessageIcon::Exclamation);
    m_done = true;
    CDialog::OnOK();
}

bool CExportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kFolder && HIWORD(wParam) == EN_KILLFOCUS) {
        CheckFolder();
        return true;
    }
    if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
        ChooseFolder();
        return true;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// ---- Plug-in ----

CVSTDlg::CVSTDlg() : CExportDlg(kTemplate, GetEditorSettings().m_pluginsFolder)
{
}

void CVSTDlg::UpdateData(bool fromControls)
{
    CExportDlg::UpdateData(fromControls);
    if (fromControls) {
        m_id = GetDlgItemText(kId);
        // With neither button checked the type is 0, an effect.
        m_type = GetCheckedRadioButton(kEffect, kInstrument) == kInstrument ? 1 : 0;
    } else {
        SetDlgItemText(kId, m_id);
        CheckRadioButton(kEffect, kInstrument, m_type ? kInstrument : kEffect);
    }
}

void CVSTDlg::FillDefaults()
{
    const EditorSettings& settings = GetEditorSettings();
    // What the caller proposed wins, then the last export's value, then the built-in default.
    if (m_name.empty())
        m_name = settings.m_lastPluginName.empty() ? kDefaultName : settings.m_lastPluginName;
    // The qualified name is needed: inside the class, the member GeneratePluginId hides the free
    // function.
    if (m_id.empty())
        m_id = settings.m_lastPluginsId.empty() ? korvane::GeneratePluginId(PluginIdClock::Now())
                                                : settings.m_lastPluginsId;
    if (m_vendor.empty())
        m_vendor = settings.m_lastVendorName;
    if (m_version.empty())
        m_version = FormatC("%d", settings.m_lastPluginVersion);
}

void CVSTDlg::StoreSettings()
{
    // This changes the settings in memory only; OnOK writes them to the file afterwards.
    EditorSettings& settings = GetEditorSettings();
    settings.m_lastPluginName = m_name;
    if (!m_keepFolder)
        settings.m_pluginsFolder = m_folder;
    settings.m_lastPluginsId = m_id;
    settings.m_lastVendorName = m_vendor;
    settings.m_lastPluginVersion = ParseVersionText(m_version);
    settings.m_saveSseWithPlugin = m_sse;
}

void CVSTDlg::GeneratePluginId()
{
    // Showing the new id rewrites all the fields from the members, so what the user has typed is
    // read first or it would be lost.
    UpdateData(true);
    m_id = korvane::GeneratePluginId(PluginIdClock::Now());
    UpdateData(false);
}

bool CVSTDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kNewId && HIWORD(wParam) == BN_CLICKED) {
        GeneratePluginId();
        return true;
    }
    return CExportDlg::OnCommand(wParam, lParam);
}

// ---- Application ----

CEXEDlg::CEXEDlg() : CExportDlg(kTemplate, GetEditorSettings().m_exeFolder)
{
    m_launch = GetEditorSettings().m_launchExeOnCompletion;
}

void CEXEDlg::UpdateData(bool fromControls)
{
    CExportDlg::UpdateData(fromControls);
    if (fromControls)
        m_launch = IsDlgButtonChecked(kLaunch) == BST_CHECKED;
    else
        CheckDlgButton(kLaunch, m_launch ? BST_CHECKED : BST_UNCHECKED);
}

void CEXEDlg::FillDefaults()
{
    const EditorSettings& settings = GetEditorSettings();
    if (m_name.empty())
        m_name = settings.m_lastExeName.empty() ? kDefaultName : settings.m_lastExeName;
    // The vendor setting is shared with CVSTDlg, while name, version and folder have settings of
    // their own for each kind of export.
    if (m_vendor.empty())
        m_vendor = settings.m_lastVendorName;
    if (m_version.empty())
        m_version = FormatC("%d", settings.m_lastExeVersion);
}

void CEXEDlg::StoreSettings()
{
    EditorSettings& settings = GetEditorSettings();
    settings.m_lastExeName = m_name;
    if (!m_keepFolder)
        settings.m_exeFolder = m_folder;
    settings.m_lastVendorName = m_vendor;
    settings.m_lastExeVersion = ParseVersionText(m_version);
    settings.m_launchExeOnCompletion = m_launch;
    settings.m_saveSseWithPlugin = m_sse;
}

} // namespace korvane
