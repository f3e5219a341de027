#pragma once
// The texts a String component turns into drawing objects and numbers: colours ("(a:r:g:b)" or one of fourteen
// names), pens, fonts, text formats, areas and comma lists of numbers, and the readable texts of MIDI events. A
// text that does not parse gives the defaults (0, opaque white, "Arial" of size 1, solid), never an error. Numbers
// are read in the "C" locale.
#include "model/InterfaceTypes.h"
#include "platform/graphics/Graphics.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The colour of the text, compared after upper-casing: "(" A ":" R ":" G ":" B ")" with each part clamped to
// 0..255, or a name ("RED", "TRED" for half transparent, ...); anything else is opaque white.
Colour ParseColourText(const std::string& text);

// "colour, thickness, style": the colour as ParseColourText (an empty text keeps the given colour), the width in
// units times the scale (0.2 when missing), the dash style by number (1-4) or name ("DASH", "DOT", "DASHDOT",
// "DASHDOTDOT"). The colour used is written back.
std::unique_ptr<graphics::Pen> ParsePenText(const std::string& text, float scale, Colour& colour);

// "typeface, size, styles": "Arial" of size 1 unless both the typeface and the size are given; the styles by
// number or by the words BOLD, ITALIC, UNDERLINE and STRIKE. The em size is size times the scale, in pixels.
std::unique_ptr<graphics::Font> ParseFontText(const std::string& text, float scale);

// "flags, alignment, line alignment", each a number or words: RIGHTTO, VERT, NOWRAP; CENT, RIGHT, FAR; CENT, BOTT,
// DOWN, FAR.
std::unique_ptr<graphics::StringFormat> ParseStringFormatText(const std::string& text);

// "x, y, width, height": each of the first three is taken up to the next comma (0 when no comma is left, the
// rest staying whole); the height is the rest.
graphics::RectF ParseAreaText(const std::string& text);

// The numbers of a comma (or line) separated list, in order.
std::vector<float> ParseFloatList(const std::string& text);

// "NOTEON note=60 vel=100 ch=1" and the like for note off, note on, controller, aftertouch and pitch bend; none for
// the other statuses.
std::optional<std::string> MidiEventText(int status, int channel, int data1, int data2);

} // namespace korvane
