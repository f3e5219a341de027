#pragma once
// CInstMonoOut: sends the mono signal at its input to one host output channel (type id 332). It has no program:
// the compile driver reaches the code that feeds it through the engine's output list, and the run loop writes lane 0
// of the cell that feeds it into the host channel of its list position.
#include "model/CInstCustom.h"

namespace korvane {

class CInstMonoOut : public CInstCustom {
public:
    // Appends itself to the engine's output list.
    CInstMonoOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstMonoOut() override;
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Out of the schematic (an undoable delete) the output leaves the list, so the outputs after it move down one
    // place; restored, it joins the list again at the end.
    void DetachLinks() override;
    void AttachLinks() override;

    // A stream relink wave arrived: the engine re-emits the plug-in code for that wave.
    void L2R_ReLinkStream(int wave, int connector) override;
    // Asks the sources of its input for Mono, the kind of its own input, with a new wave each time.
    void L2R_ReLink(int wave, int connector) override;
    // An output always runs.
    bool L2R_AmIRunning(int wave, int connector) override;

private:
    CSynth* m_pSynth;
};

} // namespace korvane
