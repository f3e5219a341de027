#pragma once
// CInstTooltipHelp: "Tooltip Help" holds the help text of the module that contains it; the module shows it as its
// tooltip (CInstModule::GetTooltipText), the first line as the title.
#include "components/data/CInstNamed.h"

#include <string>

namespace korvane {

class CInstTooltipHelp : public CInstNamed {
public:
    CInstTooltipHelp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // The text of input 0 under a new wave (the texts of several links joined in link order; empty unlinked).
    std::string GetHelpText();
};

} // namespace korvane
