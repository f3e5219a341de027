/*
 * Passes source text on to the run functions of the in-program languages and keeps no state
 * between calls. Where the by-value text is moved on, the caller's string stays untouched, since
 * only the local copy is given up. Sizing and assembling share the label lists: the sizing call
 * can fill them through plain references, while the assembling and colouring calls only read them,
 * so sizing comes first.
 */
#include "assembler/LanguageEntryPoints.h"

#include "assembler/CAssCode.h"
#include "assembler/CAssCodeSize.h"
#include "assembler/CAssGenCode.h"
#include "assembler/language/CodeLanguage.h"
#include "assembler/language/EventScript.h"

namespace korvane {

void EncodeGeneratedText(std::string text, const CStringArray& names, const CArray<std::int32_t>& offsets,
                         std::uint8_t* code, std::int32_t* position)
{
    EncodeGeneratedCode(text, names, offsets, code, position);
}

std::int32_t SizeGeneratedText(std::string text)
{
    return SizeGeneratedCode(text);
}

void SizeAssemblerSource(std::string text, std::int32_t* size0, std::int32_t* size1, std::int32_t* size2,
                         std::int32_t* size3, CStringArray& labelNames, CArray<std::uint16_t>& labelOffsets)
{
    // The pointers become references here, so none of the four may be null.
    SizeAssemblerText(std::move(text), *size0, *size1, *size2, *size3, labelNames, labelOffsets);
}

void AssembleSource(std::string text, CCode& code, const CStringArray& labelNames,
                    const CArray<std::uint16_t>& labelOffsets)
{
    AssembleText(std::move(text), code, labelNames, labelOffsets);
}

std::string CompileCodeSource(std::string text, bool sse2, int* stoppedLine)
{
    return CompileCodeText(std::move(text), sse2, stoppedLine);
}

std::string CodeStopText(int line)
{
    return "stopped at line " + std::to_string(line);
}

void ColourAssemblerSource(std::string text, CColourSpanList& spans, const CStringArray& labelNames,
                           const CArray<std::uint16_t>& labelOffsets)
{
    ColourAssemblerText(std::move(text), spans, labelNames, labelOffsets);
}

void ColourCodeSource(std::string text, CColourSpanList& spans)
{
    // The zeros fill two parameters that ColourCodeText leaves unused.
    ColourCodeText(std::move(text), spans, 0, 0);
}

void ColourEventSource(std::string text, CColourSpanList& spans)
{
    ColourEventCodeText(std::move(text), spans, 0, 0);
}

void RunEventSource(std::string text, CCode& code)
{
    RunEventScript(std::move(text), code);
}

void ScanDeclarationsSource(std::string text, CCode& code)
{
    ScanDeclarations(std::move(text), code);
}

void PreScanEventSource(CCode& code)
{
    PreScanEventScript(code);
}

} // namespace korvane
