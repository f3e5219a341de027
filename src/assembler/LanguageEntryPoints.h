#pragma once
// The one way into each in-program language: a plain function that takes the source text by value (the caller's
// string is copied for the call) and hands it, with its other arguments unchanged, to the language's run function.
// Callers never see a grammar.
#include "assembler/language/SyntaxColouring.h"
#include "platform/Array.h"

#include <cstdint>
#include <string>

namespace korvane {

class CCode;

// The generated-code encoder (framing, voice loops, capture programs).
void EncodeGeneratedText(std::string text, const CStringArray& names, const CArray<std::int32_t>& offsets,
                         std::uint8_t* code, std::int32_t* position);
std::int32_t SizeGeneratedText(std::string text);

// The two passes of the stream assembler: the byte counts of stages 0 to 3 (stage 1 counted on from what *size1
// holds) with the labels, then the code object's code.
void SizeAssemblerSource(std::string text, std::int32_t* size0, std::int32_t* size1, std::int32_t* size2,
                         std::int32_t* size3, CStringArray& labelNames, CArray<std::uint16_t>& labelOffsets);
void AssembleSource(std::string text, CCode& code, const CStringArray& labelNames,
                    const CArray<std::uint16_t>& labelOffsets);

// The Code language: the assembly-dialect text of a source, with the array-index conversion of a processor with
// SSE2 or without (callers pass HasSse2, or its inverse for the other form); *stoppedLine, when given, receives the
// line where the translation stopped (0: none).
std::string CompileCodeSource(std::string text, bool sse2, int* stoppedLine = nullptr);
// How a stopped translation is reported to the user: "stopped at line N".
std::string CodeStopText(int line);

// Syntax colouring of the three languages.
void ColourAssemblerSource(std::string text, CColourSpanList& spans, const CStringArray& labelNames,
                           const CArray<std::uint16_t>& labelOffsets);
void ColourCodeSource(std::string text, CColourSpanList& spans);
void ColourEventSource(std::string text, CColourSpanList& spans);

// The event script: run one handler's script, read a declarations text into the connector lists, and split the
// code object's own script source into declarations and handlers.
void RunEventSource(std::string text, CCode& code);
void ScanDeclarationsSource(std::string text, CCode& code);
void PreScanEventSource(CCode& code);

} // namespace korvane
