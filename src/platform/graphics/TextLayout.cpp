/*
 * Turns a string, a font and a layout rectangle into a Pango layout, a measured box and a drawing
 * origin. The constructor does the measuring: it cleans the text, lays it out in a frame whose x
 * axis runs along the lines, and places the block by the two alignments. Draw later replays that
 * origin on a cairo context and makes the quarter turn for vertical text, so its transform and the
 * box mapping in the constructor must agree. FontLineHeight shares the same context and font
 * setup, which keeps its spacing in line with the layout's.
 */
#include "platform/graphics/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <numbers>

namespace korvane::graphics {

namespace {

// Windows-1252 characters 0x80 to 0x9F; the five undefined ones keep their C1 control code points.
const gunichar kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Hinting and metric rounding are off and glyph positions stay fractional, so that advances are
// not snapped to whole pixels. The caller owns the returned context and releases it with
// g_object_unref.
PangoContext* CreateContext(bool antialias)
{
    PangoContext* context = pango_font_map_create_context(SharedFontMap());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

PangoFontDescription* CreateDescription(const Font& font)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.GetFamily().GetInstalledName().c_str());
    // An absolute size is in Pango units and does not depend on a resolution: 12 pixels become 12
    // * 1024 = 12288.
    pango_font_description_set_absolute_size(description, font.GetPixelSize() * PANGO_SCALE);
    // The style bits of the font and those its family adds are merged, so bold or italic from
    // either one is enough.
    int style = font.GetStyle() | font.GetFamily().GetAddedStyle();
    pango_font_description_set_weight(description, (style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, (style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

double ToUnits(int pangoUnits)
{
    return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// The distance between baselines, line gap included.
double LineSpacing(PangoContext* context, const PangoFontDescription* description)
{
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    int height = pango_font_metrics_get_height(metrics);
    // Pango gives a height of 0 when the font states none; ascent plus descent then stands in,
    // without a line gap.
    if (height <= 0)
        height = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    return ToUnits(height);
}

} // namespace

float FontLineHeight(const Font& font)
{
    if (!font.IsAvailable())
        return 0;
    PangoContext* context = CreateContext(true);
    PangoFontDescription* description = CreateDescription(font);
    double spacing = LineSpacing(context, description);
    pango_font_description_free(description);
    g_object_unref(context);
    return static_cast<float>(spacing);
}

std::string ToDisplayText(const std::string& text)
{
    std::string source = text;
    // NUL bytes go first, because g_utf8_validate refuses a counted string that holds one and the
    // whole text would then be read as Windows-1252.
    source.erase(std::remove(source.begin(), source.end(), '\0'), source.end());
    if (g_utf8_validate(source.data(), static_cast<gssize>(source.size()), nullptr))
        return source;
    std::string out;
    // One invalid sequence sends the whole string through this loop, byte by byte. Byte 0x80
    // becomes U+20AC (three UTF-8 bytes), while 0xE9 lies outside the table and keeps its value as
    // U+00E9 (two bytes).
    for (unsigned char c : source) {
        gunichar u = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
        char buffer[8];
        out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(u, buffer)));
    }
    return out;
}

TextLayout::TextLayout(const std::string& text, const Font& font, const RectF& layout, const StringFormat* format,
                       bool antialias)
    : m_layoutRect(layout)
{
    int flags = format ? format->GetFormatFlags() : 0;
    int align = format ? format->GetAlignment() : StringAlignmentNear;
    int lineAlign = format ? format->GetLineAlignment() : StringAlignmentNear;
    // Right to left mirrors the horizontal setting: near 0 becomes 2, centre 1 stays 1, far 2
    // becomes 0.
    if (flags & StringFormatFlagsDirectionRightToLeft)
        align = StringAlignmentFar - align;
    m_vertical = (flags & StringFormatFlagsDirectionVertical) != 0;
    m_clip = layout.Width > 0 && layout.Height > 0 && !(flags & StringFormatFlagsNoClip);

    std::string display = ToDisplayText(text);
    m_codepoints = static_cast<int>(g_utf8_strlen(display.data(), static_cast<gssize>(display.size())));
    m_context = CreateContext(antialias);
    m_layout = pango_layout_new(m_context);
    PangoFontDescription* description = CreateDescription(font);
    pango_layout_set_font_description(m_layout, description);
    const double lineSpacing = LineSpacing(m_context, description);
    pango_font_description_free(description);
    int style = font.GetStyle();
    if (style & (FontStyleUnderline | FontStyleStrikeout)) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (style & FontStyleUnderline)
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (style & FontStyleStrikeout)
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        // The layout takes its own reference to the list, so the local one is dropped right after.
        pango_layout_set_attributes(m_layout, attributes);
        pango_attr_list_unref(attributes);
    }
    // With a line spacing factor set, Pango spaces baselines by the font's line height, the same
    // measure LineSpacing returns for the block height below.
    pango_layout_set_line_spacing(m_layout, 1.0f);
    pango_layout_set_text(m_layout, display.data(), static_cast<int>(display.size()));

    // Work in the text's own frame: width along the lines, height across them (turned for vertical text).
    const double width = m_vertical ? layout.Height : layout.Width;
    const double height = m_vertical ? layout.Width : layout.Height;
    const double pad = font.GetPixelSize() / 6.0;
    const bool wrap = width > 0 && !(flags & StringFormatFlagsNoWrap);
    static const PangoAlignment kAlignments[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT};
    pango_layout_set_alignment(m_layout, kAlignments[std::clamp(align, 0, 2)]);
    if (wrap) {
        // The margin comes off both sides, with at least one pixel left to wrap in. For a 24 pixel
        // font and a width of 100, pad is 4 and the lines get 92 pixels.
        pango_layout_set_width(m_layout, static_cast<int>(std::max(1.0, width - 2 * pad) * PANGO_SCALE));
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
    }
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    double lx = ToUnits(logical.x), ly = ToUnits(logical.y), lw = ToUnits(logical.width), lh = ToUnits(logical.height);
    // Every line takes the font's line spacing, the last one included.
    lh = std::max(lh, pango_layout_get_line_count(m_layout) * lineSpacing);

    double left; // left edge of the lines' logical box in the text frame
    // When wrapping, Pango has already aligned the lines inside the set width, so lx carries the
    // shift. Without wrapping there is no width to align in, and the block is placed here by its
    // measured width.
    if (wrap)
        left = pad + lx;
    else if (align == StringAlignmentNear)
        left = pad;
    else if (align == StringAlignmentCenter)
        left = width > 0 ? (width - lw) / 2 : -lw / 2;
    else
        left = width > 0 ? width - pad - lw : -pad - lw;
    double top;
    if (lineAlign == StringAlignmentNear)
        top = 0;
    else if (lineAlign == StringAlignmentCenter)
        top = height > 0 ? (height - lh) / 2 : -lh / 2;
    else
        top = height > 0 ? height - lh : -lh;
    // Pango draws from the layout's origin, not from the corner of its logical box, so the box
    // offset is taken off again. In the wrapped case left - lx is just pad.
    m_originX = wrap ? pad : left - lx;
    m_originY = top - ly;

    RectF box{static_cast<float>(left - pad), static_cast<float>(top), static_cast<float>(lw + 2 * pad),
              static_cast<float>(lh)};
    // Empty text still has one line's height in Pango; it is measured here as a box without size.
    if (display.empty())
        box = {0, 0, 0, 0};
    // The quarter turn sends (x, y) of the text frame to (layout.Width - y, x). With layout (10,
    // 20, 50, 200) and box (0, 0, 80, 15) the result is (45, 20, 15, 80).
    if (m_vertical)
        m_box = {layout.X + layout.Width - (box.Y + box.Height), layout.Y + box.X, box.Height, box.Width};
    else
        m_box = {layout.X + box.X, layout.Y + box.Y, box.Width, box.Height};
}

TextLayout::~TextLayout()
{
    g_object_unref(m_layout);
    g_object_unref(m_context);
}

int TextLayout::GetLineCount() const
{
    // Pango counts one line even for empty text, hence the separate case.
    return m_codepoints == 0 ? 0 : pango_layout_get_line_count(m_layout);
}

void TextLayout::Draw(cairo_t* cr) const
{
    if (m_codepoints == 0)
        return;
    cairo_save(cr);
    // The clip is set before the translation because the rectangle is in the caller's coordinates.
    if (m_clip) {
        cairo_rectangle(cr, m_layoutRect.X, m_layoutRect.Y, m_layoutRect.Width, m_layoutRect.Height);
        cairo_clip(cr);
    }
    cairo_translate(cr, m_layoutRect.X, m_layoutRect.Y);
    if (m_vertical) {
        // The origin moves to the top right corner first; after the turn, lines run downwards and
        // follow each other to the left.
        cairo_translate(cr, m_layoutRect.Width, 0);
        cairo_rotate(cr, std::numbers::pi / 2);
    }
    cairo_move_to(cr, m_originX, m_originY);
    // The Pango context takes over the transform and target of this cairo context, and the layout
    // must then be told to drop what it computed for the earlier state.
    pango_cairo_update_context(cr, m_context);
    pango_layout_context_changed(m_layout);
    pango_cairo_show_layout(cr, m_layout);
    cairo_restore(cr);
}

} // namespace korvane::graphics
