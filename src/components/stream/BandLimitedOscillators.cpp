#include "components/stream/BandLimitedOscillators.h"

#include "assembler/CCode.h"
#include "components/stream/StreamText.h"
#include "engine/CSynth.h"
#include "runtime/WaveTables.h"
#include "platform/FolderFunctions.h"

namespace korvane {

using namespace streamtext;

namespace {

// How one member differs from the Sawtooth.
struct Member {
    const char* table;       // "sawtooth" or "triangle"
    const char* factorDecl;  // the increment factor's declaration, empty for a factor of 1
    const char* factorCell;  // its name
    bool hasTwo;             // declares "two" for its row choice
    const char* rowChoice;   // xmm0 := the row before the offset and the conversion
    bool interpolate;
};

const char* const kRowFromF = "movaps xmm0,in0; rcpps xmm0,xmm0; minps xmm0,max; addps xmm0,half;\n";
const char* const kRowFromHalfF =
    "movaps xmm0,in0; mulps xmm0,two; rcpps xmm0,xmm0; minps xmm0,max; addps xmm0,half;\n";

const Member kSawtooth{"sawtooth", "float h=0.5; ", "h", false, kRowFromF, true};
const Member kSawtoothDB{"sawtooth", "float over2=0.5; ", "over2", true,
                         "movaps xmm0,in0; rcpps xmm0,xmm0; mulps xmm0,two; minps xmm0,max; addps xmm0,half;\n",
                         true};
const Member kSawtoothHB{"sawtooth", "float h=0.5; ", "h", true, kRowFromHalfF, true};
const Member kSawtoothNI{"sawtooth", "", "", true, kRowFromHalfF, false};
// The Triangle runs at Freq cycles per sample and row r holds the odd harmonics up to 2r - 1, which stay at or
// below half the sample rate while (2r - 1) f <= 0.5, that is for r up to the nearest integer to 1/(4f).
const char* const kRowFromQuarterF =
    "movaps xmm0,in0; mulps xmm0,two; mulps xmm0,two; rcpps xmm0,xmm0; minps xmm0,max;\n";
const Member kTriangle{"triangle", "", "", true, kRowFromQuarterF, true};

std::string Cells(const Member& m)
{
    std::string text = "float var=0.0; float one=1.0; float waveIndex=0.0; float mult=2048; float half=-0.5; ";
    text += m.factorDecl;
    text += "float max=255; ";
    if (m.hasTwo)
        text += "float two=2.0; ";
    if (m.interpolate)
        text += "float iLower=0.0; float iUpper=0.0; float fRest=0.0; float fUpper=0.0; float fLower=0.0;";
    return text + "\n";
}

// waveIndex := the row's byte offset, from the rounded row in its lanes.
std::string RowOffset()
{
    return PerLane("mov eax,waveIndex[#]; and eax,255; shl eax,13; mov waveIndex[#],eax;");
}

std::string RowChoiceX87(const Member& m)
{
    return std::string(m.rowChoice) + "movaps waveIndex,xmm0;\n" + PerLane("fld waveIndex[#]; fistp waveIndex[#];") +
           RowOffset();
}

// xmm0 and out0 := the position (phase + Phase input) x 2048.
std::string Position(const Member& m)
{
    return PhaseAccumulator(m.factorCell) + "addps xmm0,in1; mulps xmm0,mult; movaps out0,xmm0;\n";
}

std::string NeighbourIndicesX87()
{
    return PerLane("fld out0[#]; fistp iLower[#]; mov eax,iLower[#]; add eax,1; mov iUpper[#],eax;");
}

// fRest := iLower - position, then out0 := fLower + (fUpper - fLower) x (position - iLower).
std::string Interpolation(const Member& m)
{
    const std::string entry = "and eax,2047; shl eax,2; add eax," + std::string(m.table) + "; add eax,waveIndex[#]; ";
    return PerLane("fld out0[#]; fist fRest[#]; fild fRest[#]; fxch; fsub; fstp fRest[#];") +
           PerLane("mov eax,iLower[#]; " + entry + "fld [eax]; fstp fLower[#]; mov eax,iUpper[#]; " + entry +
                   "fld [eax]; fstp fUpper[#]; fld fLower[#]; fld fLower[#]; fld fUpper[#]; fsub; fld fRest[#]; "
                   "fmul; fadd; fstp out0[#];");
}

std::string InterpolatingText(const Member& m)
{
    return Cells(m) + RowChoiceX87(m) + Position(m) + NeighbourIndicesX87() + Interpolation(m);
}

} // namespace

std::string SawtoothProgramText(bool sse2)
{
    if (!sse2)
        return InterpolatingText(kSawtooth);
    return Cells(kSawtooth) + "int tff=255; int iOne=1;\n" + kSawtooth.rowChoice +
           "cvtps2dq xmm2,xmm0; pand xmm2,tff; pslld xmm2,13; movaps waveIndex,xmm2;\n" + Position(kSawtooth) +
           "cvtps2dq xmm2,xmm0; movaps iLower,xmm2; paddd xmm2,iOne; movaps iUpper,xmm2;\n" +
           Interpolation(kSawtooth);
}

std::string SawtoothDBProgramText()
{
    return InterpolatingText(kSawtoothDB);
}

std::string SawtoothHBProgramText()
{
    return InterpolatingText(kSawtoothHB);
}

std::string SawtoothNIProgramText()
{
    const Member& m = kSawtoothNI;
    return Cells(m) + m.rowChoice +
           "movaps waveIndex,xmm0;\n"
           "fld waveIndex[0]; fld waveIndex[1]; fld waveIndex[2]; fld waveIndex[3];\n"
           "fistp waveIndex[3]; fistp waveIndex[2]; fistp waveIndex[1]; fistp waveIndex[0];\n" +
           RowOffset() + Position(m) +
           "fld out0[0]; fld out0[1]; fld out0[2]; fld out0[3];\n"
           "fistp out0[3]; fistp out0[2]; fistp out0[1]; fistp out0[0];\n" +
           PerLane("mov eax,out0[#]; and eax,2047; shl eax,2; add eax,sawtooth; add eax,waveIndex[#]; fld [eax]; "
                   "fstp out0[#];");
}

std::string TriangleProgramText()
{
    return InterpolatingText(kTriangle);
}

namespace {

// The wavetable files live beside the running plug-in, or in the install folder of the environment; a plug-in
// builds its table before it goes on, the environment in the background. The folder is looked up only for the
// one build per process.
std::string WaveTableFolder()
{
    return PluginMode ? GetModuleFileFolder() : GetInstallFolder();
}

void StartSaw()
{
    if (!SawStarted)
        StartSawTable(WaveTableFolder(), PluginMode);
}

void StartTriangle()
{
    if (!TriangleStarted)
        StartTriangleTable(WaveTableFolder(), PluginMode);
}

std::unique_ptr<CCode> g_sawtoothCode;
std::unique_ptr<CCode> g_sawtoothHBCode;
std::unique_ptr<CCode> g_triangleCode;

const CInstStreamProgram::Info kSawtoothInfo{
    [] { return SawtoothProgramText(HasSse2); }, "Sawtooth",
    "Generates a bandlimited Sawtooth wave using a 256*2K sample wave table and linear interpolation", &g_sawtoothCode,
    StartSaw};
const CInstStreamProgram::Info kSawtoothDBInfo{
    SawtoothDBProgramText, "Sawtooth DB",
    "Same as the Sawtooth but uses harmonics up to double the available bandwidth.\n"
    "This is provided primarily for learning purposes.",
    nullptr, StartSaw};
const CInstStreamProgram::Info kSawtoothHBInfo{
    SawtoothHBProgramText, "Sawtooth HB",
    "Same as the Sawtooth but only using harmonics up to half of the available bandwidth", &g_sawtoothHBCode,
    StartSaw};
const CInstStreamProgram::Info kSawtoothNIInfo{SawtoothNIProgramText, "Sawtooth NI", "", nullptr, StartSaw};
const CInstStreamProgram::Info kTriangleInfo{
    TriangleProgramText, "Triangle",
    "Generates a bandlimited Triangle wave using a 256*2K sample wave table and linear interpolation",
    &g_triangleCode, StartTriangle};

} // namespace

KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstSawtooth, kSawtoothInfo)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstSawtoothDB, kSawtoothDBInfo)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstSawtoothHB, kSawtoothHBInfo)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstSawtoothNI, kSawtoothNIInfo)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstTriangle, kTriangleInfo)

} // namespace korvane
