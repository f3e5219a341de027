/*
 * Builds the text of a four-lane SSE envelope program, turns times and a sustain level into slopes
 * per tick, and writes them into one voice's lane of the process's data block. The text must be
 * set and assembled before a lane can be written, because cells are found by variable name in the
 * assembled code. A lane then moves from attack to sustain on its own, and the program works out
 * the final release slope itself from the level reached and the relSamples cell. The lane
 * functions are free functions, so another component can run the same program with its own source
 * of values.
 */
#include "components/stream/Adsr.h"

#include "assembler/CCode.h"
#include "assembler/CVar.h"
#include "components/stream/StreamText.h"
#include "engine/BindingContext.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"

#include <algorithm>

namespace korvane {

namespace {

// Minimum attack, decay and release times in samples.
constexpr int kControlRateMinimum = 5;
constexpr int kSampleRateMinimum = 2;

// Indices into m_inputs, so the order must match the order of the component's input connectors.
enum Pin { kAttackPin, kDecayPin, kSustainPin, kReleasePin, kHoldPin };

// Stages are whole numbers held as floats, and the stageXxx cells lie halfway between them, so two
// comparisons pick out one stage: 1.5 to 2.5 is decay. WriteAdsrLane, WatchStage and
// ResetReleaseSlope look cells up by these names; a cell renamed only here would be skipped
// without an error.
const char* const kCells =
    "float attack=0.0005; float decay=-0.0005; float sustain=0.5; float release=-0.0001; float relSamples=-500;\n"
    "float value=0.0; float stage=1.0; float stageAttack=0.5; float stageDecay=1.5; float stageSustain=2.5;\n"
    "float stageRelease=3.5; float stageFree=4.5; float one=1.0; float zero=0.0; float half=0.5;\n"
    "float bcalculated=0.0;\n";

// xmm7 holds the stage of the tick's start, xmm1 the attack mask, xmm3 the decay mask, xmm5 the release mask;
// xmm0 is the result.
const char* const kTick =
    // attack
    "movaps xmm7,stage;\n"
    "movaps xmm1,xmm7; cmpps xmm1,stageAttack,5; movaps xmm2,xmm7; cmpps xmm2,stageDecay,2; andps xmm1,xmm2;\n"
    "movaps xmm2,attack; andps xmm2,xmm1; addps xmm0,xmm2;\n"
    // decay, floored at the sustain level
    "movaps xmm3,xmm7; cmpps xmm3,stageDecay,5; movaps xmm2,xmm7; cmpps xmm2,stageSustain,2; andps xmm3,xmm2;\n"
    "movaps xmm2,decay; andps xmm2,xmm3; addps xmm0,xmm2;\n"
    "movaps xmm2,xmm0; subps xmm2,sustain; movaps xmm4,xmm2; cmpps xmm4,zero,2; andps xmm4,xmm3;\n"
    "andps xmm2,xmm4; subps xmm0,xmm2;\n"
    // sustain
    "movaps xmm4,xmm7; cmpps xmm4,stageSustain,5; movaps xmm2,xmm7; cmpps xmm2,stageRelease,2; andps xmm4,xmm2;\n"
    "movaps xmm2,sustain; andps xmm2,xmm4; andnps xmm4,xmm0; orps xmm4,xmm2; movaps xmm0,xmm4;\n"
    // release, added from stage 3.5 on
    "movaps xmm5,xmm7; cmpps xmm5,stageRelease,5; movaps xmm2,release; andps xmm2,xmm5; addps xmm0,xmm2;\n"
    "movaps xmm2,xmm7; cmpps xmm2,stageFree,2; andps xmm5,xmm2;\n"
    // stage advance
    "movaps xmm2,xmm0; cmpps xmm2,one,5; andps xmm2,xmm1;\n"
    "movaps xmm4,xmm0; cmpps xmm4,sustain,2; andps xmm4,xmm3; orps xmm2,xmm4;\n"
    "movaps xmm4,xmm0; cmpps xmm4,zero,2; andps xmm4,xmm5; orps xmm2,xmm4;\n"
    "andps xmm2,one; addps xmm7,xmm2; movaps stage,xmm7;\n"
    // the release slope from the level at release, once per voice
    "movaps xmm2,bcalculated; cmpps xmm2,half,2; andps xmm2,xmm5;\n"
    "movaps xmm6,relSamples; rcpps xmm6,xmm6; mulps xmm6,value; andps xmm6,xmm2;\n"
    "movaps xmm4,release; movaps xmm3,xmm2; andnps xmm3,xmm4; orps xmm6,xmm3; movaps release,xmm6;\n"
    "movaps xmm4,bcalculated; movaps xmm3,xmm2; andnps xmm3,xmm4; movaps xmm4,one; andps xmm4,xmm2;\n"
    "orps xmm3,xmm4; movaps bcalculated,xmm3;\n"
    // finished lanes output 0
    "movaps xmm2,xmm7; cmpps xmm2,stageFree,2; andps xmm0,xmm2;\n";

// The clamp of the result to 0 .. 1.
const char* const kClamp = "maxps xmm0,zero; minps xmm0,one;\n";

// Shared by the CInstAdsr instances only; the sampling-rate envelope has a different text and
// assembles its own code.
std::unique_ptr<CCode> g_adsrCode;

} // namespace

std::string AdsrProgramText(bool controlRate, bool clamp)
{
    std::string text = kCells;
    // Loaded ahead of the guard, so that a sample on which the tick is skipped still has the last
    // level in xmm0 for out0.
    text += "movaps xmm0,value;\n";
    if (controlRate)
        text += streamtext::ControlRateGuard();
    text += kTick;
    if (clamp)
        text += kClamp;
    // The level is stored before the end label and output after it: a skipped sample repeats the
    // old level and leaves the value cell alone.
    return text + "movaps value,xmm0;\nend:\nmovaps out0,xmm0;\n";
}

AdsrLaneParameters ComputeAdsrLaneParameters(bool controlRate, int attack, int decay, float sustain, int release)
{
    const int minimum = controlRate ? kControlRateMinimum : kSampleRateMinimum;
    return AdsrLaneFromSamples(controlRate, std::max(attack, minimum), std::max(decay, minimum), sustain,
                               std::max(release, minimum));
}

// Slopes are per tick, and a control-rate tick covers four samples. With controlRate, times of
// 1000 and a sustain of 0.5 give attack 4/1000 = 0.004, decay 4 x -0.5/1000 = -0.002, release
// -0.002 and relSamples -250.
AdsrLaneParameters AdsrLaneFromSamples(bool controlRate, int attack, int decay, float sustain, int release)
{
    // The floating-point unit's precision, rounded once to single precision.
    const long double a = attack;
    const long double d = decay;
    // Kept as an integer, unlike the other times, so that r / 4 below drops the remainder: 1003
    // samples make 250 ticks.
    const int r = release;
    const long double s = sustain;
    AdsrLaneParameters lane{};
    lane.sustain = sustain;
    if (controlRate) {
        // A negative sustain counts as 0 for the release slope, which would otherwise rise. The
        // sustain cell itself keeps the negative level.
        const long double positive = sustain < 0.0f ? 0.0L : s;
        lane.attack = static_cast<float>(4.0L * (1.0L / a));
        lane.decay = static_cast<float>(4.0L * (-(1.0L - s) / d));
        lane.release = static_cast<float>(4.0L * (-(positive / r)));
        // Negative on purpose: the program multiplies its reciprocal by the level at release, so a
        // level of 0.8 over -250 ticks gives about -0.0032 per tick.
        lane.relSamples = static_cast<float>(-(r / 4));
    } else {
        lane.attack = static_cast<float>(1.0L / a);
        lane.decay = static_cast<float>(-(1.0L - s) / d);
        lane.release = static_cast<float>(-(s / r));
        lane.relSamples = static_cast<float>(-r);
    }
    return lane;
}

// A variable has four consecutive floats in the block, one per lane, so lane 2 lies 8 bytes past
// the variable's offset. The lane is not range checked; it must be 0 to 3. The process is touched
// only once the name has been found.
float* AdsrLaneCell(const CCode* code, CSoundProcess* process, const char* name, int lane)
{
    const CVar* var = code ? code->FindVar(name) : nullptr;
    if (!var)
        return nullptr;
    return reinterpret_cast<float*>(process->GetDataBlock() + var->GetDataOffset() + 4 * lane);
}

// Writes one lane only, so voices in the other lanes keep running undisturbed. The stage, value
// and bcalculated cells are not touched here; they have to be set elsewhere for a new note.
void WriteAdsrLane(const CCode* code, CSoundProcess* process, int lane, const AdsrLaneParameters& parameters)
{
    const std::pair<const char*, float> cells[] = {{"sustain", parameters.sustain},
                                                   {"attack", parameters.attack},
                                                   {"decay", parameters.decay},
                                                   {"release", parameters.release},
                                                   {"relSamples", parameters.relSamples}};
    for (const auto& [name, value] : cells) {
        if (float* cell = AdsrLaneCell(code, process, name, lane))
            *cell = value;
    }
}

// ---- Shared behaviour ----

CAdsrEnvelope::CAdsrEnvelope(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                             bool controlRate)
    : CAdsrBase(synth, parent, type, x, y), m_controlRate(controlRate)
{
    // Only the text is set here; the derived constructors assemble it afterwards, since one shares
    // its code and the other does not.
    m_text = AdsrProgramText(controlRate);
}

std::string CAdsrEnvelope::GetDescription()
{
    return "Attack, Decay, Sustain and Release. The classic envelope generator using linear segments";
}

void CAdsrEnvelope::R2L_InitData(int wave, BindingContext* context, int /*connector*/)
{
    m_initDataId = wave;
    // Registration comes first in the condition, so an envelope without code is still registered,
    // just with no variables. A refused registration returns early and keeps the variables from
    // being added twice.
    if (!context->RegisterEnvelope(this) || !m_pCode)
        return;
    for (int i = 0; i < m_pCode->GetVarCount(); ++i) {
        CVar* var = m_pCode->GetVar(i);
        // Searching backwards from position 0 tests the prefix alone: "in0" is left out, while
        // "stage" is added.
        if (var->GetName().rfind("in", 0) != 0)
            context->m_variables.push_back(var);
    }
}

AdsrLaneParameters CAdsrEnvelope::ReadPins(int wave)
{
    const float sustain = m_inputs[kSustainPin]->R2L_GetFloat(wave);
    const int attack = m_inputs[kAttackPin]->R2L_GetInt(wave);
    const int decay = m_inputs[kDecayPin]->R2L_GetInt(wave);
    const int release = m_inputs[kReleasePin]->R2L_GetInt(wave);
    return ComputeAdsrLaneParameters(m_controlRate, attack, decay, sustain, release);
}

// Both calls hand over the address of the lane's stage cell, through which the process can follow
// and change the stage. Hold decides only which kind of record is made; if the code has no stage
// cell, no record is made.
void CAdsrEnvelope::WatchStage(CSoundProcess* process, int lane, bool hold)
{
    float* stage = AdsrLaneCell(m_pCode.get(), process, "stage", lane);
    if (!stage)
        return;
    if (hold)
        process->AddReleaseRecord(stage, lane);
    else
        process->AddReleaseRecord2(stage, lane);
}

// The pins are read at this moment, so a later change of a pin does not reach a sounding voice
// through this call.
void CAdsrEnvelope::OnVoiceStart(int wave, CSoundProcess* process, int lane)
{
    WriteAdsrLane(m_pCode.get(), process, lane, ReadPins(wave));
}

void CAdsrEnvelope::OnVoiceStop(int wave, CSoundProcess* process, int lane)
{
    WatchStage(process, lane, m_inputs[kHoldPin]->R2L_GetBoolean(wave));
}

// Does the work of OnVoiceStart and OnVoiceStop in one call, for callers that set up a lane in a
// single step.
void CAdsrEnvelope::InitLane(int wave, CSoundProcess* process, int lane, int /*connector*/)
{
    WriteAdsrLane(m_pCode.get(), process, lane, ReadPins(wave));
    WatchStage(process, lane, m_inputs[kHoldPin]->R2L_GetBoolean(wave));
}

// With the flag at 0, the first release tick replaces the slope by one measured from the current
// level and sets the flag to 1. If it stayed at 1, a later note would fall at the slope written at
// its start, which assumes the sustain level, even when released at another level.
void CAdsrEnvelope::ResetReleaseSlope(CSoundProcess* process, int lane)
{
    if (float* cell = AdsrLaneCell(m_pCode.get(), process, "bcalculated", lane))
        *cell = 0.0f;
}

// ---- The two envelopes ----

CInstAdsr::CInstAdsr(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CAdsrEnvelope(synth, parent, type, x, y, true)
{
    // The text is the same for each CInstAdsr, which is what allows one code object to serve them.
    AssembleShared(g_adsrCode);
}

std::string CInstAdsr::GetDisplayName()
{
    return "ADSR";
}

void CInstAdsr::OnEngineClose()
{
    g_adsrCode.reset();
}

CInstAdsrSampleRate::CInstAdsrSampleRate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CAdsrEnvelope(synth, parent, type, x, y, false)
{
    Assemble();
}

std::string CInstAdsrSampleRate::GetDisplayName()
{
    return "ADSR (sampling rate)";
}

std::string CInstAdsrSampleRate::GetDescription()
{
    return CAdsrEnvelope::GetDescription() +
           "\nThis component is the same as the ADSR but ut runs at sampling rate for greater accuracy. Use this if "
           "you want to use very short Attacks and require high precision";
}

} // namespace korvane
