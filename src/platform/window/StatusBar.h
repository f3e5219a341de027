#pragma once
// CStatusBar: a status bar of panes laid out from left to right. The window text is the text of pane 0; the other
// panes keep their own texts. Each pane has a width in pixels; the first pane takes what the others leave.
#include "platform/window/CWnd.h"

#include <string>
#include <vector>

namespace korvane {

class CStatusBar : public CWnd {
public:
    // The height a frame gives the bar, pixels.
    static constexpr int kHeight = 20;

    // The panes after the first, by width in pixels.
    explicit CStatusBar(std::vector<int> paneWidths = {80, 80, 120});

    const char* GetRuntimeClassName() const override { return "CStatusBar"; }

    int GetPaneCount() const { return static_cast<int>(m_texts.size()); }
    // Sets the text of the pane (pane 0 sets the window text); with update the pane is painted at once. False for
    // a pane the bar does not have.
    bool SetPaneText(int pane, const std::string& text, bool update = true);
    // Empty for a pane the bar does not have.
    std::string GetPaneText(int pane) const;
    void SetWindowText(const std::string& text) override;
    // The pane's rectangle in client pixels; empty for a pane the bar does not have.
    RECT GetPaneRect(int pane) const;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }

private:
    std::vector<int> m_widths;
    std::vector<std::string> m_texts;
};

} // namespace korvane
