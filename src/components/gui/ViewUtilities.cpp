/*
 * Alters the drawing state, or the value that components below can pull, around the draw sent to
 * output 0. Clip and Smooth follow the same order of save, set, draw and restore, so their effect
 * ends with the chain below them. Loop changes no drawing state; it repeats the draw and relies on
 * the components below pulling its current value anew in each pass.
 */
#include "components/gui/ViewUtilities.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Region.h"

namespace korvane {

using graphics::RectF;

// ---- Clip ----

graphics::CombineMode CInstClip::CombineModeOf(int mode)
{
    // Mapped by name, so that a Clip mode number is never taken for the enum's own value.
    switch (mode) {
    case 1:
        return graphics::CombineModeUnion;
    case 2:
        return graphics::CombineModeComplement;
    case 3:
        return graphics::CombineModeExclude;
    default:
        return mode >= 4 ? graphics::CombineModeXor : graphics::CombineModeIntersect;
    }
}

void CInstClip::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int,
                         void* drawContext, RectF* area)
{
    const RectF* clipArea = m_inputs[1]->R2L_GetArea(wave);
    const int mode = m_inputs[2]->R2L_GetInt(wave);
    if (!clipArea) {
        m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
        return;
    }
    // Grid squares to pixels; the view origin shifts the position but not the size. At scale 8
    // with origin (4, 4), {2, 3, 10, 5} becomes {12, 20, 80, 40}.
    const RectF pixels{clipArea->X * scale - originX, clipArea->Y * scale - originY, clipArea->Width * scale,
                       clipArea->Height * scale};
    // A combined clip cannot be worked back to the one before it, so the old region is kept whole.
    const graphics::Region saved = graphics->GetClip();
    graphics->SetClip(pixels, CombineModeOf(mode));
    m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
    graphics->SetClip(saved);
}

// ---- Smooth ----

void CInstSmooth::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int,
                           void* drawContext, RectF* area)
{
    // The previous settings may come from another Smooth further up, so they are read here and not
    // assumed to be defaults.
    const int smoothing = graphics->GetSmoothingMode();
    const int hint = graphics->GetTextRenderingHint();
    if (m_inputs[1]->R2L_GetBoolean(wave)) {
        graphics->SetSmoothingMode(graphics::SmoothingModeAntiAlias);
        graphics->SetTextRenderingHint(graphics::TextRenderingHintAntiAlias);
    } else {
        graphics->SetSmoothingMode(graphics::SmoothingModeNone);
        graphics->SetTextRenderingHint(graphics::TextRenderingHintSystemDefault);
    }
    m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
    graphics->SetSmoothingMode(smoothing);
    graphics->SetTextRenderingHint(hint);
}

// ---- Loop ----

std::string CInstDrawLoop::GetDescription()
{
    return "Runs a loop between two float values causing a draw at the View output at each stage.\nUse this to draw "
           "several similar items in one go. For example, you can draw a list of strings using the current loop "
           "value as an input to change position";
}

void CInstDrawLoop::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int,
                             void*, RectF* area)
{
    const float start = m_inputs[1]->R2L_GetFloat(NewUniqueId());
    const float step = m_inputs[2]->R2L_GetFloat(NewUniqueId());
    const float end = m_inputs[3]->R2L_GetFloat(NewUniqueId());
    // Written as a negation so that a NaN in start or end also draws nothing.
    if (!(start < end))
        return;
    float value = start;
    int passes = 0;
    do {
        // Set before the trigger, because a receiver may pull the value at once and must find that
        // of this pass.
        m_current = value;
        // The draw id stays the same in all passes, so this new id is what tells receivers that
        // the value has changed.
        m_outputs[1]->L2R_TriggerId(NewUniqueId());
        m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, nullptr, area);
        ++passes;
        // From 0 to 1 by 0.25 the passes draw 0, 0.25, 0.5 and 0.75. A step of 0 or less never
        // reaches the end, and only the pass limit stops it.
        value += step;
    } while (passes < kMaxPasses && value < end);
}

} // namespace korvane
