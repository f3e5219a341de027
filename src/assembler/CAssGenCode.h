#pragma once
// The generated-code encoder: the small dialect in which the system writes code for itself (the framing of every
// code block, the voice-summing loop, the sample-capture program). Every statement is one of a closed set of fixed
// forms and is written out as its bytes as soon as it is recognised. There are no stages, labels or variable
// declarations: the caller passes names with their data-block offsets, and a name operand becomes an ebp-relative
// address with a 32-bit displacement (-1 for a name that is not in the list). Jumps carry byte displacements that
// the caller computes with SizeGeneratedCode. Numbers are signed 32-bit decimals; an absolute address ("mov esi,"
// followed by it) may also be written as an unsigned decimal, which gives the same bits.
//
// Reading stops silently at the first statement that matches no form; what came before stays written. The
// encoder's working state exists once in the process, so calls hold the engine lock.
#include "platform/Array.h"

#include <cstdint>
#include <string>

namespace korvane {

// Writes the text's statements at code + *position onward and leaves *position just behind the last byte written.
// The room left in the caller's buffer is not checked.
void EncodeGeneratedCode(const std::string& text, const CStringArray& names, const CArray<std::int32_t>& offsets,
                         std::uint8_t* code, std::int32_t* position);

// The number of bytes the text encodes to, with any name list (every form has a fixed length). The bytes are
// counted, not stored, so texts of any length can be sized.
std::int32_t SizeGeneratedCode(const std::string& text);

} // namespace korvane
