/*
 * Lists the library files below a folder and lets the user pick one. OnInitDialog fills the list
 * box from ListPluginFiles, and OnOK copies the choice into members that the caller reads after
 * the dialog ends.
 */
#include "components/host/CDlgVstSelect.h"

#include "platform/NativePath.h"
#include "platform/window/DialogControls.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace korvane {

std::vector<std::string> ListPluginFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    const fs::path base = ToNativePath(folder);
    std::error_code error;
    // The error-code overloads turn a missing or unreadable folder into an empty or shorter list
    // instead of an exception.
    for (fs::recursive_directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file(error) || (extension != ".so" && extension != ".dll"))
            continue;
        std::string name = it->path().lexically_relative(base).generic_string();
        // generic_string uses "/" as separator, so "synths/a.so" is listed as "synths\a.so".
        std::replace(name.begin(), name.end(), '/', '\\');
        files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

CDlgVstSelect::CDlgVstSelect(const std::string& folder, CWnd* parent) : CDialog(kTemplateId, parent), m_folder(folder)
{
}

bool CDlgVstSelect::OnInitDialog()
{
    const bool focus = CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kListId))) {
        for (const std::string& file : ListPluginFiles(m_folder))
            list->AddString(file);
    }
    return focus;
}

void CDlgVstSelect::OnOK()
{
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kListId))) {
        m_selectedIndex = list->GetCurSel();
        // Without a selection the index is negative, and the text becomes empty.
        m_selectedText = m_selectedIndex >= 0 ? list->GetText(m_selectedIndex) : std::string();
    }
    CDialog::OnOK();
}

} // namespace korvane
