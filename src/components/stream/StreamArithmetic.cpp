#include "components/stream/StreamArithmetic.h"

namespace korvane {

std::string TwoOperandProgramText(std::string_view operation)
{
    return "movaps xmm0,in0;\n" + std::string(operation) + "\nmovaps out0,xmm0;\n";
}

} // namespace korvane
