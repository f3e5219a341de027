#include "components/stream/Filters.h"

#include "components/stream/StreamText.h"

namespace korvane {

using namespace streamtext;

namespace {

// The smallest resonance the coefficients take: at 0 or below rcpps gives an infinite or negative K/Q, and the
// not-a-number that follows would stay in the section states for good.
constexpr const char* kResonanceFloor = "float rmin=0.01;\n";

// Low-pass coefficients from the cut-off and resonance cells, every fourth sample: the cut-off clamped to vmin to
// vmax, sin(w/2) and cos(w/2) from the sine table, K = tan(w/2), then the bilinear low pass normalised by
// rcpps(K*K + 1 + K/Q). The five results are stored into the cells named, in the order a0, a2, a1, b1, b2.
std::string CoefficientText(const char* cutoff, const char* resonance, const char* a0, const char* a1,
                            const char* a2, const char* b1, const char* b2)
{
    const std::string c(cutoff), q(resonance);
    return ControlRateGuard() +
           "movaps xmm0," + c + "; minps xmm0,vmax; maxps xmm0,vmin; mulps xmm0,mult; mulps xmm0,four; "
           "movaps sin,xmm0; addps xmm0,add; movaps cos,xmm0;\n" +
           NearestEntryX87("sin", 65535, "sine") + NearestEntryX87("cos", 65535, "sine") +
           "movaps xmm1,cos; rcpps xmm1,xmm1; movaps cos,xmm1;\n"
           "movaps xmm2,sin; mulps xmm2,xmm1; movaps xmm3,xmm2; mulps xmm3,xmm2;\n"
           "movaps xmm4," + q + "; maxps xmm4,rmin; rcpps xmm4,xmm4; mulps xmm4,xmm2;\n"
           "movaps xmm5,xmm3; addps xmm5,one; addps xmm5,xmm4; rcpps xmm5,xmm5;\n"
           "movaps xmm6,xmm3; mulps xmm6,xmm5; movaps " + a0 + ",xmm6; movaps " + a2 + ",xmm6; mulps xmm6,two; "
           "movaps " + a1 + ",xmm6;\n"
           "movaps xmm7,xmm3; addps xmm7,mone; mulps xmm7,two; mulps xmm7,xmm5; movaps " + b1 + ",xmm7;\n"
           "movaps xmm6,xmm4; mulps xmm6,mone; movaps xmm7,xmm3; addps xmm7,one; addps xmm6,xmm7; "
           "mulps xmm6,xmm5; movaps " + b2 + ",xmm6;\n"
           "end:\n";
}

// The cells both coefficient programs declare, after their own leading ones.
std::string CoefficientCells(const char* vmax, const char* vmin)
{
    return std::string("float one=1.0; float mone=-1.0; float two=2.0; float sin=0.0; float cos=0.0; float vmax=") +
           vmax + "; float vmin=" + vmin + "; float four=0.25; float mult=65536; float add=16384;\n";
}

// One direct-form-II section: w = ((s2 x -B2) + (s1 x -B1)) + x; y = (w x A0 + s2 x A2) + s1 x A1; the old s1
// passes the denormal guard into s2 and w becomes s1. The coefficients are negated by the cell holding -1.
std::string SectionText(const std::string& x, const std::string& a0, const std::string& a1, const std::string& a2,
                        const std::string& b1, const std::string& b2, const std::string& s1, const std::string& s2,
                        const std::string& minusOne)
{
    return "movaps xmm0," + s2 + "; movaps xmm1," + b2 + "; mulps xmm1," + minusOne + "; mulps xmm0,xmm1; "
           "movaps xmm1," + s1 + "; movaps xmm2," + b1 + "; mulps xmm2," + minusOne + "; mulps xmm1,xmm2; "
           "addps xmm0,xmm1; addps xmm0," + x + ";\n"
           "movaps xmm1,xmm0; mulps xmm1," + a0 + "; movaps xmm2," + s2 + "; mulps xmm2," + a2 + "; addps xmm1,xmm2; "
           "movaps xmm2," + s1 + "; mulps xmm2," + a1 + "; addps xmm1,xmm2;\n"
           "movaps xmm3," + s1 + "; addps xmm3,aa; addps xmm3,ss; movaps " + s2 + ",xmm3; movaps " + s1 + ",xmm0; "
           "movaps out0,xmm1;\n";
}

} // namespace

std::string LowPassFilterProgramText()
{
    return "float aa=1e-18; float ss=-1e-18;\n" + CoefficientCells("0.99", "0.005") +
           "float a0=0.0; float a1=0.0; float a2=0.0; float b1=0.0; float b2=0.0; float d1=0.0; float d2=0.0; "
           "float e1=0.0; float e2=0.0;\n" +
           kResonanceFloor + CoefficientText("in1", "in2", "a0", "a1", "a2", "b1", "b2") +
           SectionText("in0", "a0", "a1", "a2", "b1", "b2", "d1", "d2", "mone") +
           SectionText("out0", "a0", "a1", "a2", "b1", "b2", "e1", "e2", "mone");
}

std::string FilterCoefficientsProgramText()
{
    return CoefficientCells("0.997", "0.01") + kResonanceFloor +
           CoefficientText("in0", "in1", "out0", "out1", "out2", "out3", "out4");
}

std::string BiquadProgramText()
{
    return "float aa=1e-18; float ss=-1e-18; float a0=0.0; float a1=0.0; float a2=0.0; float b1=0.0; float b2=0.0; "
           "float d1=0.0; float d2=0.0; float minus1=-1.0;\n" +
           SectionText("in0", "in1", "in2", "in3", "in4", "in5", "d1", "d2", "minus1");
}

namespace {

const CInstStreamProgram::Info kLowPass{LowPassFilterProgramText, "Low Pass Filter",
                                        "A biquad IIR filter using 2 poles, 2 zeros and 12dB per octave"};
const CInstStreamProgram::Info kCoefficients{
    FilterCoefficientsProgramText, "Filter Coefficients",
    "Calculates the coefficients used for a biquad IIR filter using 2 poles, 2 zeros and 12dB per octave"};
const CInstStreamProgram::Info kBiquad{BiquadProgramText, "Low Pass Filter",
                                       "A biquad IIR filter using 2 poles, 2 zeros and 12dB per octave. The "
                                       "coefficients for this filter are taken as inputs"};

} // namespace

KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstLowPassFilter, kLowPass)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstFilterCoefficients, kCoefficients)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstBiquad, kBiquad)

} // namespace korvane
