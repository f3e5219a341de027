#pragma once
// Subcommands of the korvane command-line tool. Each takes the arguments after its own name and answers the
// process exit status.
#include <string>
#include <vector>

int RunArchiveCommand(const std::vector<std::string>& args);
int RunDbCommand(const std::vector<std::string>& args);
int RunAsmCommand(const std::vector<std::string>& args);
int RunDevicesCommand(const std::vector<std::string>& args);
int RunPlayCommand(const std::vector<std::string>& args);
int RunSchematicCommand(const std::vector<std::string>& args);
