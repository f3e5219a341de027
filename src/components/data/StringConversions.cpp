/*
 * Turns property texts into colours, pens, fonts, text formats, rectangles and float lists, and
 * MIDI values into readable lines. Pieces cuts the text at a separator. The pen and font parsers
 * start from defaults and overwrite one only when its piece is present, so a short text still
 * gives a usable object. ParsePenText gets its colour through ParseColourText. ParseAreaText cuts
 * its text by hand, because its last field takes whatever is left.
 */
#include "components/data/StringConversions.h"

#include "drawing/DrawingKeywords.h"
#include "platform/Array.h"
#include "platform/CLocaleText.h"
#include "platform/SplitText.h"

#include <algorithm>
#include <cctype>

namespace korvane {

namespace {

constexpr Colour kOpaqueWhite = 0xFFFFFFFF;

std::string Upper(std::string text)
{
    // std::toupper is undefined for negative values other than EOF, so each char goes in as
    // unsigned char; bytes above 127 would otherwise arrive negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

CStringArray Pieces(const std::string& text, const char* separator)
{
    CStringArray pieces;
    SplitText(text, pieces, separator);
    return pieces;
}

Colour Argb(int a, int r, int g, int b)
{
    // Each part must already lie in 0..255, or its bits spill into a neighbouring channel. The
    // casts come before the shifts so that an alpha of 128 or more is not shifted into the sign
    // bit of an int.
    return static_cast<Colour>(a) << 24 | static_cast<Colour>(r) << 16 | static_cast<Colour>(g) << 8 |
           static_cast<Colour>(b);
}

struct NamedColour {
    const char* name;
    Colour colour;
};

// The names must stay in upper case, since the text is upper-cased before the comparison. A T name
// has the RGB bits of its plain name with alpha 0x80.
constexpr NamedColour kColourNames[] = {
    {"BLACK", 0xFF000000},  {"TBLACK", 0x80000000},  {"WHITE", 0xFFFFFFFF}, {"TWHITE", 0x80FFFFFF},
    {"RED", 0xFFFF0000},    {"TRED", 0x80FF0000},    {"GREEN", 0xFF00FF00}, {"TGREEN", 0x8000FF00},
    {"BLUE", 0xFF0000FF},   {"TBLUE", 0x800000FF},   {"YELLOW", 0xFFFFFF00}, {"TYELLOW", 0x80FFFF00},
    {"GREY", 0xFF808080},   {"TGREY", 0x80808080},
};

// An absent piece reads as an empty text, so the callers need not check the number of pieces.
std::string Piece(const CStringArray& pieces, int index)
{
    return index < pieces.GetSize() ? pieces.GetAt(index) : std::string();
}

} // namespace

Colour ParseColourText(const std::string& text)
{
    const std::string upper = Upper(text);
    if (upper.empty() || upper[0] != '(') {
        for (const NamedColour& named : kColourNames)
            if (upper == named.name)
                return named.colour;
        return kOpaqueWhite;
    }
    // Whole runs of outer brackets are dropped: "(128:255:0:0)" leaves "128:255:0:0", which gives
    // 0x80FF0000. A text of opening brackets alone has no first position.
    const std::size_t first = upper.find_first_not_of('(');
    if (first == std::string::npos)
        return kOpaqueWhite;
    // For "()" first is 1 and last is 0, so nothing lies between the brackets.
    const std::size_t last = upper.find_last_not_of(')');
    if (last == std::string::npos || last < first)
        return kOpaqueWhite;
    const CStringArray parts = Pieces(upper.substr(first, last - first + 1), ":");
    if (parts.GetSize() != 4)
        return kOpaqueWhite;
    int channel[4];
    for (int i = 0; i < 4; ++i)
        channel[i] = std::clamp(AtoiC(parts.GetAt(i)), 0, 255);
    return Argb(channel[0], channel[1], channel[2], channel[3]);
}

std::unique_ptr<graphics::Pen> ParsePenText(const std::string& text, float scale, Colour& colour)
{
    const CStringArray pieces = Pieces(text, ",");
    // At a scale of 10 a missing thickness gives a width of 2, and "RED,3" gives 30.
    float width = 0.2f * scale;
    int dash = graphics::DashStyleSolid;
    if (pieces.GetSize() >= 1)
        colour = ParseColourText(pieces.GetAt(0));
    if (pieces.GetSize() >= 2)
        width = static_cast<float>(AtofC(pieces.GetAt(1))) * scale;
    if (pieces.GetSize() >= 3)
        dash = DashStyleFromText(pieces.GetAt(2));
    auto pen = std::make_unique<graphics::Pen>(colour, width);
    pen->SetDashStyle(dash);
    return pen;
}

std::unique_ptr<graphics::Font> ParseFontText(const std::string& text, float scale)
{
    const CStringArray pieces = Pieces(text, ",");
    std::string typeface = "Arial";
    float size = 1.0f;
    int style = graphics::FontStyleRegular;
    // A typeface without a size is ignored; "Courier,12" at a scale of 2 gives 24 pixels.
    if (pieces.GetSize() >= 2) {
        typeface = pieces.GetAt(0);
        size = static_cast<float>(AtofC(pieces.GetAt(1)));
    }
    if (pieces.GetSize() >= 3)
        style = FontStyleFromText(pieces.GetAt(2));
    return std::make_unique<graphics::Font>(typeface, size * scale, style, graphics::UnitPixel);
}

std::unique_ptr<graphics::StringFormat> ParseStringFormatText(const std::string& text)
{
    const CStringArray pieces = Pieces(text, ",");
    const int flags = StringFormatFlagsFromText(Piece(pieces, 0));
    const int alignment = HorizontalAlignmentFromText(Piece(pieces, 1));
    const int lineAlignment = VerticalAlignmentFromText(Piece(pieces, 2));
    auto format = std::make_unique<graphics::StringFormat>();
    format->SetFormatFlags(flags);
    format->SetAlignment(alignment);
    format->SetLineAlignment(lineAlignment);
    return format;
}

graphics::RectF ParseAreaText(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    // Once first is found, find_last_not_of finds a character too, so the length is at least 1.
    std::string rest = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(blanks) - first + 1);
    float fields[3] = {};
    // "1,2,3,4" fills x, y and width and leaves "4" as the height. "1,2" sets x to 1, then finds
    // no comma twice, so y and width stay 0 and the height is 2.
    for (float& field : fields) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string::npos)
            continue;
        field = static_cast<float>(AtofC(rest.substr(0, comma)));
        rest = rest.substr(comma + 1);
    }
    return {fields[0], fields[1], fields[2], static_cast<float>(AtofC(rest))};
}

std::vector<float> ParseFloatList(const std::string& text)
{
    const CStringArray pieces = Pieces(text, ",");
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(pieces.GetSize()));
    for (int i = 0; i < pieces.GetSize(); ++i)
        values.push_back(static_cast<float>(AtofC(pieces.GetAt(i))));
    return values;
}

std::optional<std::string> MidiEventText(int status, int channel, int data1, int data2)
{
    // The status is compared whole, with the channel given separately: 144 is a note on, while 145
    // gives no text.
    switch (status) {
    case 128:
        return FormatC("NOTEOFF note=%d vel=%d ch=%d", data1, data2, channel);
    case 144:
        return FormatC("NOTEON note=%d vel=%d ch=%d", data1, data2, channel);
    case 176:
        return FormatC("CC data1=%d data2=%d ch=%d", data1, data2, channel);
    case 208:
        return FormatC("ATOUCH data1=%d data2=%d ch=%d", data1, data2, channel);
    case 224:
        return FormatC("PBEND bend=%d ch=%d", data2, channel);
    default:
        return std::nullopt;
    }
}

} // namespace korvane
