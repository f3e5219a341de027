// The set-up's probe: an i386 program that says whether it runs natively or through an emulator.
#include "platform/Emulation.h"

#include <cstdio>

int main()
{
    std::puts(korvane::RunsUnderEmulation() ? "emulated" : "native");
    return 0;
}
