#pragma once
// Text through Pango: the layout of one string in a layout rectangle as Graphics draws and measures it.
// Not part of the layer's public interface.
#include "platform/graphics/Font.h"
#include "platform/graphics/StringFormat.h"

#include <cairo.h>
#include <pango/pango.h>

#include <string>

namespace korvane::graphics {

// Fontconfig with the layer's extra font files; Pango's font map over it. Both made once.
void EnsureFontConfig();
PangoFontMap* SharedFontMap();
// The distance between baselines of the font, in world units; 0 for a font that is not available.
float FontLineHeight(const Font& font);
// The text as UTF-8: valid UTF-8 stays as it is, anything else is read as Windows-1252.
std::string ToDisplayText(const std::string& text);

class TextLayout {
public:
    // format may be null (the default format). The font must be available.
    TextLayout(const std::string& text, const Font& font, const RectF& layout, const StringFormat* format,
               bool antialias);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The box the text takes, margins included, in world units.
    RectF GetBoundingBox() const { return m_box; }
    int GetLineCount() const;
    int GetCodepointCount() const { return m_codepoints; }
    // Draws with the context's current source and transform, clipped to the layout rectangle unless the format
    // says otherwise or the rectangle has no area.
    void Draw(cairo_t* cr) const;

private:
    PangoContext* m_context = nullptr;
    PangoLayout* m_layout = nullptr;
    RectF m_layoutRect;
    bool m_vertical = false;
    bool m_clip = false;
    double m_originX = 0, m_originY = 0; // where Pango's layout origin goes, before the vertical turn
    RectF m_box;
    int m_codepoints = 0;
};

} // namespace korvane::graphics
