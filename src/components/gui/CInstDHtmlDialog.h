#pragma once
// CInstDHtmlDialog: "DHtml Dialog" shows the HTML text of its String input in a modeless window when triggered at
// input 1; a second trigger writes the new page into the same window. CKVDHtmlDialog is that window: an HTML window
// of the dialog service (the htmlview helper on X), made when it is first shown, so that a schematic that never
// shows it starts no helper.
#include "components/data/CInstNamed.h"
#include "platform/window/HtmlWindow.h"

#include <memory>
#include <string>

namespace korvane {

class CKVDHtmlDialog {
public:
    // Makes the window when there is none yet; false when it cannot be made.
    bool Create();
    bool IsCreated() const { return m_window != nullptr; }
    void ShowWindow();
    // Replaces the whole page by the text. Without a window, or when the window is gone, the message
    // "CKVDHtmlDialog::SetText> pDoc==NULL"; a gone window is made anew at the next Create.
    void SetText(const std::string& text);
    HtmlWindow* GetWindow() const { return m_window.get(); }

private:
    std::unique_ptr<HtmlWindow> m_window;
};

class CInstDHtmlDialog : public CInstNamed {
public:
    CInstDHtmlDialog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Input 1: shows the window with the text of input 0.
    void L2R_TriggerId(int wave, int connector) override;

    CKVDHtmlDialog m_dialog;
};

} // namespace korvane
