#include "assembler/language/SyntaxColouring.h"

namespace korvane {

void ColourAssemblerText(std::string /*text*/, CColourSpanList& /*spans*/, const CStringArray& /*labelNames*/,
                         const CArray<std::uint16_t>& /*labelOffsets*/)
{
}

void ColourCodeText(std::string /*text*/, CColourSpanList& /*spans*/, int /*a*/, int /*b*/) {}

void ColourEventCodeText(std::string /*text*/, CColourSpanList& /*spans*/, int /*a*/, int /*b*/) {}

} // namespace korvane
