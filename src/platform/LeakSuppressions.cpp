// Allocations that libraries keep for the life of the process, which the sanitizer build's leak check would report
// at the exit of every program and test program that reaches them. LeakSanitizer matches each pattern inside the
// module name, function name and file name of every frame of an allocation's stack, and a stack passes through our
// own code wherever a library calls us back (the JACK client's process and shutdown callbacks, a hosted plug-in
// calling its host): so a pattern names a library's own function, the one nearest the allocation that the stack
// recorded at allocation shows, never a module nor a name our code or every plug-in shares. That stack follows
// frame pointers, which these libraries do not keep: it holds the library's frame that called the allocator and
// seldom more.
//   __os_malloc    Berkeley DB's allocator, under the i386 JACK client's open of the host's metadata database: the
//                  open fails on the format when the host's server made the database first, and Berkeley DB keeps
//                  what it allocated for the environment.
// One module stays named, as no function of its own is on the recorded stacks:
//   libfontconfig  Fontconfig holds its patterns' and character sets' arrays through offsets, not pointers, so
//                  its configuration and cache, loaded once for the process, look unreferenced; the frame that
//                  allocates is an internal function with no name outside the library. Fontconfig calls no code
//                  of ours, so no allocation of ours has it on its stack.
// What a hosted plug-in keeps for good (ZynAddSubFX's entry allocates records its close never frees) is left out
// where a test hosts it, never here: here it would leave out what our host callback allocates while a plug-in of
// that name calls it.
// The suppressions used are not listed at exit: the list would end what a program writes to standard error. The
// sanitizer build adds this file to every program it links; elsewhere it is empty.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:__os_malloc\n"
           "leak:libfontconfig.so\n";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif
