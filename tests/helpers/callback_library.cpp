// A stand-in for a library that calls back into the program that loaded it, as the JACK library calls a client's
// process callback from its thread and a hosted plug-in calls its host. Its one export is named as a plug-in's
// entry, which every plug-in shares; the leak check test builds it under the names of the libraries whose
// allocations the sanitizer build leaves out of its leak report.
extern "C" __attribute__((visibility("default"), noinline)) void VSTPluginMain(void (*callback)())
{
    callback();
    // An instruction after the call keeps this frame on the callback's stack (no tail call).
    __asm__ __volatile__("");
}
