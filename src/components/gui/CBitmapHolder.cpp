/*
 * Lends out the held picture and lets a View chain paint into it; ownership stays here, so a lent
 * pointer is good only until m_pBitmap is replaced.
 */
#include "components/gui/CBitmapHolder.h"

#include "model/connectors/OutputConnector.h"
#include "platform/graphics/Graphics.h"

namespace korvane {

graphics::Bitmap* CBitmapHolder::R2L_GetBitmap(int, int)
{
    return m_pBitmap.get();
}

void CBitmapHolder::PaintThroughView(int output, float step)
{
    // Without a picture the chain is not called.
    if (!m_pBitmap)
        return;
    graphics::Graphics graphics(*m_pBitmap);
    graphics.SetSmoothingMode(graphics::SmoothingModeHighQuality);
    graphics.SetTextRenderingHint(graphics::TextRenderingHintAntiAlias);
    m_outputs[output]->L2R_Draw(NewUniqueId(), &graphics, 0.0f, 0.0f, step, nullptr, nullptr);
}

} // namespace korvane
