/*
 * Turns a trigger into one pixel write or read on a picture pulled from an input. Both trigger
 * handlers check the connector and the pin counts, then call PullPixel, which fetches the picture
 * before the coordinates and tests the bounds. The write goes straight into the pulled bitmap; the
 * read is kept in m_colour, which R2L_GetColor hands out without touching the picture again.
 */
#include "components/gui/PixelComponents.h"

#include "components/data/DataPins.h"
#include "drawing/CKVBitmap.h"
#include "platform/graphics/Bitmap.h"

namespace korvane {

namespace {

const ComponentNames kSetNames{"Set Pixel", "Sets the colour of the pixel at coordinates x,y to the specified colour"};
const ComponentNames kGetNames{"Get Pixel", "Get colour of pixel at coordinates x,y"};

enum Input { kPicture, kX, kY, kSetColour, kSet };
constexpr int kGet = 3;

// The picture at input 0 and the point of inputs 1 and 2 when the point lies inside it. The picture is null
// without one; the answer is false without one or outside it.
bool PullPixel(CInstCustom& component, int wave, graphics::Bitmap*& picture, int& x, int& y)
{
    picture = PullPicture(*component.m_inputs[kPicture], wave);
    if (!picture)
        return false;
    // The coordinates are pulled only once a picture is there; without one, x and y keep the
    // caller's values.
    x = component.m_inputs[kX]->R2L_GetInt(wave);
    y = component.m_inputs[kY]->R2L_GetInt(wave);
    // In a picture 10 pixels wide, x may be 0 to 9; 10 is already outside.
    return x >= 0 && x < picture->GetWidth() && y >= 0 && y < picture->GetHeight();
}

} // namespace

graphics::Bitmap* PullPicture(InputConnector& input, int wave)
{
    if (graphics::Bitmap* bitmap = input.R2L_GetBitmap(wave))
        return bitmap;
    CKVBitmap* object = input.R2L_GetKVBitmap(wave);
    return object ? object->m_pBitmap.get() : nullptr;
}

// ---- Set Pixel ----

CInstSetPixel::CInstSetPixel(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSetNames)
{
}

void CInstSetPixel::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != kSet || GetInputCount() <= kSet)
        return;
    graphics::Bitmap* picture = nullptr;
    int x = 0;
    int y = 0;
    if (!PullPixel(*this, wave, picture, x, y) || m_inputs[kSetColour]->GetLinkCount() == 0)
        return;
    picture->SetPixel(x, y, m_inputs[kSetColour]->R2L_GetColor(wave));
}

// ---- Get Pixel ----

CInstGetPixel::CInstGetPixel(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kGetNames)
{
}

void CInstGetPixel::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != kGet || GetInputCount() <= kGet || GetOutputCount() < 1)
        return;
    graphics::Bitmap* picture = nullptr;
    int x = 0;
    int y = 0;
    const bool inside = PullPixel(*this, wave, picture, x, y);
    // Leaves the colour of the previous read in place and fires nothing, whereas a point outside
    // the picture stores black and does fire.
    if (!picture)
        return;
    graphics::ARGB colour = 0xFF000000;
    if (!inside || picture->GetPixel(x, y, &colour) != graphics::Status::Ok)
        colour = 0xFF000000;
    // Must be stored before firing, so that a receiver pulling the colour during Fire gets the new
    // one.
    m_colour = colour;
    datapins::Fire(*this, 0, wave);
}

Colour CInstGetPixel::R2L_GetColor(int, int)
{
    return m_colour;
}

} // namespace korvane
