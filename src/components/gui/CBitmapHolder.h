#pragma once
// CBitmapHolder: the base of the components that hold a picture of their own, made at a trigger, and lend it to
// consumers on their Bitmap output until the next trigger replaces it.
#include "components/data/CInstNamed.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

namespace korvane {

class CBitmapHolder : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    graphics::Bitmap* R2L_GetBitmap(int wave, int connector) override;

    // Null, or the held picture.
    std::unique_ptr<graphics::Bitmap> m_pBitmap;

protected:
    // Lets the View chain of the output paint into the held picture: a graphics on it with high-quality smoothing
    // and anti-aliased text, one grid unit being step pixels, origin (0, 0).
    void PaintThroughView(int output, float step);
};

} // namespace korvane
