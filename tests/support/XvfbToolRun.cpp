/*
 * Launches the tool through the given server, with output and errors redirected to files that can
 * be read while it still runs. Windows are looked up by running xdotool on the same display. The
 * server is held by reference and must outlive the run, and the folder has to exist before Start,
 * as the files are opened in it.
 */
#include "support/XvfbToolRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvane::test {

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty text, the same as an empty file.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

XvfbToolRun::XvfbToolRun(const XvfbServer& server, std::string tool, std::filesystem::path folder)
    : m_server(server), m_tool(std::move(tool)), m_folder(std::move(folder))
{
}

bool XvfbToolRun::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                        const std::string& workingFolder)
{
    if (!m_server.IsRunning())
        return false;
    // The test program itself runs headless; the tool takes the X server.
    std::vector<std::string> entries{"KORVANE_WINDOWS=x11", "KORVANE_CONFIG_DIR=" + (m_folder / "config").string()};
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<std::string> command;
    if (!workingFolder.empty())
        command = {"env", "-C", workingFolder};
    command.push_back(m_tool);
    command.insert(command.end(), arguments.begin(), arguments.end());
    m_process.Watch(m_server.Start(command, (m_folder / "out").string(), (m_folder / "err").string(), entries));
    return m_process.IsWatching();
}

bool XvfbToolRun::IsShown(const std::string& title) const
{
    std::string ids;
    return m_server.Run({"xdotool", "search", "--onlyvisible", "--name", title}, &ids) == 0 && !ids.empty();
}

std::string XvfbToolRun::FindWindow(const std::string& title)
{
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < limit && !HasEnded()) {
        std::string ids;
        // xdotool prints one id a line; of several matches the first is taken, so "41\n57\n" gives
        // "41".
        if (m_server.Run({"xdotool", "search", "--onlyvisible", "--name", title}, &ids) == 0 && !ids.empty())
            return ids.substr(0, ids.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

std::string XvfbToolRun::Output() const
{
    return ReadText(m_folder / "out");
}

std::string XvfbToolRun::Errors() const
{
    return ReadText(m_folder / "err");
}

} // namespace korvane::test
