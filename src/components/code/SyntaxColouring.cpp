/*
 * Flattens a list of colour spans into one colour value per character.
 */
#include "components/code/SyntaxColouring.h"

#include <algorithm>

namespace korvane {

std::vector<std::uint32_t> CharacterColours(std::size_t length, const CColourSpanList& spans)
{
    std::vector<std::uint32_t> colours(length, 0);
    // Later spans overwrite earlier ones: with length 5, spans 0 to 3 and then 2 to 9 (ends
    // exclusive) leave characters 0 and 1 in the first colour, 2 to 4 in the second.
    for (const std::unique_ptr<CColourSpan>& span : spans)
        for (std::int32_t i = std::max(span->m_start, 0); i < span->m_end && static_cast<std::size_t>(i) < length; ++i)
            colours[static_cast<std::size_t>(i)] = span->m_textColour;
    return colours;
}

void ColourAssemblerText(std::string /*text*/, CColourSpanList& /*spans*/, const CStringArray& /*labelNames*/,
                         const CArray<std::uint16_t>& /*labelOffsets*/)
{
}

void ColourCodeText(std::string /*text*/, CColourSpanList& /*spans*/, int /*a*/, int /*b*/) {}

void ColourEventCodeText(std::string /*text*/, CColourSpanList& /*spans*/, int /*a*/, int /*b*/) {}

} // namespace korvane
