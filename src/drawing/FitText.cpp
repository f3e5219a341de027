/*
 * Measures text on the given graphics and cuts it between whole characters until what is left is
 * narrower than the room.
 */
#include "drawing/FitText.h"

#include "platform/Utf8Steps.h"

namespace korvane {

using namespace graphics;

namespace {

constexpr const char* kEllipsis = "...";

} // namespace

float TextWidth(Graphics& graphics, const std::string& text, const Font& font, const StringFormat& format,
                float height)
{
    RectF box;
    graphics.MeasureString(text, &font, RectF{0, 0, 1024, height}, &format, &box);
    return box.Width;
}

std::string FitText(Graphics& graphics, const std::string& text, const Font& font, const StringFormat& format,
                    float room, float height)
{
    // The comparison is strict, so a text exactly as wide as the room is shortened.
    if (room > TextWidth(graphics, text, font, format, height))
        return text;
    // The longest prefix of whole characters that fits with the ellipsis behind it.
    std::size_t fitting = 0;
    // Prefixes are tried from the shortest up, and the first one too wide ends the search.
    for (std::size_t end = NextUtf8Character(text, 0); end < text.size(); end = NextUtf8Character(text, end)) {
        if (!(room > TextWidth(graphics, text.substr(0, end) + kEllipsis, font, format, height)))
            break;
        fitting = end;
    }
    // When no prefix fits this is the bare ellipsis, even if that is itself wider than the room.
    return text.substr(0, fitting) + kEllipsis;
}

} // namespace korvane
