#pragma once
// SchematicToolTip: the schematic window's holder of its one hint window. It makes the hint window lazily and hands
// it the text, the tool rectangle and the timings of each hint.
#include "editor/CKVToolTipCtrl.h"

#include <string>

namespace korvane {

class SchematicToolTip {
public:
    explicit SchematicToolTip(CWnd* ownerWnd) : m_ownerWnd(ownerWnd) {}

    // Makes the hint window for the owner (on the owner's WM_CREATE).
    void CreateFor();
    // Passes a message of the owner's to the hint window, which is made first when needed (inactive).
    void Relay(const MSG* message);
    // The hint for the rectangle (owner client pixels): it shows once the mouse rests inside it.
    void ShowTip(const std::string& text, const RECT& rect);
    // With false the hint goes at once and no further one shows until the next ShowTip.
    void Hide(bool on);
    // Destroys the hint window (on the owner's WM_DESTROY).
    void DestroyTip();

    CKVToolTipCtrl& GetToolTip() { return m_toolTip; }

    int m_delay = 1000;
    int m_displayTime = 3000;

private:
    // Makes the hint window when it does not exist yet, inactive.
    void EnsureCreated();

    CKVToolTipCtrl m_toolTip;
    CWnd* m_ownerWnd;
};

} // namespace korvane
