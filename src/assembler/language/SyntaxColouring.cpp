/*
 * Flattens colour spans into one colour per character by painting them in list order.
 */
#include "assembler/language/SyntaxColouring.h"

#include <algorithm>

namespace korvane {

std::vector<std::uint32_t> CharacterColours(std::size_t length, const CColourSpanList& spans)
{
    std::vector<std::uint32_t> colours(length, 0);
    // A start of -2 begins at 0, and an end past the text stops at length.
    for (const std::unique_ptr<CColourSpan>& span : spans)
        for (std::int32_t i = std::max(span->m_start, 0); i < span->m_end && static_cast<std::size_t>(i) < length; ++i)
            colours[static_cast<std::size_t>(i)] = span->m_textColour;
    return colours;
}

} // namespace korvane
