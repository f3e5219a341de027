#pragma once
// MemoryDC: painting collected off screen and copied to the target in one step. The owner paints with the target's
// own coordinates into GetGraphics(); the destructor draws the picture of the rectangle onto the target.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"

#include <memory>

namespace korvane {

class MemoryDC {
public:
    // The rectangle (target coordinates), or the target's clip bounds when none is given; the picture starts
    // filled with the background colour.
    MemoryDC(graphics::Graphics& target, const graphics::RectF* rect = nullptr, graphics::ARGB background = 0xFFFFFFFF);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    graphics::Graphics& GetGraphics() { return *m_graphics; }

private:
    graphics::Graphics& m_target;
    graphics::RectF m_rect;
    std::unique_ptr<graphics::Bitmap> m_bitmap;
    std::unique_ptr<graphics::Graphics> m_graphics;
};

} // namespace korvane
