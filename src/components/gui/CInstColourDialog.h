#pragma once
// CInstColourDialog: "Colour Dialog" opens the platform's colour dialog when triggered at input 0 on a running
// panel. OK keeps the choice and fires output 1, Cancel fires output 2; output 0 is never fired: it answers the
// choice with the alpha pulled from input 1 when asked. A trigger at input 2 takes the colour there as the start of
// the next dialog only.
#include "components/data/CInstNamed.h"

#include <cstdint>

namespace korvane {

class CInstColourDialog : public CInstNamed {
public:
    CInstColourDialog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    // Alpha (input 1, pulled under a new wave; 0 without a link) over the chosen colour.
    Colour R2L_GetColor(int wave, int connector) override;
    // The first text is a COLORREF (StateValueText), which becomes the chosen colour.
    void ApplyUndoValue(const CStringArray& values) override;
    // Red, green and blue bytes of the chosen colour; no format version is consulted.
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
    bool TriggerOnLink(int) override { return false; }

    // The chosen colour as COLORREF.
    std::uint32_t m_chosen = 0;
    // The colour output 0 answered last, or the one input 2 set; the next dialog starts from it.
    Colour m_outputColour = 0xFF000000;

private:
    // Shows the dialog (on the window thread: a trigger from another thread hands it there), keeps and records the
    // choice and fires OK or Cancel.
    void Choose(int wave);
};

} // namespace korvane
