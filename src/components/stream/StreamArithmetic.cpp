/*
 * Builds six packed-float programs by slotting one SSE statement between a load of in0 and a store
 * to out0. Each Info constant pairs a text builder with its display name and description, and the
 * constructor lines at the end tie it to a class. Multiply and divide also pass the address of a
 * code slot.
 */
#include "components/stream/StreamArithmetic.h"

#include "assembler/CCode.h"

namespace korvane {

std::string TwoOperandProgramText(std::string_view operation)
{
    return "movaps xmm0,in0;\n" + std::string(operation) + "\nmovaps out0,xmm0;\n";
}

namespace {

// Declared ahead of the Info constants, which take the address of these pointers rather than the
// code itself.
std::unique_ptr<CCode> g_multiplyCode;
std::unique_ptr<CCode> g_divideCode;

const CInstStreamProgram::Info kAdd{[] { return TwoOperandProgramText("addps xmm0,in1;"); }, "Stream Add",
                                    "Adds two signals together"};
// in0 is the left operand: lanes 5 and 3 give 2, so swapping the two would flip the sign.
const CInstStreamProgram::Info kSubtract{[] { return TwoOperandProgramText("subps xmm0,in1;"); }, "Stream Subtract",
                                         "Subtracts one signal from another"};
const CInstStreamProgram::Info kMultiply{[] { return TwoOperandProgramText("mulps xmm0,in1;"); }, "Stream Multiply",
                                         "Multiplies two signals together", &g_multiplyCode};
const CInstStreamProgram::Info kDivide{[] { return TwoOperandProgramText("divps xmm0,in1;"); }, "Stream Divide",
                                       "Divides one signal by another", &g_divideCode};
const CInstStreamProgram::Info kMin{[] { return TwoOperandProgramText("minps xmm0,in1;"); }, "Stream Min",
                                    "Calculates the minimum of two signals"};
const CInstStreamProgram::Info kMax{[] { return TwoOperandProgramText("maxps xmm0,in1;"); }, "Stream Max",
                                    "Calculates the maximum of two signals"};

} // namespace

KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstStreamAdd, kAdd)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstStreamSubtract, kSubtract)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstStreamMultiply, kMultiply)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstStreamDivide, kDivide)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstStreamMin, kMin)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstStreamMax, kMax)

} // namespace korvane
