#pragma once
// CInstShowCursor: "Show Cursor" hides and shows the mouse pointer on a trigger at its Show input, and with Hold puts
// the pointer back where it was hidden. One process-wide flag says whether the pointer is shown as far as these
// components know, so that each hide is matched by one show whichever component issues them.
#include "components/data/CInstNamed.h"

#include <cstdint>

namespace korvane {

class CInstShowCursor : public CInstNamed {
public:
    // Sets the process-wide flag to shown.
    CInstShowCursor(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstShowCursor() override;
    // A component whose hide is still in effect shows the pointer again.
    void LeaveEngine() override;

    // Input 0 only: an unlinked Show restores a hidden pointer and leaves a shown one alone; a linked one shows
    // (true) or hides (false) unless the pointer already is so.
    void L2R_TriggerId(int wave, int connector) override;

    static bool IsCursorShown();

    // The screen position saved by a hide with Hold.
    std::int32_t m_savedX = 0;
    std::int32_t m_savedY = 0;
    std::uint8_t m_hold = 0;

private:
    void Show();
    void Hide();
};

} // namespace korvane
