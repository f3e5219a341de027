/*
 * Draws one string per call, pulling its parameters from the inputs each time and keeping none of
 * them between calls. Area and colour are required, while font and format fall back to objects
 * that live only for the call.
 */
#include "components/gui/CInstText.h"

#include "model/connectors/InputConnector.h"
#include "platform/graphics/Graphics.h"

namespace korvane {

namespace {

const ComponentNames kText{"Text", "Draws text on a View. Colour, typeface and other display properties can all be "
                                   "specified"};

} // namespace

CInstText::CInstText(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiDrawBase(synth, parent, type, x, y, kText)
{
}

void CInstText::DrawShape(const DrawCall& call)
{
    graphics::RectF pixels;
    graphics::ARGB colour;
    // The tests run left to right, so without an area the colour is not pulled, and the remaining
    // inputs are pulled only when both are there.
    if (!PullPixelArea(1, call, pixels) || !PullColour(2, call.wave, colour))
        return;
    const graphics::SolidBrush brush(colour);
    const std::string text = m_inputs[3]->R2L_GetString(call.wave);
    const graphics::Font* font = m_inputs[4]->R2L_GetFont(NewUniqueId(), call.scale);
    const graphics::StringFormat* format = m_inputs[5]->R2L_GetStringFormat(NewUniqueId());
    // Owns the fallback font until DrawString has returned; font merely points at it, so this must
    // stay outside the block below.
    std::unique_ptr<graphics::Font> defaultFont;
    if (!font) {
        defaultFont = std::make_unique<graphics::Font>("Arial Black", call.scale, graphics::FontStyleRegular,
                                                       graphics::UnitPixel);
        font = defaultFont.get();
    }
    std::unique_ptr<graphics::StringFormat> defaultFormat;
    if (!format) {
        defaultFormat = std::make_unique<graphics::StringFormat>();
        defaultFormat->SetAlignment(graphics::StringAlignmentCenter);
        defaultFormat->SetLineAlignment(graphics::StringAlignmentCenter);
        format = defaultFormat.get();
    }
    call.graphics->DrawString(text, font, pixels, format, &brush);
}

} // namespace korvane
