#pragma once
// One run of the command-line tool on a throwaway X server, as a user starts it: its settings folder, standard
// output and error are files in the test's folder; its windows are found by their titles; it is stopped by its
// process id when the run goes out of scope.
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

class XvfbToolRun {
public:
    // Long enough for a start under emulation.
    static constexpr std::chrono::seconds kPatience{60};

    // The tool's program, its files kept in the folder.
    XvfbToolRun(const XvfbServer& server, std::string tool, std::filesystem::path folder);
    XvfbToolRun(const XvfbToolRun&) = delete;
    XvfbToolRun& operator=(const XvfbToolRun&) = delete;

    // Starts the tool with the arguments, with settings of its own and the extra environment entries, in the
    // working folder when one is given. Fontconfig keeps its caches until the process ends; in the sanitizer build
    // the tool's leak check must not count them.
    bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
               const std::string& workingFolder = {});
    // The id of the shown window whose title matches, once it is on the screen; empty when it never came (or the
    // tool ended).
    std::string FindWindow(const std::string& title);
    // Whether a shown window's title matches, now.
    bool IsShown(const std::string& title) const;
    bool HasEnded() { return m_process.HasEnded(); }
    // The tool's exit status once it ended; -1 when it did not end in time.
    int ExitStatus() { return m_process.ExitStatus(kPatience); }
    std::string Output() const;
    std::string Errors() const;

private:
    const XvfbServer& m_server;
    std::string m_tool;
    std::filesystem::path m_folder;
    ChildProcess m_process;
};

} // namespace korvane::test
