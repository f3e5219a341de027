// The driver "JACK" on a JACK server of the test's own (dummy backend) when the server refuses its activation: the
// server answers so once it gave up waiting for the cycle that takes the client in, with the client already in its
// graph and the client's process thread running. The failed start leaves no buffer switch behind; a later start
// plays.
#include "platform/audio/JackAsioDriver.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <thread>

namespace {

// While set, jack_activate activates and then answers as a server that gave up waiting does.
std::atomic<bool> g_refuseActivation = false;

} // namespace

// Stands in for libjack's jack_activate in this program; every other call passes through unchanged.
extern "C" int jack_activate(jack_client_t* client)
{
    using Activate = int (*)(jack_client_t*);
    static const auto activate = reinterpret_cast<Activate>(dlsym(RTLD_NEXT, "jack_activate"));
    const int result = activate(client);
    return g_refuseActivation ? -1 : result;
}

namespace korvane::audio {
namespace {

using namespace std::chrono_literals;

// Long enough for a server's cycles on a loaded, emulated machine.
constexpr auto kPatience = 60s;
constexpr std::int32_t kServerBlock = 256;

std::atomic<int> g_switches = 0;

void* CountSwitch(void*, std::int32_t, std::int32_t)
{
    ++g_switches;
    return nullptr;
}

// A JACK client of the test that counts the server's cycles.
class CycleCounter {
public:
    CycleCounter()
    {
        m_client = jack_client_open("cycle_counter", JackNoStartServer, nullptr);
        if (!m_client)
            return;
        jack_set_process_callback(m_client, &CycleCounter::Count, this);
        if (jack_activate(m_client) != 0) {
            jack_client_close(m_client);
            m_client = nullptr;
        }
    }
    ~CycleCounter()
    {
        if (m_client)
            jack_client_close(m_client);
    }
    CycleCounter(const CycleCounter&) = delete;
    CycleCounter& operator=(const CycleCounter&) = delete;

    bool IsOpen() const { return m_client != nullptr; }
    // Waits until the server has run that many more cycles; false when they did not come in time.
    bool WaitForCycles(int count)
    {
        const int target = m_cycles + count;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (m_cycles < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return m_cycles >= target;
    }

private:
    static int Count(jack_nframes_t, void* self)
    {
        ++static_cast<CycleCounter*>(self)->m_cycles;
        return 0;
    }

    jack_client_t* m_client = nullptr;
    std::atomic<int> m_cycles = 0;
};

TEST(JackAsioDriverTest, AStartTheServerRefusesLeavesNoBufferSwitchBehind)
{
    test::JackServer server;
    ASSERT_TRUE(server.Ready()) << "jackd with the dummy backend did not start";
    CycleCounter cycles;
    ASSERT_TRUE(cycles.IsOpen()) << "the test's JACK client did not open";
    JackAsioDriver driver;
    ASSERT_TRUE(driver.Init(nullptr)) << driver.GetErrorMessage();
    AsioBufferInfo output{0, 0, {nullptr, nullptr}};
    const AsioCallbacks callbacks{nullptr, nullptr, nullptr, &CountSwitch};
    ASSERT_EQ(driver.CreateBuffers(&output, 1, kServerBlock, &callbacks), kAsioOk);

    g_refuseActivation = true;
    EXPECT_NE(driver.Start(), kAsioOk);
    g_refuseActivation = false;
    const int switches = g_switches;
    ASSERT_TRUE(cycles.WaitForCycles(50));
    EXPECT_EQ(g_switches.load(), switches) << "the refused client still processes the server's cycles";

    // Once the server takes it, the client processes them.
    ASSERT_EQ(driver.Start(), kAsioOk);
    ASSERT_TRUE(cycles.WaitForCycles(50));
    EXPECT_GT(g_switches.load(), switches);
    EXPECT_EQ(driver.Stop(), kAsioOk);
}

} // namespace
} // namespace korvane::audio
