#include "assembler/LanguageEntryPoints.h"

#include "assembler/CAssGenCode.h"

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

} // namespace korvane
