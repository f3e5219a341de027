#pragma once
// DeviceContext: the small text-drawing context the code editors' views paint through, taken from a Graphics (with
// its world transform and clip) so that their text lands on the same surface as everything else: a font made from
// a logical font description, text and background colours, opaque text runs, solid fills and a clip rectangle.
// Colours are COLORREF values (red in the low byte); coordinates are whole pixels of the Graphics' world space.
#include "platform/graphics/Graphics.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvane::graphics {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>(red & 0xFF) | static_cast<COLORREF>(green & 0xFF) << 8 |
           static_cast<COLORREF>(blue & 0xFF) << 16;
}

// The opaque ARGB colour of a COLORREF.
constexpr ARGB ArgbOf(COLORREF colour)
{
    return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// The COLORREF of an ARGB colour, its alpha dropped.
constexpr COLORREF ColorRefOf(ARGB colour)
{
    return (colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16;
}

// A logical font: the cell height in pixels (a negative height is the character height), weight (400 normal, 700
// bold), italic, face name.
struct LOGFONT {
    int lfHeight = 0;
    int lfWeight = 0;
    bool lfItalic = false;
    std::string lfFaceName;
};

class DeviceContext {
public:
    explicit DeviceContext(Graphics& graphics) : m_graphics(graphics) {}

    Graphics& GetGraphics() { return m_graphics; }
    // Makes the font of the description current; false when its face cannot be had (the current font stays).
    bool SelectFont(const LOGFONT& font);
    // The width and height the text takes in the current font (the height is the font's line height).
    SIZE GetTextExtent(const std::string& text) const;
    void SetTextColor(COLORREF colour) { m_textColour = colour; }
    void SetBkColor(COLORREF colour) { m_backColour = colour; }
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF GetBkColor() const { return m_backColour; }
    // Fills the rectangle with the background colour and draws the text with its top left corner at (x, y),
    // clipped to the rectangle.
    void ExtTextOutOpaque(int x, int y, const RECT& rect, const std::string& text);
    void FillSolidRect(const RECT& rect, COLORREF colour);
    // Limits drawing to the rectangle, and lifts the limit again.
    void SelectClipRect(const RECT& rect);
    void ResetClip();

private:
    Graphics& m_graphics;
    std::shared_ptr<Font> m_font;
    COLORREF m_textColour = 0;
    COLORREF m_backColour = 0xFFFFFF;
    int m_cellHeight = 0;
};

} // namespace korvane::graphics
