#pragma once
// Set Pixel and Get Pixel write and read one pixel of the picture at input 0, at the integer coordinates of inputs
// 1 and 2. The picture is the source's graphics bitmap, else the picture of its bitmap object.
#include "components/data/CInstNamed.h"

namespace korvane {

namespace graphics {
class Bitmap;
}
class InputConnector;

// The picture a Bitmap input hands over: the graphics bitmap first, else the bitmap object's; null without one.
graphics::Bitmap* PullPicture(InputConnector& input, int wave);

// "Set Pixel": a trigger at input 4 sets the pixel to input 3's colour when it lies inside the picture and a colour
// is linked. Nothing fires, nothing is repainted.
class CInstSetPixel : public CInstNamed {
public:
    CInstSetPixel(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
};

// "Get Pixel": a trigger at input 3 reads the pixel (opaque black outside the picture) and fires output 0 with the
// same wave; without a picture nothing happens.
class CInstGetPixel : public CInstNamed {
public:
    CInstGetPixel(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    Colour R2L_GetColor(int wave, int connector) override;

    Colour m_colour = 0xFF000000;
};

} // namespace korvane
