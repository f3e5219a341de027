#pragma once
// Syntax colouring of the code editors: each language's colouring reads a text and appends a colour span for every
// keyword, register, name and number it recognises. Reached through the entry points ColourAssemblerSource,
// ColourCodeSource and ColourEventSource.
#include "platform/Array.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

// One colour run of a code editor: the text colour (red in the low byte, then green, then blue) of the characters
// from start up to, not including, end (offsets in the whole text).
class CColourSpan {
public:
    CColourSpan(std::int32_t start, std::int32_t end, int red, int green, int blue)
        : m_textColour(static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
                       static_cast<std::uint32_t>(blue & 0xFF) << 16),
          m_start(start), m_end(end)
    {
    }
    virtual ~CColourSpan() = default;

    std::uint32_t m_textColour;
    std::int32_t m_start;
    std::int32_t m_end;
};

// The spans of one colouring, in the order they were found; later spans win where they overlap. Owned by the caller.
using CColourSpanList = std::vector<std::unique_ptr<CColourSpan>>;

// The final colour of every character of a text of the given length: the colour of the last span that covers it,
// black (0) where none does.
std::vector<std::uint32_t> CharacterColours(std::size_t length, const CColourSpanList& spans);

// The colourings of the three languages. Each parses the text from its start and appends a span for every token
// it recognises; the scan stops silently at the first statement that its grammar does not accept, and spans
// recorded inside alternatives that failed later stay. Keywords are matched in lower case. Every call has its own
// state, so colourings may run on several threads at once.
// The label names come from a size pass over the same text: a jump to one of them is blue, to any other name red.
// The label offsets are not used.
void ColourAssemblerText(std::string text, CColourSpanList& spans, const CStringArray& labelNames,
                         const CArray<std::uint16_t>& labelOffsets);
// The two last arguments are not used; callers pass 0.
void ColourCodeText(std::string text, CColourSpanList& spans, int a, int b);
void ColourEventCodeText(std::string text, CColourSpanList& spans, int a, int b);

} // namespace korvane
