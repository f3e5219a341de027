#pragma once
// SchematicBackBuffer: an off-screen picture of the schematic window's client area (premultiplied ARGB) with the
// graphics that draws into it. The picture is made lazily: a size change only forgets it, and the first blit that
// finds none makes a new one and answers false, so that the caller renders into it and blits again.
#include "platform/graphics/Graphics.h"
#include "platform/window/WindowTypes.h"

#include <memory>

namespace korvane {

class SchematicBackBuffer {
public:
    SchematicBackBuffer() = default;
    SchematicBackBuffer(const SchematicBackBuffer&) = delete;
    SchematicBackBuffer& operator=(const SchematicBackBuffer&) = delete;

    // Stores the size and forgets the picture unless the size stays the same.
    void Resize(int width, int height);
    // Forgets the graphics, the picture and its cached copy.
    void Release();
    // A new picture of the stored size and a graphics on it. A zero size makes no usable picture: every blit of
    // it fails and the buffer stays empty.
    void Create();
    // Create when the stored size is not zero.
    void Recreate();
    // Draws the cached copy of the picture at (0, 0), making the copy first. False when there was no picture or
    // the blit failed (the failure is left in the target and the buffer released): the buffer then makes a new
    // picture, which the caller renders before it tries again.
    bool DrawTo(graphics::Graphics& target);
    // Without a picture: makes one and answers false. With a rectangle (client pixels): the part of it inside the
    // picture, when not empty, is copied and drawn there. Without a rectangle: the whole picture at (0, 0).
    bool DrawRectTo(graphics::Graphics& target, const RECT* rect);

    // The graphics to render into, null without a picture. The cached copy goes: what is drawn now makes it old.
    graphics::Graphics* GetGraphics();
    graphics::Bitmap* GetBitmap() const { return m_bitmap.get(); }
    bool HasCachedBitmap() const { return m_cached != nullptr; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    std::unique_ptr<graphics::Bitmap> m_bitmap;
    std::unique_ptr<graphics::CachedBitmap> m_cached;
    std::unique_ptr<graphics::Graphics> m_graphics;
    int m_width = 0;
    int m_height = 0;
};

} // namespace korvane
