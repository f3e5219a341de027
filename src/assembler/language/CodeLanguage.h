#pragma once
// The Code language of the Code component: a source of formula statements translated into the stream assembly
// dialect, which the assembler then builds. Reached through the entry point CompileCodeSource.
#include <string>

namespace korvane {

// Translates a Code-language source into an assembly-dialect text; reports nothing. Translation of the language's
// statements comes with the Code component itself: until then every source translates to the empty program.
std::string CompileCodeText(std::string source);

} // namespace korvane
