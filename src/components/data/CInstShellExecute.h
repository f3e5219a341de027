#pragma once
// CInstShellExecute: runs a program with arguments, waits until its output ends, then fires Done (type id 286). The
// program is started directly, never through a shell: the arguments are split by the Windows rules into an
// argument vector, so no character in them can make another program run.
#include "components/data/CInstNamed.h"

#include <string>

namespace korvane {

class CInstShellExecute : public CInstNamed {
public:
    // The longest command line (path, one blank, arguments), its terminating zero included.
    static constexpr std::size_t kMaxCommandLine = 1024;
    // The most output kept; the rest is drained and dropped.
    static constexpr std::size_t kMaxOutput = 1024 * 1024;

    CInstShellExecute(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Input 2: runs input 0's program with input 1's arguments; Done fires also when it could not start.
    void L2R_TriggerId(int wave, int connector) override;

    // What the program wrote to standard output and standard error; empty when the command line is too long or
    // the program cannot be started. A name without a folder is looked up in PATH; a path in double quotes has
    // them removed.
    static std::string RunAndCapture(const std::string& path, const std::string& args);
};

} // namespace korvane
