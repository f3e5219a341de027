// A plug-in entry whose record has another magic.
#include "platform/VstInterface.h"

namespace {
korvane::vst::AEffect g_record{};
}

extern "C" __attribute__((visibility("default"))) korvane::vst::AEffect* VSTPluginMain(korvane::vst::audioMasterCallback)
{
    g_record.magic = 0x12345678;
    return &g_record;
}
