/*
 * Runs a program when input 2 is triggered, with the path pulled from input 0 and the arguments
 * from input 1, then fires output 0 once RunAndCapture has returned.
 */
#include "components/data/CInstShellExecute.h"

#include "components/data/DataPins.h"
#include "platform/NativePath.h"
#include "platform/Process.h"

namespace korvane {

namespace {
const ComponentNames kNames{"Shell Execute", "Executes a program given a path and optional parameters"};
} // namespace

CInstShellExecute::CInstShellExecute(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

std::string CInstShellExecute::RunAndCapture(const std::string& path, const std::string& args)
{
    // Counts a separator and one closing character: 4 and 5 characters make 11. A longer command
    // gives an empty result and starts nothing.
    if (path.size() + 1 + args.size() + 1 > kMaxCommandLine)
        return {};
    std::string program = path;
    // Surrounding quotes are removed because the path becomes an argument of its own.
    if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
        program = program.substr(1, program.size() - 2);
    std::vector<std::string> argv{ToNativePath(program)};
    for (std::string& arg : SplitCommandLineArguments(args))
        argv.push_back(std::move(arg));
    ProcessOptions options;
    options.maxOutput = kMaxOutput;
    return RunProcess(argv, options).output;
}

void CInstShellExecute::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    const std::string path = datapins::PullString(*this, 0);
    const std::string args = datapins::PullString(*this, 1);
    // The captured output is not used here, and the trigger fires whatever it was.
    RunAndCapture(path, args);
    datapins::FireNew(*this, 0);
}

} // namespace korvane
