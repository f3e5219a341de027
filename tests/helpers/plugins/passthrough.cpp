// A stereo effect that copies its inputs to its outputs, logs every dispatcher call and every block's length, gives
// no name of its own, and exports only "VSTPluginMain".
#include "FixturePlugin.h"

namespace {

using namespace fixture;

VstIntPtr Dispatcher(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr value, void*, float opt)
{
    LogCall(opcode, value, opt);
    return 0;
}

void Process(AEffect*, float** inputs, float** outputs, std::int32_t frames)
{
    Log("process " + std::to_string(frames));
    for (int c = 0; c < 2; ++c)
        std::memcpy(outputs[c], inputs[c], static_cast<std::size_t>(frames) * sizeof(float));
}

} // namespace

FIXTURE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master)
{
    return MakeEffect(master, 2, 2, 0, Dispatcher, Process);
}
