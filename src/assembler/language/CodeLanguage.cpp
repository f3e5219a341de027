#include "assembler/language/CodeLanguage.h"

namespace korvane {

std::string CompileCodeText(std::string /*source*/)
{
    return {};
}

} // namespace korvane
