// Closes of the JACK client and terminations of PortAudio never hold their caller past the deadline: a loop of opens
// and closes on a JACK server of the test's own while other clients come and go all the while (the client library
// now and then hangs in a close then), and, in a process of their own, closes against a server that stops answering
// (there every close hangs): the caller goes on, says once what happened, and opens nothing more in either library.
// A library whose close was left behind stays loaded when its host unloads it, so that the close can still return
// into its code; and a close stuck inside a library's unload, holding the dynamic loader's lock, holds its caller no
// longer than the deadline. A stream opened and closed at once, round after round, while another client changes the
// server's graph all the while, closes every time and never crashes the process (the JACK client library walks the
// stream's ports on a thread of its own after every change of the server's graph).
#include "platform/MessageBox.h"
#include "platform/audio/BoundedClose.h"
#include "platform/audio/JackAsioDriver.h"
#include "platform/audio/PortAudioDevices.h"
#include "support/ChildProcess.h"
#include "support/FixturePlugins.h"
#include "support/JackServer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// While set, the server paused once PortAudio has counted its devices: between a listing's start and its end.
std::atomic<korvane::test::JackServer*> g_pauseAfterDeviceCount = nullptr;

} // namespace

// Stands in for PortAudio's Pa_GetDeviceCount in this program; the count passes through unchanged.
extern "C" PaDeviceIndex Pa_GetDeviceCount()
{
    using Count = PaDeviceIndex (*)();
    static const auto count = reinterpret_cast<Count>(dlsym(RTLD_NEXT, "Pa_GetDeviceCount"));
    const PaDeviceIndex devices = count();
    if (korvane::test::JackServer* server = g_pauseAfterDeviceCount)
        server->Pause();
    return devices;
}

namespace korvane::audio {
namespace {

using namespace std::chrono_literals;

// A close that does not end within this hangs: the deadline itself and a loaded machine's slowness on top.
constexpr auto kCloseWatch = std::chrono::duration_cast<std::chrono::milliseconds>(kCloseDeadline + test::kThreadWait);
constexpr int kLoopRounds = 10;
constexpr int kChurners = 3;
// Rounds of a stream opened and closed at once. What they look for is a race inside the JACK client library, which
// the sanitizers do not instrument: their build, many times slower, runs a tenth of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kQuickRounds = 30;
#else
constexpr int kQuickRounds = 300;
#endif
constexpr std::int32_t kServerBlock = 256;

// Runs what on a thread of its own and answers whether it ended within kCloseWatch; a call that does not end is
// left running.
bool EndsInTime(std::function<void()> what)
{
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread([what = std::move(what), ended] {
        what();
        ended->set_value();
    }).detach();
    return done.wait_for(kCloseWatch) == std::future_status::ready;
}

void* IgnoreSwitch(void*, std::int32_t, std::int32_t)
{
    return nullptr;
}

const AsioCallbacks kCallbacks{nullptr, nullptr, nullptr, &IgnoreSwitch};

// Lets the open driver "JACK" play one output; answers whether it plays (a busy server may refuse the activation).
bool Play(JackAsioDriver& driver)
{
    AsioBufferInfo output{0, 0, {nullptr, nullptr}};
    return driver.CreateBuffers(&output, 1, kServerBlock, &kCallbacks) == kAsioOk && driver.Start() == kAsioOk;
}

// Stops the driver and gives back its buffers, as the ASIO host does before it lets the driver go.
void StopDriver(JackAsioDriver& driver)
{
    driver.Stop();
    driver.DisposeBuffers();
}

// PortAudio's device of the JACK server ("system"); -1 when the listing has none.
int JackDeviceIndex()
{
    const std::vector<OutputDevice> devices = ListOutputDevices();
    const auto system = std::find_if(devices.begin(), devices.end(), [](const OutputDevice& d) {
        return d.name == "system";
    });
    return system == devices.end() ? -1 : system->deviceIndex;
}

void Silence(const std::int16_t*, std::int16_t*, unsigned long) {}

// JACK clients of their own processes that arrive and leave until the churn ends.
class ClientChurn {
public:
    explicit ClientChurn(int processes) : m_churners(static_cast<std::size_t>(processes))
    {
        for (test::ChildProcess& churner : m_churners) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Each of its clients' opens writes the client library's database line: not the test's output.
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, 1);
                dup2(null, 2);
                execl(KORVANE_JACK_CHURN, KORVANE_JACK_CHURN, static_cast<char*>(nullptr));
                _exit(127);
            }
            churner.Watch(pid);
        }
    }
    // Every churner still comes and goes.
    bool Running()
    {
        return std::none_of(m_churners.begin(), m_churners.end(), [](test::ChildProcess& c) { return c.HasEnded(); });
    }

private:
    std::vector<test::ChildProcess> m_churners;
};

TEST(BoundedCloseTest, OpensAndClosesEndInTimeWhileOtherClientsComeAndGo)
{
    test::JackServer server;
    ASSERT_TRUE(server.Ready()) << "jackd with the dummy backend did not start";
    SetMessageEcho(false);
    ClientChurn churn(kChurners);
    // PortAudio's JACK host finds the server once its client was let in; a busy server now and then refuses it.
    int device = -1;
    ASSERT_TRUE(test::WaitUntil([&] { return (device = JackDeviceIndex()) >= 0; }))
        << "PortAudio lists no JACK device";
    // Rounds in which the driver opened, played, and in which the stream opened: a busy server now and then refuses
    // a client or an activation, and what was opened is closed in time all the same.
    int opened = 0;
    int played = 0;
    auto streamed = std::make_shared<std::atomic<int>>(0);
    for (int round = 0; round < kLoopRounds && SoundLibrariesRefusal().empty(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto driver = std::make_shared<JackAsioDriver>();
        if (driver->Init(nullptr)) {
            ++opened;
            played += Play(*driver) ? 1 : 0;
            StopDriver(*driver);
        }
        ASSERT_TRUE(EndsInTime([driver = std::move(driver)]() mutable { driver.reset(); }))
            << "the JACK client's close did not end";
        ASSERT_TRUE(EndsInTime([] { ListOutputDevices(); })) << "a device listing did not end";
        auto stream = std::make_shared<DuplexStream>();
        ASSERT_TRUE(EndsInTime([stream, device, streamed] {
            if (stream->Open(device, 44100.0, kServerBlock, &Silence) == PaResult::Success)
                ++*streamed;
            stream->Close();
        })) << "PortAudio's stream open or close did not end";
    }
    EXPECT_GT(opened, 0) << "the driver never opened";
    EXPECT_GT(played, 0) << "the driver never played";
    EXPECT_GT(streamed->load(), 0) << "the stream never opened";
    EXPECT_TRUE(churn.Running()) << "the other clients stopped coming and going";
    // A close the library held past the deadline is left behind, and said so; nothing opens after it.
    const std::string refusal = SoundLibrariesRefusal();
    if (!refusal.empty()) {
        JackAsioDriver driver;
        EXPECT_FALSE(driver.Init(nullptr));
        EXPECT_EQ(driver.GetErrorMessage(), refusal);
    }
    SetMessageEcho(true);
}

// One close against a server that stops answering, in a process of its own: the close is left behind.
struct StoppedServerCase {
    const char* name;
    // What the report names.
    const char* what;
    // Opens on the running server, pauses it and closes; runs in the child.
    std::function<void(test::JackServer&)> closeWhilePaused;
};

const StoppedServerCase kStoppedServerCases[] = {
    {"DriverClose", "the JACK client's close",
     [](test::JackServer& server) {
         JackAsioDriver driver;
         if (!driver.Init(nullptr))
             return;
         Play(driver);
         StopDriver(driver);
         server.Pause();
     }},
    {"DeviceListing", "PortAudio's termination",
     [](test::JackServer& server) {
         g_pauseAfterDeviceCount = &server;
         ListOutputDevices();
     }},
    {"StreamClose", "PortAudio's stream close",
     [](test::JackServer& server) {
         DuplexStream stream;
         if (stream.Open(JackDeviceIndex(), 44100.0, kServerBlock, &Silence) != PaResult::Success)
             return;
         server.Pause();
         stream.Close();
     }},
};

void PrintTo(const StoppedServerCase& c, std::ostream* out)
{
    *out << c.name;
}

// Fails the child process with a line on standard error unless the condition holds.
void Check(bool condition, const std::string& failure)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
        _exit(1);
    }
}

// In the child: the close ends in time and is reported once, and no later open calls into either library (each
// would wait for ever on the paused server, or on the lock the left close holds).
void CloseIsLeftBehind(const StoppedServerCase& c, test::JackServer& server)
{
    SetMessageEcho(false);
    TakeShownMessages();
    Check(EndsInTime([&] { c.closeWhilePaused(server); }), std::string(c.what) + " held its caller");
    const std::string refusal = SoundLibrariesRefusal();
    Check(refusal.rfind(c.what, 0) == 0, "the refusal names another close: \"" + refusal + "\"");
    const std::vector<ShownMessage> shown = TakeShownMessages();
    Check(shown.size() == 1 && shown[0].text == refusal, "the close left behind is not said once: " +
                                                             std::to_string(shown.size()) + " messages");
    JackAsioDriver driver;
    Check(EndsInTime([&] { Check(!driver.Init(nullptr), "the driver \"JACK\" opened again"); }),
          "the driver's open called into the held library");
    Check(driver.GetErrorMessage() == refusal, "the driver says \"" + driver.GetErrorMessage() + "\"");
    Check(EndsInTime([] { Check(ListOutputDevices().empty(), "PortAudio listed devices again"); }),
          "a listing called into the held library");
    DuplexStream stream;
    Check(EndsInTime([&] {
              Check(stream.Open(0, 44100.0, kServerBlock, &Silence) == PaResult::DeviceUnavailable,
                    "a stream opened again");
          }),
          "a stream's open called into the held library");
    Check(TakeShownMessages().empty(), "the refused opens said it again");
    std::exit(0);
}

// A client of the test's own that registers and unregisters a port all the while, never activated: every change of
// the server's graph has every active client walk its list of ports for their latencies at the next cycle, on the
// client library's notification thread, so PortAudio's client walks its stream's ports while the stream closes.
class PortChurn {
public:
    PortChurn() : m_client(jack_client_open("portchurn", JackNoStartServer, nullptr))
    {
        if (m_client)
            m_thread = std::thread([this] { Run(); });
    }
    ~PortChurn()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_client)
            jack_client_close(m_client);
    }
    PortChurn(const PortChurn&) = delete;
    PortChurn& operator=(const PortChurn&) = delete;
    bool Running() const { return m_client != nullptr; }

private:
    void Run()
    {
        while (!m_stop) {
            if (jack_port_t* port = jack_port_register(m_client, "churn", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0))
                jack_port_unregister(m_client, port);
        }
    }

    jack_client_t* m_client;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Stops the server for a moment, again and again, while it lives: what the clients asked meanwhile and the change
// of the graph that the next cycle hands round are then answered one right after the other, as on a loaded machine.
class ServerStutter {
public:
    explicit ServerStutter(test::JackServer& server)
        : m_thread([this, &server] {
              while (!m_stop) {
                  server.Pause();
                  std::this_thread::sleep_for(2ms);
                  server.Resume();
                  std::this_thread::sleep_for(3ms);
              }
          })
    {
    }
    ~ServerStutter()
    {
        m_stop = true;
        m_thread.join();
    }
    ServerStutter(const ServerStutter&) = delete;
    ServerStutter& operator=(const ServerStutter&) = delete;

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// In the child: a sound card stream opened and closed at once, as a design that fails to load right after its
// device opened does, or a quick change of devices, while another client changes the server's graph; every round
// opens, every close ends in time and the process lives on.
void OpenAndCloseInQuickSuccession(test::JackServer& server)
{
    SetMessageEcho(false);
    int device = -1;
    Check(test::WaitUntil([&] { return (device = JackDeviceIndex()) >= 0; }), "PortAudio lists no JACK device");
    {
        PortChurn churn;
        Check(churn.Running(), "the client that changes the server's graph did not open");
        for (int round = 0; round < kQuickRounds; ++round) {
            DuplexStream stream;
            Check(stream.Open(device, 44100.0, kServerBlock, &Silence) == PaResult::Success,
                  "round " + std::to_string(round) + ": the stream did not open: " + SoundLibrariesRefusal());
            ServerStutter stutter(server);
            Check(stream.Close() != PaResult::TimedOut, "round " + std::to_string(round) +
                                                            ": the stream's close was left behind: " +
                                                            SoundLibrariesRefusal());
        }
    }
    std::exit(0);
}

TEST(StreamCloseDeathTest, AStreamClosedRightAfterItStartedNeverCrashes)
{
    test::JackServer server;
    ASSERT_TRUE(server.Ready()) << "jackd with the dummy backend did not start";
    EXPECT_EXIT(OpenAndCloseInQuickSuccession(server), ::testing::ExitedWithCode(0), "");
}

class BoundedCloseDeathTest : public ::testing::TestWithParam<StoppedServerCase> {};

TEST_P(BoundedCloseDeathTest, ACloseAgainstAServerThatStopsAnsweringIsLeftBehind)
{
    test::JackServer server;
    ASSERT_TRUE(server.Ready()) << "jackd with the dummy backend did not start";
    EXPECT_EXIT(CloseIsLeftBehind(GetParam(), server), ::testing::ExitedWithCode(0), "");
    server.Resume();
}

INSTANTIATE_TEST_SUITE_P(Closes, BoundedCloseDeathTest, ::testing::ValuesIn(kStoppedServerCases),
                         [](const ::testing::TestParamInfo<StoppedServerCase>& info) { return info.param.name; });

// A close that the test holds until it lets it go, on the helper thread of a bounded close.
std::atomic<bool> g_closeReleased = false;
std::atomic<pid_t> g_closeThread = 0;

void HeldClose()
{
    g_closeThread = static_cast<pid_t>(::syscall(SYS_gettid));
    g_closeReleased.wait(false);
}

// In the child: a library leaves a close behind and is unloaded, as a host unloads a plug-in it has closed; then the
// close returns into the library's code on the helper thread, which ends.
void UnloadAfterALeftClose()
{
    {
        test::FixturePlugin library("boundedclose.so");
        const auto close = reinterpret_cast<bool (*)(void (*)())>(library.Symbol("FixtureBoundedClose"));
        Check(close != nullptr, "the library has no FixtureBoundedClose");
        Check(!close(&HeldClose), "the held close ended within the deadline");
    }
    const pid_t helper = g_closeThread;
    Check(helper != 0, "the held close never began");
    g_closeReleased = true;
    g_closeReleased.notify_all();
    const std::string task = "/proc/self/task/" + std::to_string(helper);
    Check(test::WaitUntil([&] { return !std::filesystem::exists(task); }), "the close's helper thread did not end");
    std::exit(0);
}

TEST(BoundedCloseLibraryDeathTest, ALibraryThatLeftACloseBehindOutlivesItsUnload)
{
    EXPECT_EXIT(UnloadAfterALeftClose(), ::testing::ExitedWithCode(0), "");
}

// A library the held close below unloads, and the state of its destructor (see unloadwait.cpp).
void* g_waitingLibrary = nullptr;
std::atomic<int> g_unloadState = 0;

void UnloadWaitingLibrary()
{
    dlclose(g_waitingLibrary);
}

// In the child: a bounded close that is stuck inside a library's unload, which holds the dynamic loader's lock until
// the test lets the unload's destructor return. Its caller goes on once the deadline has passed all the same.
void CloseStuckInsideAnUnload()
{
    SetMessageEcho(false);
    test::FixturePlugin library("boundedclose.so");
    const auto close = reinterpret_cast<bool (*)(void (*)())>(library.Symbol("FixtureBoundedClose"));
    Check(close != nullptr, "the library has no FixtureBoundedClose");
    g_waitingLibrary = dlopen(test::FixturePluginPath("unloadwait.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    Check(g_waitingLibrary != nullptr, "unloadwait.so did not load");
    const auto hold = reinterpret_cast<void (*)(std::atomic<int>*)>(dlsym(g_waitingLibrary, "FixtureHoldUnload"));
    Check(hold != nullptr, "unloadwait.so has no FixtureHoldUnload");
    hold(&g_unloadState);
    std::atomic<bool> leftBehind = false;
    const bool ended = EndsInTime([&] { leftBehind = !close(&UnloadWaitingLibrary); });
    const bool stuck = g_unloadState == 1;
    g_unloadState = 2;
    Check(stuck, "the close never reached the unload's destructor");
    Check(ended, "the caller of a close stuck inside a library's unload was held past the deadline");
    Check(leftBehind, "the close stuck inside the unload ended within the deadline");
    _exit(0);
}

TEST(BoundedCloseLibraryDeathTest, ACloseStuckInsideALibraryUnloadHoldsItsCallerNoLongerThanTheDeadline)
{
    EXPECT_EXIT(CloseStuckInsideAnUnload(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace korvane::audio
