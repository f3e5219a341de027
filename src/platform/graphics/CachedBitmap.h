#pragma once
// A picture prepared for one graphics target: its pixels are copied once into a surface of the target's own kind,
// so that drawing it again and again is a plain copy. It keeps no link to the bitmap it was made from.
#include "platform/graphics/GraphicsTypes.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace korvane::graphics {

class Bitmap;
class Graphics;

class CachedBitmap : public StatusHolder {
public:
    // An invalid bitmap or a null one makes an invalid cached bitmap (InvalidParameter).
    CachedBitmap(const Bitmap* bitmap, const Graphics* target);
    ~CachedBitmap();
    CachedBitmap(const CachedBitmap&) = delete;
    CachedBitmap& operator=(const CachedBitmap&) = delete;

    bool IsValid() const { return m_surface != nullptr; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    cairo_surface_t* GetSurface() const { return m_surface; }
    std::string Describe() const;

private:
    cairo_surface_t* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace korvane::graphics
