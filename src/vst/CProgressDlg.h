#pragma once
// CProgressDlg: the modeless progress window of an export (template 181): a text (1006), a bar (1048) that the
// engine's progress counter drives, and Cancel, which marks that counter cancelled before the window closes.
#include "platform/window/CDialog.h"

#include <string>

namespace korvane {

class CSynth;

class CProgressDlg : public CDialog {
public:
    static constexpr int kTemplate = 181;
    static constexpr int kText = 1006;
    static constexpr int kBar = 1048;

    explicit CProgressDlg(CSynth* synth);

    // Makes the window without a parent, shows the text and attaches the engine's counter to the bar.
    bool Show(const std::string& text);
    // Closes the window, if it is still there.
    void Close();

    std::string m_text;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    CSynth* m_pSynth;
};

} // namespace korvane
