// A plug-in (no inputs, one silent output) that sends MIDI from a thread of its own, started as soon as it is opened:
// at once that thread asks the host to update the display and sends a note, and effOpen returns only after both
// calls have; then it goes on sending notes until the plug-in is closed. Exports only "VSTPluginMain".
#include "FixturePlugin.h"

#include <atomic>
#include <future>
#include <thread>

namespace {

using namespace fixture;

std::thread g_sender;
std::atomic<bool> g_sending = false;

void StartSender()
{
    std::promise<void> firstCalls;
    std::future<void> made = firstCalls.get_future();
    g_sending = true;
    g_sender = std::thread([firstCalls = std::move(firstCalls)]() mutable {
        g_master(&g_effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
        SendMidiToHost(0x90, 60, 100);
        firstCalls.set_value();
        for (int key = 0; g_sending; key = (key + 1) % 128) {
            SendMidiToHost(0x90, key, 100);
            std::this_thread::yield();
        }
    });
    made.wait();
}

VstIntPtr Dispatcher(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr value, void* ptr, float opt)
{
    LogCall(opcode, value, opt);
    switch (opcode) {
    case effOpen:
        StartSender();
        return 0;
    case effClose:
        g_sending = false;
        if (g_sender.joinable())
            g_sender.join();
        return 0;
    case effCanDo:
        return std::strcmp(static_cast<const char*>(ptr), "sendVstMidiEvent") == 0 ? 1 : -1;
    default:
        return 0;
    }
}

} // namespace

FIXTURE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master)
{
    return MakeEffect(master, 0, 1, 0, Dispatcher, ProcessSilence);
}
