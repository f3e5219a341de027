#pragma once
// CDlgVstSelect: the modal chooser of a plug-in file. Its list holds the library files of a folder and its subfolders
// ("Plugins Folder" for VST plug-ins, the install folder's "KVPlugins" for add-ons), as names relative to it; OK
// keeps the selected line's index and text.
#include "platform/window/CDialog.h"

#include <string>
#include <vector>

namespace korvane {

class CDlgVstSelect : public CDialog {
public:
    static constexpr int kTemplateId = 173;
    static constexpr int kListId = 1043;
    static constexpr int kBrowseId = 1044;

    explicit CDlgVstSelect(const std::string& folder, CWnd* parent = nullptr);

    const char* GetRuntimeClassName() const override { return "CDlgVstSelect"; }

    int GetSelectedIndex() const { return m_selectedIndex; }
    const std::string& GetSelectedText() const { return m_selectedText; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_folder;
    int m_selectedIndex = -1;
    std::string m_selectedText;
};

// The library files (".so", ".dll") under the folder, relative to it with "\" between folders, sorted.
std::vector<std::string> ListPluginFiles(const std::string& folder);

} // namespace korvane
