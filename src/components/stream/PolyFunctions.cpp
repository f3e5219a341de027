/*
 * Builds the program texts of four one-input functions. Sine and cosine share one builder and run
 * at control rate, while the reciprocal and the full-cycle cosine have no guard and run on every
 * sample. All but the reciprocal park a table position in out0, which the lookup then uses.
 */
#include "components/stream/PolyFunctions.h"

#include "components/stream/StreamText.h"

namespace korvane {

using namespace streamtext;

namespace {

// The quarter-wave program: at control rate, the clamped input times 16384 (plus the offset statement) is looked up
// in the sine table.
std::string QuarterWaveText(const std::string& cells, const std::string& offset)
{
    // minps caps only the top, so negative inputs pass unchanged. An input of 1 becomes 0.997 and
    // lands at about 16334.6, just short of the quarter cycle at 16384.
    return cells + ControlRateGuard() + "movaps xmm0,in0; minps xmm0,max; mulps xmm0,mult; mulps xmm0,four; " + offset +
           "movaps out0,xmm0;\n" + NearestEntryX87("out0", 65535, "sine") + "end:\n";
}

} // namespace

std::string PolyInvertProgramText()
{
    return "movaps xmm0,in0; rcpps xmm0,xmm0; movaps out0,xmm0;\n";
}

std::string PolySineProgramText()
{
    return QuarterWaveText("float max=0.997; float mult=65536; float four=0.25;\n", "");
}

std::string PolyCosineProgramText()
{
    // Adding 16384, a quarter of the table, turns the sine into a cosine: input 0 reads the peak.
    return QuarterWaveText("float max=0.997; float four=0.25; float mult=65536; float add=16384;\n",
                           "addps xmm0,add; ");
}

std::string PolyTangentProgramText()
{
    // An input of 0.25 gives 16384 + 16384 = 32768, half a cycle, where the sine is 0.
    return "float mult=65536; float add=16384;\n"
           "movaps xmm0,in0; mulps xmm0,mult; addps xmm0,add; movaps out0,xmm0;\n" +
           NearestEntryX87("out0", 65535, "sine");
}

namespace {

const CInstStreamProgram::Info kInvert{PolyInvertProgramText, "Poly Invert", ""};
const CInstStreamProgram::Info kSine{PolySineProgramText, "Poly Sine", ""};
const CInstStreamProgram::Info kCosine{PolyCosineProgramText, "Poly Cosine", ""};
const CInstStreamProgram::Info kTangent{PolyTangentProgramText, "Poly Tangent", ""};

} // namespace

KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstPolyInvert, kInvert)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstPolySine, kSine)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstPolyCosine, kCosine)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstPolyTangent, kTangent)

} // namespace korvane
