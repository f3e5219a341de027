#pragma once
// CKVToolTipCtrl: the schematic window's own hint window, a borderless popup owned by it. A hint shows once the
// mouse has rested over the tool rectangle for the delay (100 ms in fast mode), one or more lines of "Tahoma" with
// the first line bold when there are several; it goes after the display time, at the next mouse move or at any
// button press. Three hints shown in a row, each within delay + 1000 ms of the last one going, switch to fast mode;
// a pause of that length switches back.
#include "platform/graphics/GraphicsTypes.h"
#include "platform/window/CWnd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CKVToolTipCtrl : public CWnd {
public:
    // Timer ids: the show delay, the display time, and the re-arm timer.
    static constexpr std::uintptr_t kShowTimer = 1;
    static constexpr std::uintptr_t kHideTimer = 2;
    static constexpr std::uintptr_t kRearmTimer = 3;
    static constexpr std::uint32_t kFastDelayMs = 100;
    static constexpr graphics::ARGB kBackground = 0xF0FDFDD5;
    static constexpr graphics::ARGB kFrame = 0xE6202020;
    static constexpr graphics::ARGB kTextColour = 0xFF202020;
    static constexpr float kFontSize = 10.5f;

    CKVToolTipCtrl();
    ~CKVToolTipCtrl() override = default;

    const char* GetRuntimeClassName() const override { return "CKVToolTipCtrl"; }

    // Creates the hidden popup for the owner; false for a null owner or when creation fails.
    bool Create(CWnd* owner);
    // Switching off stops a waiting or shown hint; switching on shows nothing by itself.
    void Activate(bool on);
    // Mouse moves may start the show delay or take a shown hint away; button presses take it away.
    void RelayEvent(const MSG* message);
    // Rebuilds the lines from the text: split at "\n", an empty text has none and a final "\n" adds none.
    void SplitLines();
    // The window size the lines need, (0, 0, width, height); empty while the window does not exist.
    RECT CalcSize();
    // Takes the hint away and restarts the re-arm timer.
    void Hide();

    std::uint8_t m_active = 0;
    int m_timerId = 0;
    int m_rearmTimerId = 0;
    int m_delay = 1000;
    int m_displayTime = 3000;
    RECT m_toolRect;
    std::string m_text;
    POINT m_lastPos;
    CWnd* m_owner = nullptr;
    std::vector<std::string> m_lines;
    int m_lineWidth = 200;
    std::string m_className;
    std::uint8_t m_fast = 0;
    std::int16_t m_showCount = 0;

protected:
    void OnPaint() override;
    void OnTimer(std::uintptr_t id) override;
    void OnDestroy() override;

private:
    void OnRelayedMouseMove();
    // The font style of a line: bold for the first of several.
    int LineStyle(std::size_t line) const;
    void KillShowHideTimer();
};

} // namespace korvane
