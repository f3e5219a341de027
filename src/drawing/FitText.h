#pragma once
// Fitting a one-line text into a width by measuring it: the whole text when it is narrower than the room, else the
// longest prefix that, followed by "...", is narrower; "..." alone when not even one character fits so.
#include "platform/graphics/Graphics.h"

#include <string>

namespace korvane {

// Measures in a layout box 1024 pixels wide and `height` high with the font and format.
std::string FitTextWithEllipsis(const graphics::Graphics& graphics, const std::string& text,
                                const graphics::Font& font, const graphics::StringFormat* format, float room,
                                float height);

} // namespace korvane
