#pragma once
// The code listing: machine code written by the two assemblers turned back into one text line per instruction
// (each ending "\r\n"), for the components that show their compiled code as text. Only the forms the assemblers
// write are known; the listing ends at the first instruction that is not.
#include <cstdint>
#include <string>

namespace korvane {

// The text line of the instruction at code + *position; adds its length to *position. An instruction that is not
// known gives an empty text and leaves the position where it is.
std::string DisassembleInstruction(const std::uint8_t* code, std::int32_t* position);

// The lines of 400 instructions from the start of the code (fewer when an unknown one comes first). The byte length
// the callers give does not shorten the listing; the buffer must hold the bytes of 400 instructions, as the engine's
// code buffers do.
std::string DisassembleCode(const std::uint8_t* code, std::int32_t length);

} // namespace korvane
