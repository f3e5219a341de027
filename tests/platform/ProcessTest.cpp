/*
 * Runs small child programs through RunProcess and checks what they print, how they end and what
 * they inherit from this process. Most cases start a probe program whose first argument selects
 * what it does and whose output describes what it saw. ExpectNoChildLeft then checks that
 * RunProcess has reaped its child, which works only while nothing else in the test process has
 * children. The splitting of a command line into arguments is tested separately, without starting
 * anything.
 */
#include "platform/Process.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvane;

namespace {

// The path of the probe program, supplied by the build as a macro.
const std::string kProbe = KORVANE_PROCESS_PROBE;

// Every child has been reaped: this process has none left, running or zombie.
void ExpectNoChildLeft()
{
    // With WNOHANG, waitpid returns 0 for a child still running and a process id for a zombie.
    // Only -1 with ECHILD means there is none, and errno is cleared first so that an old value
    // cannot pass for it.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace

TEST(ProcessTest, SplitsArgumentsByTheWindowsCommandLineRules)
{
    struct Case {
        std::string text;
        std::vector<std::string> args;
    };
    // Backslashes are special only in front of a quote: each pair gives one backslash, and an odd
    // one left over makes the quote literal. Two backslashes and a quote thus give one backslash
    // and open a quoted part, and three give a backslash and a literal quote. A doubled quote
    // inside quotes is a literal one, and an empty pair of quotes is still an argument.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  lead  trail  ", {"lead", "trail"}},
        {"\"two words\" x", {"two words", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"\"\" x", {"", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"C:\\Program Files\\x", {"C:\\Program", "Files\\x"}},
        {"\"C:\\dir\\\\\"", {"C:\\dir\\"}},
        {"back\\slash", {"back\\slash"}},
        {"\"open quote to end", {"open quote to end"}},
        {"; rm -rf x | y", {";", "rm", "-rf", "x", "|", "y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLineArguments(c.text), c.args) << c.text;
}

TEST(ProcessTest, CapturesStandardOutputAndErrorOnOnePipe)
{
    const ProcessResult both = RunProcess({kProbe, "streams"});
    EXPECT_TRUE(both.started);
    EXPECT_EQ(both.exitCode, 0);
    EXPECT_EQ(both.output, "outerr");

    ProcessOptions options;
    // The output then holds only what the child wrote to standard output.
    options.captureStandardError = false;
    EXPECT_EQ(RunProcess({kProbe, "streams"}, options).output, "out");
    ExpectNoChildLeft();
}

TEST(ProcessTest, PassesArgumentsAsWrittenWithoutAShell)
{
    // Each string must arrive as one argument, the empty one included. A shell would have expanded
    // the star, run the echo and removed the quotes.
    const ProcessResult r = RunProcess({kProbe, "args", "two words", "\"quoted\"", "$(echo hi); echo x", "", "*"});
    EXPECT_EQ(r.output, "[two words]\n[\"quoted\"]\n[$(echo hi); echo x]\n[]\n[*]\n");
    ExpectNoChildLeft();
}

TEST(ProcessTest, FindsANameWithoutAFolderInPathAndReportsTheExitStatus)
{
    const ProcessResult r = RunProcess({"sh", "-c", "echo hello; echo oops >&2; exit 3"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.output, "hello\noops\n");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(RunProcess({kProbe, "exit", "7"}).exitCode, 7);
    ExpectNoChildLeft();
}

TEST(ProcessTest, TheChildSeesOnlyItsThreeStandardDescriptors)
{
    // A descriptor of the host without close-on-exec must not reach the child either.
    const int leaky = ::open("/dev/null", O_RDONLY);
    // A number below 3 would mean that a standard descriptor was closed, and the child's list
    // could not show a leak.
    ASSERT_GE(leaky, 3);
    const ProcessResult r = RunProcess({kProbe, "fds"});
    ::close(leaky);
    EXPECT_EQ(r.output, "0\n1\n2\nstdin eof\n");
    ExpectNoChildLeft();
}

TEST(ProcessTest, AProgramThatCannotStartCapturesNothing)
{
    test::TempFolder folder;
    const std::string notExecutable = folder / "plain.txt";
    std::ofstream(notExecutable) << "echo should not run\n";
    // In turn: no such file, a name not found in PATH, a file without execute permission, a
    // folder, an empty name and no arguments at all.
    const std::vector<std::vector<std::string>> cases = {
        {"/no/such/program"},
        {"korvane-no-such-program-anywhere"},
        {notExecutable},
        {folder.Path().string()},
        {""},
        {},
    };
    // The same natively and under user-mode emulation, where the spawn itself cannot tell a failed exec.
    for (const auto& argv : cases) {
        const ProcessResult r = RunProcess(argv);
        EXPECT_EQ(r.output, "");
        EXPECT_FALSE(r.started) << (argv.empty() ? "(none)" : argv[0]);
        EXPECT_EQ(r.exitCode, -1);
    }
    ExpectNoChildLeft();
}

TEST(ProcessTest, KeepsAtMostTheLimitButDrainsEverything)
{
    ProcessOptions options;
    options.maxOutput = 1000;
    // 300000 bytes are more than a pipe holds by default on Linux. If reading stopped at the
    // limit, the child would block in its write and never exit with 0.
    const ProcessResult r = RunProcess({kProbe, "bytes", "300000"}, options);
    EXPECT_EQ(r.output, std::string(1000, 'x'));
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.exitCode, 0);

    // Output of exactly the limit is complete, so it does not count as truncated.
    const ProcessResult exact = RunProcess({kProbe, "bytes", "1000"}, options);
    EXPECT_EQ(exact.output.size(), 1000u);
    EXPECT_FALSE(exact.truncated);

    EXPECT_EQ(RunProcess({kProbe, "bytes", "250000"}).output.size(), 250000u);
    ExpectNoChildLeft();
}

TEST(ProcessTest, TheChildStartsWithNoSignalBlockedOrIgnored)
{
    // As an audio host might: signals blocked in the calling thread, SIGPIPE and SIGINT ignored.
    sigset_t block;
    // The mask and both handlers are saved and put back before the checks, because later tests run
    // in this same process.
    sigset_t previousMask;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    sigaddset(&block, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &block, &previousMask);
    struct sigaction ignore {};
    // Blocked signals and ignored ones both survive an exec, so the child would inherit them
    // unless they are reset when it is started.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousPipe {};
    struct sigaction previousInterrupt {};
    ::sigaction(SIGPIPE, &ignore, &previousPipe);
    ::sigaction(SIGINT, &ignore, &previousInterrupt);

    const ProcessResult r = RunProcess({kProbe, "signals"});

    ::sigaction(SIGINT, &previousInterrupt, nullptr);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    EXPECT_EQ(r.output, "unblocked default\n");
    ExpectNoChildLeft();
}
