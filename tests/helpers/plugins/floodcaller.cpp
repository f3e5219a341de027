// A plug-in (MIDI in and out, one silent output) whose process call takes the plug-in's mutex. Exports only
// "VSTPluginMain".
//
// Where FLOODCALLER_REPORT names a file, a thread of the plug-in's own, started when the plug-in is opened, holds the
// mutex while it asks the host to update the display, over and over, until the plug-in is closed; once the process
// call has run it also sends, every millisecond, a numbered controller message: status B0, the number's upper 7 bits
// as data 1 and its lower 7 bits as data 2, numbers from 0 on. When the plug-in is closed the file gets "sent N", the
// messages sent.
#include "FixturePlugin.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using namespace fixture;
using namespace std::chrono_literals;

constexpr int kMaxNumber = 128 * 128;

std::mutex g_mutex;
std::atomic<bool> g_closing = false;
std::atomic<int> g_processCalls = 0;
std::thread g_caller;
int g_sent = 0;

void Call()
{
    auto nextSend = std::chrono::steady_clock::now();
    while (!g_closing) {
        {
            const std::lock_guard held(g_mutex);
            g_master(&g_effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
            const auto now = std::chrono::steady_clock::now();
            if (g_processCalls > 0 && g_sent < kMaxNumber && now >= nextSend) {
                SendMidiToHost(0xB0, g_sent >> 7, g_sent & 0x7F);
                ++g_sent;
                nextSend = now + 1ms;
            }
        }
        std::this_thread::yield();
    }
}

void WriteReport()
{
    const char* path = std::getenv("FLOODCALLER_REPORT");
    if (!path)
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "sent %d\n", g_sent);
        std::fclose(file);
    }
}

VstIntPtr Dispatcher(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr value, void* ptr, float opt)
{
    LogCall(opcode, value, opt);
    switch (opcode) {
    case effOpen:
        g_closing = false;
        g_processCalls = 0;
        g_sent = 0;
        if (std::getenv("FLOODCALLER_REPORT"))
            g_caller = std::thread(Call);
        return 0;
    case effClose:
        g_closing = true;
        if (g_caller.joinable())
            g_caller.join();
        WriteReport();
        return 0;
    case effCanDo:
        return CanDoMidiBothWays(ptr);
    default:
        return 0;
    }
}

void Process(AEffect* effect, float** inputs, float** outputs, std::int32_t frames)
{
    const std::lock_guard held(g_mutex);
    ++g_processCalls;
    ProcessSilence(effect, inputs, outputs, frames);
}

} // namespace

FIXTURE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master)
{
    return MakeEffect(master, 0, 1, 0, Dispatcher, Process);
}
