#pragma once
// The keyword texts of the drawing tools: text format flags and alignments, font styles and pen dash styles.
// An empty text gives the default 0. Flags, alignments and font styles: a text that starts with a non-zero number
// (C atoi) is that number, unchecked; otherwise the upper-cased text is searched for the keywords anywhere in it.
// Dash styles compare the whole upper-cased text instead.
#include <string>

namespace korvane {

// "RIGHTTO" 1 (right to left), plus "VERT" 2 (vertical), plus "NOWRAP" 4096.
int StringFormatFlagsFromText(const std::string& text);
// "CENT" 1, else "RIGHT" or "FAR" 2; the first match wins, so "CENTER RIGHT" is 1.
int HorizontalAlignmentFromText(const std::string& text);
// "CENT" 1, else "BOTT", "DOWN" or "FAR" 2.
int VerticalAlignmentFromText(const std::string& text);
// "BOLD" 1, "ITALIC" 2, "UNDERLINE" 4, "STRIKE" 8, added up.
int FontStyleFromText(const std::string& text);
// "1" or "DASH" 1, "2" or "DOT" 2, "3" or "DASHDOT" 3, "4" or "DASHDOTDOT" 4; any other text 0 (solid).
int DashStyleFromText(const std::string& text);

} // namespace korvane
