#pragma once
// The one way into each in-program language: a plain function that takes the source text by value (the caller's
// string is copied for the call) and hands it, with its other arguments unchanged, to the language's run function.
// Callers never see a grammar.
#include "platform/Array.h"

#include <cstdint>
#include <string>

namespace korvane {

// The generated-code encoder (framing, voice loops, capture programs).
void EncodeGeneratedText(std::string text, const CStringArray& names, const CArray<std::int32_t>& offsets,
                         std::uint8_t* code, std::int32_t* position);
std::int32_t SizeGeneratedText(std::string text);

} // namespace korvane
