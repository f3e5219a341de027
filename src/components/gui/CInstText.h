#pragma once
// Text: draws the string of input 3 into the area of input 1 with a solid brush of the colour of input 2, the
// font of input 4 and the string format of input 5. Without a font: "Arial Black" one grid unit high; without a
// format: centred both ways. Font and format are pulled under fresh wave ids. Missing area or colour: no text.
#include "components/gui/CGuiDrawBase.h"

namespace korvane {

class CInstText : public CGuiDrawBase {
public:
    CInstText(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

} // namespace korvane
