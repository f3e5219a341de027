#pragma once
// What the colouring grammars share: the colours of their tokens and the painter whose actions append a colour span
// for the text a parser matched, with offsets counted from the start of the coloured text.
#include "assembler/language/SyntaxColouring.h"

#include <memory>

namespace korvane {

struct TokenColour {
    int red, green, blue;
};

constexpr TokenColour kMagenta{255, 0, 255};
constexpr TokenColour kBlue{0, 0, 255};
constexpr TokenColour kGreen{0, 128, 0};
constexpr TokenColour kBlack{0, 0, 0};
constexpr TokenColour kOlive{128, 128, 0};
constexpr TokenColour kMaroon{128, 0, 0};
constexpr TokenColour kDarkOlive{64, 64, 0};
constexpr TokenColour kRed{255, 0, 0};

class ColourPainter {
public:
    ColourPainter(const char* text, CColourSpanList& spans) : m_text(text), m_spans(spans) {}

    void Add(const char* first, const char* last, TokenColour colour)
    {
        m_spans.push_back(std::make_unique<CColourSpan>(static_cast<std::int32_t>(first - m_text),
                                                        static_cast<std::int32_t>(last - m_text), colour.red,
                                                        colour.green, colour.blue));
    }

    // The action that paints what its parser matched.
    auto operator()(TokenColour colour)
    {
        return [this, colour](const char* first, const char* last) { Add(first, last, colour); };
    }

private:
    const char* m_text;
    CColourSpanList& m_spans;
};

} // namespace korvane
