// Allocations that libraries keep for the life of the process, which the sanitizer build's leak check would report
// at the exit of every program and test program that reaches them: Fontconfig loads its configuration and font cache
// once, when the first text is laid out; ZynAddSubFX's plug-in entry allocates records that its close never frees;
// the i386 JACK client's open of the host's metadata database through Berkeley DB fails on the format when the host's
// server made the database first, and Berkeley DB keeps what it allocated for it, as the JACK client keeps its own.
// The suppressions used are not listed at exit: the list would end what a program writes to standard error. The
// sanitizer build adds this file to every program it links; elsewhere it is empty.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:ZynAddSubFX.so\n"
           "leak:libdb-5.3.so\n"
           "leak:libjack.so\n";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif
