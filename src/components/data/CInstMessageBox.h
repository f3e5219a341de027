#pragma once
// CInstMessageBox: a push at "open" shows the message at input 1 with the title at input 2 ("Korvane" when that is
// empty and unlinked), the icon numbered at input 3 and the buttons numbered at input 4, waits for the answer and
// passes the push on; the output reads true for OK and Yes. Before the first box the answer reads as OK.
#include "components/data/CInstNamed.h"

namespace korvane {

class CInstMessageBox : public CInstNamed {
public:
    CInstMessageBox(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    bool TriggerOnLink(int index) override;

    int GetAnswer() const { return m_answer; }

private:
    int m_answer = 1;
};

} // namespace korvane
