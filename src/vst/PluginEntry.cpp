// The plug-in's only export: the VST 2 entry "main", called by the host with its audioMaster callback.
// The plug-in shell is not built yet, so the entry answers that it has no plug-in (a null record).

extern "C" __attribute__((visibility("default"))) void* KorvanePluginMain(void* audioMaster) __asm__("main");

extern "C" void* KorvanePluginMain(void* /*audioMaster*/)
{
    return nullptr;
}
