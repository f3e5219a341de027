#include "drawing/FitText.h"

namespace korvane {

namespace {
constexpr const char* kEllipsis = "...";

float Measure(const graphics::Graphics& graphics, const std::string& text, const graphics::Font& font,
              const graphics::StringFormat* format, float height)
{
    graphics::RectF box;
    graphics.MeasureString(text, &font, graphics::RectF{0, 0, 1024, height}, format, &box);
    return box.Width;
}

// Multibyte characters are never cut: a prefix ends before a UTF-8 continuation byte.
bool StartsCharacter(const std::string& text, std::size_t at)
{
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}
} // namespace

std::string FitTextWithEllipsis(const graphics::Graphics& graphics, const std::string& text,
                                const graphics::Font& font, const graphics::StringFormat* format, float room,
                                float height)
{
    if (Measure(graphics, text, font, format, height) < room)
        return text;
    std::string best = kEllipsis;
    for (std::size_t length = 1; length < text.size(); ++length) {
        if (!StartsCharacter(text, length))
            continue;
        std::string candidate = text.substr(0, length) + kEllipsis;
        if (!(Measure(graphics, candidate, font, format, height) < room))
            break;
        best = std::move(candidate);
    }
    return best;
}

} // namespace korvane
