#include "platform/Emulation.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace korvane {

namespace {

std::string LinkTarget(int folder, const char* path)
{
    char target[4096];
    const ssize_t length = ::readlinkat(folder, path, target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

// The emulator answers "/proc/self/exe" with the emulated program's file. The same link reached relative to /proc
// is read by the kernel, which names the file the process really runs: the emulator's own under emulation.
bool RunsUnderEmulation()
{
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return false;
    const std::string real = LinkTarget(proc, "self/exe");
    ::close(proc);
    const std::string seen = LinkTarget(AT_FDCWD, "/proc/self/exe");
    return !real.empty() && !seen.empty() && real != seen;
}

} // namespace korvane
