/*
 * Runs the real tool as a child process on a private X server and steers it through xdotool
 * commands. Start must come first, as it sets the process id that the other calls poll. The waits
 * check again after short sleeps until the shared time limit has passed. HasEnded collects the
 * child's exit status, and FindWindow and ExitStatus rely on it to stop early.
 */
#include "support/EditorXvfbSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace korvane::test {

namespace {

using namespace std::chrono_literals;

// Long enough for a start under emulation.
constexpr auto kPatience = 60s;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

EditorXvfbSession::~EditorXvfbSession()
{
    // HasEnded resets the id once it has collected the child, so a process that is already gone is
    // not signalled. The wait after the signal leaves no zombie, and the server, being a member,
    // outlives the tool.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool EditorXvfbSession::Start(const std::string& path, const std::string& geometry)
{
    EXPECT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
    // EXPECT_TRUE only notes the failure and goes on, so the return has to be explicit.
    if (!m_server.IsRunning())
        return false;
    std::ofstream(m_folder / "lsan") << "leak:libfontconfig.so\n";
    const char* lsan = std::getenv("LSAN_OPTIONS");
    // Options already in the environment are kept behind the suppression file: "verbosity=1" gives
    // "suppressions=<folder>/lsan:verbosity=1".
    m_pid = m_server.Start({m_tool, "edit", "--geometry", geometry, path}, m_folder / "out", m_folder / "err",
                           {"KORVANE_CONFIG_DIR=" + (m_folder / "config"),
                            "LSAN_OPTIONS=suppressions=" + (m_folder / "lsan") + (lsan ? std::string(":") + lsan : "")});
    EXPECT_GT(m_pid, 0);
    return m_pid > 0;
}

std::string EditorXvfbSession::FindWindow(const std::string& title)
{
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < limit && !HasEnded()) {
        std::string ids;
        // xdotool prints one id per line, and the first is taken: "123\n456\n" gives "123".
        if (m_server.Run({"xdotool", "search", "--onlyvisible", "--name", title}, &ids) == 0 && !ids.empty())
            return ids.substr(0, ids.find('\n'));
        std::this_thread::sleep_for(100ms);
    }
    return {};
}

void EditorXvfbSession::Keys(const std::string& window, const std::string& keys)
{
    EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window}), 0);
    EXPECT_EQ(m_server.Run({"xdotool", "key", keys}), 0);
}

void EditorXvfbSession::Drag(POINT from, POINT to)
{
    const auto move = [&](int x, int y) {
        EXPECT_EQ(m_server.Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}), 0);
    };
    move(from.x, from.y);
    EXPECT_EQ(m_server.Run({"xdotool", "mousedown", "1"}), 0);
    // The stop halfway gives the window a movement with the button down before the last one: (10,
    // 10) to (30, 20) passes (20, 15).
    move((from.x + to.x) / 2, (from.y + to.y) / 2);
    move(to.x, to.y);
    EXPECT_EQ(m_server.Run({"xdotool", "mouseup", "1"}), 0);
}

bool EditorXvfbSession::OutputShows(const std::string& text)
{
    // The loop does not ask whether the tool still runs, so text written just before its exit is
    // found too.
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < limit) {
        if (ReadText(m_folder / "out").find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

bool EditorXvfbSession::HasEnded()
{
    if (m_pid <= 0)
        return true;
    int status = 0;
    // With WNOHANG the call returns 0 at once while the child runs.
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    // A child ended by a signal has no exit code and counts as -1.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
    return true;
}

int EditorXvfbSession::ExitStatus()
{
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (!HasEnded() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(20ms);
    return m_pid > 0 ? -1 : m_status;
}

std::string EditorXvfbSession::Errors()
{
    return ReadText(m_folder / "err");
}

} // namespace korvane::test
