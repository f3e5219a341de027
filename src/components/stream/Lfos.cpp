/*
 * Builds the assembler text of two low-frequency oscillators and of a pitch converter, and keeps
 * the converter's rate factor current. The oscillators are fixed texts handed to their shared base
 * class. The converter assembles its own text once, in its constructor, and that text reaches the
 * rate through the address of a member pointer. A sample rate change therefore only rewrites the
 * cell, with no new assembly. The listener registration has to follow the component as it is
 * attached, detached and destroyed.
 */
#include "components/stream/Lfos.h"

#include "components/stream/StreamText.h"
#include "engine/CSynth.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace korvane {

using namespace streamtext;

std::string SineLfoProgramText()
{
    // The sum of phase and in1 is scaled to a position in the 65536-entry cycle and parked in out0
    // for the lookup: 0.25 becomes 16384.
    return "float var=0.0; float one=1.0; float four=4.0; float mult=65536;\n" + ControlRateGuard() +
           PhaseAccumulator("four") + "addps xmm0,in1; mulps xmm0,mult; movaps out0,xmm0;\n" +
           NearestEntryX87("out0", 65535, "sine") + "end:\n";
}

std::string RampLfoProgramText()
{
    return "float var=0.0; float one=1.0;\n" + ControlRateGuard() + PhaseAccumulator("") + "movaps out0,xmm0;\nend:\n";
}

namespace {

// "float NAME=VALUE;" with the value printed to ten decimals, the way the program carries its constants.
std::string PrintedConstant(const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "float %s=%.10f;\r\n", name, value);
    return text;
}

} // namespace

std::string PitchToFreqProgramText(const void* rateCellPointer)
{
    static const char* const kPowerCells[] = {"over2",   "over6",   "over24",  "over120", "overf6",  "overf7",
                                              "overf8",  "overf9",  "overf10", "overf11", "overf12"};
    std::string text = "float twelve=12.0;\r\n" + PrintedConstant("over12", static_cast<float>(1.0 / 12.0)) +
                       PrintedConstant("ln2", std::log(2.0)) + "float minus=-57.0;\r\nfloat one=1.0;\r\n"
                       "float over2=0.5;\r\n";
    // 1/k! for k = 3 to 12, each rounded to single precision before it is printed.
    double factorial = 2.0;
    // The loop starts at 3 because 1/2! is written out above as over2. Index k - 2 keeps names and
    // values in step: k = 3 fills over6 with 1/6, k = 6 fills overf6 with 1/720.
    for (int k = 3; k <= 12; ++k) {
        factorial *= k;
        text += PrintedConstant(kPowerCells[k - 2], static_cast<float>(1.0 / factorial));
    }
    // The code runs only when the low two bits of ecx are 0; otherwise it jumps to end and out0
    // keeps its value. xmm0 holds x = (note - 57) / 12 * ln 2, xmm1 starts as 1 + x and xmm2
    // carries the running power of x.
    text += "mov eax,ecx;\r\nand eax,3;\r\ncmp eax,0;\r\njnz end;\r\n"
            "movaps xmm0,in0;\r\naddps xmm0,minus;\r\nmulps xmm0,over12;\r\nmulps xmm0,ln2;\r\n"
            "movaps xmm1,xmm0;\r\naddps xmm1,one;\r\nmovaps xmm2,xmm0;\r\n";
    for (const char* cell : kPowerCells)
        text += std::string("mulps xmm2,xmm0;\r\nmovaps xmm3,xmm2;\r\nmulps xmm3,") + cell +
                ";\r\naddps xmm1,xmm3;\r\n";
    // Two loads are needed, first the pointer and then the cell. The closing half moves the
    // reference up an octave: note 69 gives 2 * rate * 0.5, which is 440 Hz in engine units, about
    // 0.01995 at a half rate of 22050.
    text += "mov eax," + AddressText(rateCellPointer) + ";\r\nmov eax,[eax];\r\nmovaps xmm0,[eax];\r\n"
            "mulps xmm1,xmm0;\r\nmulps xmm1,over2;\r\nmovaps out0,xmm1;\r\nend:\r\n";
    return text;
}

namespace {

const CInstStreamProgram::Info kSineLfo{SineLfoProgramText, "Sine LFO", "Low frequency Sine wave oscillator"};
const CInstStreamProgram::Info kRampLfo{RampLfoProgramText, "Ramp LFO", ""};

} // namespace

KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstSineLfo, kSineLfo)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstRampLfo, kRampLfo)

CInstPitchToFreq::CInstPitchToFreq(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y), m_rateBlock(new float[8])
{
    const auto address = reinterpret_cast<std::uintptr_t>(m_rateBlock.get());
    // movaps needs a 16-byte boundary, and eight floats leave room for one wherever the block
    // starts. With address % 16 equal to 4, three floats are skipped and the cell takes elements 3
    // to 6.
    m_pRate = m_rateBlock.get() + ((16 - address % 16) % 16) / sizeof(float);
    if (GetSynth())
        GetSynth()->AddSampleRateListener(this);
    // The block is allocated uninitialised, so the cell is filled before any program that reads it
    // is assembled.
    OnSampleRateChanged();
    m_text = PitchToFreqProgramText(&m_pRate);
    Assemble();
}

CInstPitchToFreq::~CInstPitchToFreq()
{
    LeaveEngineOnce();
}

void CInstPitchToFreq::LeaveEngine()
{
    if (GetSynth())
        GetSynth()->RemoveSampleRateListener(this);
    CInstDynBase2::LeaveEngine();
}

std::string CInstPitchToFreq::GetDisplayName()
{
    return "Pitch to Freq";
}

std::string CInstPitchToFreq::GetDescription()
{
    return "Converts from pitch to frequency";
}

void CInstPitchToFreq::OnSampleRateChanged()
{
    const float halfRate = GetSynth() ? GetSynth()->GetSampleRate() * 0.5f : 22050.0f;
    const float rate = 440.0f / halfRate;
    for (int lane = 0; lane < 4; ++lane)
        m_pRate[lane] = rate;
}

void CInstPitchToFreq::DetachLinks()
{
    if (GetSynth())
        GetSynth()->RemoveSampleRateListener(this);
    CInstDynBase2::DetachLinks();
}

void CInstPitchToFreq::AttachLinks()
{
    CInstDynBase2::AttachLinks();
    if (GetSynth()) {
        // The rate may have changed while the component was not listening, so the cell is
        // recomputed after registering again.
        GetSynth()->AddSampleRateListener(this);
        OnSampleRateChanged();
    }
}

} // namespace korvane
