// The plug-in library's only export: the VST 2 entry "main", called by the host with its audioMaster callback.
#include "vst/LibraryHooks.h"
#include "vst/PluginMain.h"

extern "C" __attribute__((visibility("default"))) korvane::vst::AEffect* KorvanePluginMain(
    korvane::vst::audioMasterCallback audioMaster) __asm__("main");

extern "C" korvane::vst::AEffect* KorvanePluginMain(korvane::vst::audioMasterCallback audioMaster)
{
    korvane::RegisterLibraryHooks();
    return korvane::CreatePluginEffect(audioMaster, korvane::CPluginApp::Instance());
}
