#pragma once
// Runs an external program without a shell and captures what it writes. The program is started directly from an
// argument vector (posix_spawn), so no blank, quote or other character in an argument can make another program run.
#include <cstddef>
#include <string>
#include <vector>

namespace korvane {

struct ProcessOptions {
    // Standard error goes into the capture beside standard output (one pipe); otherwise to /dev/null.
    bool captureStandardError = true;
    // At most this many bytes of the output are kept; the rest is read and dropped, so the program never blocks.
    std::size_t maxOutput = 1024 * 1024;
};

struct ProcessResult {
    bool started = false;    // false: the program was not found or could not be executed
    int exitCode = -1;       // the program's exit status; -1 when it did not exit normally (or never started)
    std::string output;      // the captured bytes, exactly as written
    bool truncated = false;  // the program wrote more than maxOutput bytes
};

// Starts argv[0] with the arguments argv. A name without a '/' is looked up in PATH. The child gets /dev/null as
// standard input, the capture pipe as standard output (and standard error) and no other descriptor of this process.
// Reads until every holder of the pipe has closed it, then reaps the child; the caller's thread blocks meanwhile.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Splits an argument text into arguments by the Windows command-line rules: blanks and tabs separate, double quotes
// group (a doubled quote inside quotes is a literal quote), 2n backslashes before a quote give n backslashes and a
// quote character that groups, 2n+1 give n backslashes and a literal quote; other backslashes stay as they are.
std::vector<std::string> SplitCommandLineArguments(const std::string& args);

} // namespace korvane
