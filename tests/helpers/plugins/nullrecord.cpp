// A plug-in entry that gives no record.
#include "platform/VstInterface.h"

extern "C" __attribute__((visibility("default"))) korvane::vst::AEffect* VSTPluginMain(korvane::vst::audioMasterCallback)
{
    return nullptr;
}
