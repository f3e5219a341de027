#include "PluginLoading.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace {

// The file opens and does not begin as an ELF file does (a schematic, a WAV file, ...).
bool IsOtherFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::array<char, 4> start{};
    file.read(start.data(), start.size());
    return start != std::array<char, 4>{'\x7f', 'E', 'L', 'F'};
}

} // namespace

bool LoadPlugin(korvane::CRenderHost& host, const std::string& path, const std::string& command)
{
    if (host.Load(path))
        return true;
    // Messages begin with the command's first word, as the tool's others do.
    const std::string prefix = "korvane " + command.substr(0, command.find(' ')) + ": ";
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), host.Error().c_str());
    if (IsOtherFile(path))
        std::fprintf(stderr,
                     "%s%s is not a plug-in library: %s takes a VST 2 plug-in (.so); a schematic becomes one with "
                     "\"korvane export SCHEMATIC OUT.so\"\n",
                     prefix.c_str(), path.c_str(), command.c_str());
    return false;
}
