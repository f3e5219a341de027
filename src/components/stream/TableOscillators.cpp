/*
 * Generates a sine and a ramp oscillator on a shared phase accumulator; the sine then looks its
 * phase up in a table, by SSE2 or x87.
 */
#include "components/stream/TableOscillators.h"

#include "assembler/CCode.h"
#include "components/stream/StreamText.h"
#include "engine/CSynth.h"
#include "runtime/SharedTables.h"

namespace korvane {

using namespace streamtext;

std::string SineProgramText(bool sse2)
{
    std::string text = "float var=0.0; float one=1.0; float mult=65536; float half=0.5;\n";
    if (sse2)
        text += "int mask=65535; int psine=" + AddressText(SineTable) + ";\n";
    // A phase of 1.25 after adding in1 becomes 81920, and the mask 65535 brings it back to 16384,
    // the same entry as 0.25.
    text += PhaseAccumulator("half") + "addps xmm0,in1; mulps xmm0,mult;\n";
    if (sse2)
        return text + NearestEntrySse2("mask", "psine");
    return text + "movaps out0,xmm0;\n" + NearestEntryX87("out0", 65535, "sine");
}

std::string RampProgramText()
{
    return "float var=0.0; float one=1.0; float mult=1.0; float half=0.5;\n" + PhaseAccumulator("half") +
           "mulps xmm0,mult; movaps out0,xmm0;\n";
}

namespace {

std::unique_ptr<CCode> g_sineCode;

// HasSse2 is read when the text is built, not when this constant is initialised.
const CInstStreamProgram::Info kSine{[] { return SineProgramText(HasSse2); }, "Sine", "Basic Sine wave oscillator",
                                     &g_sineCode};
const CInstStreamProgram::Info kRamp{RampProgramText, "Ramp",
                                     "Non-bandlimited ramp wave running between zero and one"};

} // namespace

KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstSine, kSine)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstRamp, kRamp)

} // namespace korvane
