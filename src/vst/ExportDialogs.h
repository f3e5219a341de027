#pragma once
// The export dialogs: CVSTDlg (template 109) for a plug-in and CEXEDlg (template 131) for a stand-alone
// application. Both propose a name, folder, vendor and version from the last export's settings, keep the folder
// field on a folder that exists (a typed folder that does not exist goes back to the previous one when the field
// is left and on OK), choose a folder through the dialog service, and on OK write their values to the settings (the
// folder neither in memory nor in the file where the caller gives the export a folder of its own), saying so when
// a value cannot be written.
// CVSTDlg also holds the four-character plug-in id, with a generator, and the effect or instrument type.
#include "platform/window/CDialog.h"

#include <cstdint>
#include <string>

namespace korvane {

// The clock GeneratePluginId seeds from: the current system time's minute, second and millisecond (UTC).
struct PluginIdClock {
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    static PluginIdClock Now();
};

// Four character codes drawn from the C library's generator seeded with minute * 100000 + second * 1000 +
// milliseconds: each code is r * (1/32767 in single precision) * 93 + 32 in double precision, truncated (so 32 to
// 124), drawn again while it is ' ', '!', '"', '%', '&', '<' or '>'.
std::string GeneratePluginId(const PluginIdClock& clock);

class CExportDlg : public CDialog {
public:
    static constexpr int kName = 1000;
    static constexpr int kVendor = 1001;
    static constexpr int kVersion = 1002;
    static constexpr int kSse = 1005;
    static constexpr int kFolder = 1037;
    static constexpr int kBrowse = 1038;
    static constexpr int kProgress = 1048;
    static constexpr const char* kFolderTitle = "Please select a folder and press 'OK'.";

    std::string m_name;
    std::string m_folder;
    std::string m_vendor;
    std::string m_version;
    bool m_sse = true;
    // Set when the dialog was accepted.
    bool m_done = false;
    // Set by a caller that gives the export a folder of its own: OK leaves the folder setting as it is.
    bool m_keepFolder = false;

protected:
    CExportDlg(int templateId, const std::string& folder);

    // The controls take the members (false) or the members the controls (true).
    virtual void UpdateData(bool fromControls);
    // The proposals for empty fields.
    virtual void FillDefaults() = 0;
    // The settings take the dialog's values.
    virtual void StoreSettings() = 0;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The folder field goes back to the last folder that exists when its text names none.
    void CheckFolder();
    void ChooseFolder();
};

class CVSTDlg : public CExportDlg {
public:
    static constexpr int kTemplate = 109;
    static constexpr int kId = 1047;
    static constexpr int kEffect = 1049;
    static constexpr int kInstrument = 1050;
    static constexpr int kNewId = 1039;
    static constexpr const char* kDefaultName = "KorvaneVST";

    CVSTDlg();

    // Button 1039: a new id from the current time.
    void GeneratePluginId();

    std::string m_id;
    // 0 effect, 1 instrument.
    int m_type = 0;

protected:
    void UpdateData(bool fromControls) override;
    void FillDefaults() override;
    void StoreSettings() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CEXEDlg : public CExportDlg {
public:
    static constexpr int kTemplate = 131;
    static constexpr int kLaunch = 1080;
    static constexpr const char* kDefaultName = "Korvane Application";

    CEXEDlg();

    bool m_launch = true;

protected:
    void UpdateData(bool fromControls) override;
    void FillDefaults() override;
    void StoreSettings() override;
};

} // namespace korvane
