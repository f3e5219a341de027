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
int RunPanelCommand(const std::vector<std::string>& args);
int RunEditCommand(const std::vector<std::string>& args);

int RunCodeCommand(const std::vector<std::string>& args);
int RunMidiCommand(const std::vector<std::string>& args);

// Assembles a stream assembly text and prints its listing, labels, fixups, stage sizes and decoded instructions;
// answers 1 (after saying where and why) when a statement matched no form or read a variable not declared before it.
int PrintAssembly(const std::string& text);
// The text with its "\r" removed: the programs' line ends are "\r\n", a terminal wants "\n".
std::string TerminalText(const std::string& text);
// The text on one line: a tab, a line feed, a carriage return and a backslash become \t, \n, \r and \\.
std::string EscapedText(const std::string& text);
int RunSchematicCommand(const std::vector<std::string>& args);
int RunRenderCommand(const std::vector<std::string>& args);
int RunExportCommand(const std::vector<std::string>& args);
int RunPluginCommand(const std::vector<std::string>& args);
int RunExampleCommand(const std::vector<std::string>& args);
int RunWaveCommand(const std::vector<std::string>& args);
