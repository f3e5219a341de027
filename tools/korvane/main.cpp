// korvane: the command-line tool of the Korvane engine.
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

struct Command {
    int (*run)(const std::vector<std::string>&);
    const char* usage;
};

const std::map<std::string, Command>& Commands()
{
    static const std::map<std::string, Command> commands{
        {"archive", {RunArchiveCommand,
                     "archive pack [--plain] IN OUT   store a schematic stream as a schematic archive\n"
                     "  archive unpack IN OUT           read a schematic archive (compressed or plain) back"}},
    };
    return commands;
}

int Usage()
{
    std::fprintf(stderr, "usage: korvane COMMAND ARGS...\n");
    for (const auto& [name, command] : Commands())
        std::fprintf(stderr, "  %s\n", command.usage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const auto it = Commands().find(argv[1]);
    if (it == Commands().end())
        return Usage();
    try {
        return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane %s: %s\n", argv[1], e.what());
        return 1;
    }
}
