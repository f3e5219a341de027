#include "drawing/FitText.h"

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
    if (room > TextWidth(graphics, text, font, format, height))
        return text;
    std::size_t taken = 1;
    while (room > TextWidth(graphics, text.substr(0, taken) + kEllipsis, font, format, height) &&
           taken + 1 < text.size())
        ++taken;
    return text.substr(0, taken - 1) + kEllipsis;
}

} // namespace korvane
