#pragma once
// The drawing elements that paint a Bitmap value into a View chain: Bitmap Draw with an alpha factor (106), Bitmap
// Draw through a colour matrix (372) and Bitmap Area, which paints a source area of the picture (172). Without an
// area the two Bitmap Draws paint the picture at the top-left corner of the graphics, at its pixel size when the
// scale is the "Default Zoom". Each passes the draw call on whatever it drew. Nothing is stored.
#include "components/gui/BitmapComponents.h"
#include "components/gui/CGuiDrawBase.h"

namespace korvane {

// Area (1), picture (2), alpha (3, 255 when unlinked): the alpha is multiplied by alpha / 255 through a colour
// matrix; alpha 255 at the default zoom with no area copies the picture unscaled.
class CInstBitmapDraw : public CGuiDrawBase {
public:
    CInstBitmapDraw(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

// Area (1), picture (2), colour matrix (3; without one the picture is drawn as it is).
class CInstBitmapDrawMatrix : public CGuiDrawBase {
public:
    CInstBitmapDrawMatrix(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

// Picture (1), source area in pixels of the picture (2), destination area (3), colour matrix (4). Nothing is drawn
// without both areas.
class CInstBitmapArea : public CGuiDrawBase {
public:
    CInstBitmapArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

} // namespace korvane
