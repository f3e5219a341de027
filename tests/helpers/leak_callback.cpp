// A program whose callback leaks on purpose, called back from a library: the leak check tests start it with the
// path of a stand-in library (callback_library.cpp) and expect the sanitizer build's leak report of the callback's
// allocation, whatever the library's name. Prints "called back" once the library has called the callback.
//   leak_callback LIBRARY
#include <cstdio>
#include <dlfcn.h>

namespace {

__attribute__((noinline)) void LeakInCallback()
{
    int* lost = new int[100];
    lost[0] = 1;
}

}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<void (*)(void (*)())>(dlsym(library, "VSTPluginMain"));
    if (entry == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    entry(LeakInCallback);
    // Written out now: a leak check that finds leaks ends the program without flushing standard output.
    std::puts("called back");
    std::fflush(stdout);
    // The library stays loaded, so that the leak check at exit matches the suppressions against its frames.
    return 0;
}
