#pragma once
// CStatusBar: the strip along the bottom of a frame window, divided into panes that each show one line of text.
// Pane 0 is the window text (SetWindowText and GetWindowText speak of it) and takes the width the other panes
// leave; the others have fixed widths, laid out from the right edge in their order.
#include "platform/window/CWnd.h"

#include <string>
#include <vector>

namespace korvane {

class CStatusBar : public CWnd {
public:
    // The height a frame gives the bar, pixels.
    static constexpr int kHeight = 20;

    const char* GetRuntimeClassName() const override { return "CStatusBar"; }

    // Makes one pane per width: the first width is ignored (pane 0 stretches), the others are pixels. Texts of
    // panes that stay are kept.
    void SetPanes(const std::vector<int>& widths);
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    // False for an index outside the panes. With update, the pane is painted at once.
    bool SetPaneText(int index, const std::string& text, bool update = true);
    // Empty for an index outside the panes.
    std::string GetPaneText(int index) const;
    // The pane's rectangle in client pixels; empty outside the panes.
    RECT GetPaneRect(int index) const;

    // The text of pane 0.
    void SetWindowText(const std::string& text) override;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }

private:
    struct Pane {
        int width = 0;
        std::string text;
    };
    std::vector<Pane> m_panes{Pane{}};
};

} // namespace korvane
