// A synth (no inputs, two outputs, one parameter "Level" of 0.5 that its outputs hold) whose record or answers the
// environment variable FIXTURE_FAULT spoils as its entry runs:
//   nodispatcher   no dispatcher
//   noreplacing    says it processes replacing but gives no processReplacing (its process call still plays)
//   noprocess      neither processReplacing nor process
//   inputs, outputs, parameters, programs   2^30 of them
//   nooutputs      no outputs
//   nan            its outputs hold NaN
//   nochunkdata    its chunk answer gives 100 bytes and no data
//   negativechunk  its chunk answer gives data and a size of -5 bytes
#include "FixturePlugin.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

using namespace fixture;

constexpr std::int32_t kHuge = 1 << 30;

std::string g_fault;
float g_level = 0.5f;

VstIntPtr Dispatcher(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr, void* ptr, float)
{
    switch (opcode) {
    case effGetEffectName:
        std::strcpy(static_cast<char*>(ptr), "Faulty");
        return 1;
    case effGetParamName:
        std::strcpy(static_cast<char*>(ptr), "Level");
        return 0;
    case effGetChunk: {
        static char data[16] = "chunk";
        if (g_fault == "negativechunk") {
            *static_cast<void**>(ptr) = data;
            return -5;
        }
        if (g_fault != "nochunkdata")
            return 0;
        *static_cast<void**>(ptr) = nullptr;
        return 100;
    }
    default:
        return 0;
    }
}

void Process(AEffect* effect, float**, float** outputs, std::int32_t frames)
{
    const float value = g_fault == "nan" ? std::numeric_limits<float>::quiet_NaN() : g_level;
    for (int c = 0; c < effect->numOutputs; ++c)
        std::fill(outputs[c], outputs[c] + frames, value);
}

float GetParameter(AEffect*, std::int32_t)
{
    return g_level;
}

void SetParameter(AEffect*, std::int32_t, float value)
{
    g_level = value;
}

} // namespace

FIXTURE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master)
{
    const char* fault = std::getenv("FIXTURE_FAULT");
    g_fault = fault ? fault : "";
    AEffect* effect = MakeEffect(master, 0, 2, effFlagsIsSynth, Dispatcher, Process);
    if (!effect)
        return nullptr;
    effect->numParams = 1;
    effect->getParameter = GetParameter;
    effect->setParameter = SetParameter;
    if (g_fault == "nodispatcher")
        effect->dispatcher = nullptr;
    if (g_fault == "noreplacing" || g_fault == "noprocess")
        effect->processReplacing = nullptr;
    if (g_fault == "noprocess")
        effect->process = nullptr;
    if (g_fault == "inputs")
        effect->numInputs = kHuge;
    if (g_fault == "outputs")
        effect->numOutputs = kHuge;
    if (g_fault == "parameters")
        effect->numParams = kHuge;
    if (g_fault == "programs")
        effect->numPrograms = kHuge;
    if (g_fault == "nooutputs")
        effect->numOutputs = 0;
    return effect;
}
