#pragma once
// The gradient fills. Radial Gradient fills the area with a path gradient from the centre colour (input 3) to the
// boundary colour (input 4) over the area grown by one pixel, as an ellipse unless the shape text (input 2)
// holds "rect"; optional centre point (inputs 5, 6, grid units) and focus scales (inputs 7, 8). Linear Gradient
// fills it from colour 1 (input 3) to colour 2 (input 4) at an angle (input 5, degrees clockwise, not scaled by
// the area's aspect, tiled), as a rectangle unless the shape text holds "ell". Missing area or colours: no fill.
#include "components/gui/CGuiDrawBase.h"

namespace korvane {

class CInstRadialGradient : public CGuiDrawBase {
public:
    CInstRadialGradient(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

class CInstLinearGradient : public CGuiDrawBase {
public:
    CInstLinearGradient(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

} // namespace korvane
