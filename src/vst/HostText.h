#pragma once
// Texts handed to a VST 2 host: cut to the characters its buffer takes beside the terminating zero.
#include <string>

namespace korvane::vst {

// Parameter texts and program names.
constexpr int kShortTextChars = 24;
// The effect name (a 32-byte buffer).
constexpr int kEffectNameChars = 31;
// Pin labels, vendor and product strings (64-byte buffers).
constexpr int kLongTextChars = 63;

// Copies at most maxChars characters of the text and a terminating zero.
void CopyHostText(char* target, const std::string& text, int maxChars);

} // namespace korvane::vst
