// A plug-in (MIDI in and out, one silent output, an editor) whose own threads hold its mutex while they call the
// host, as many plug-ins do, and whose process call takes the same mutex. Exports only "VSTPluginMain".
//
// Where MUTEXCALLER_REPORT names a file, a thread started when the plug-in is opened waits until the process call
// runs, takes the mutex, waits until a process call waits for it (the engine lock held there), and then asks the
// host to update the display and sends the note 60 at velocity 100; those calls end before it lets the mutex go.
// The file gets one line for each MIDI event the host hands the plug-in ("event STATUS DATA1 DATA2", in hex), and
// "calls returned" once the thread's calls have. Its waits give up when the plug-in is closed, or after a minute,
// saying so in the file.
//
// Where MUTEXCALLER_FROM is "idle" as well, no thread is started: the first effEditIdle that comes once the process
// call has run does the same on the calling thread (the host's window thread) before it returns.
//
// The editor (effEditOpen) starts a thread of its own that, when effEditClose comes, takes the mutex and asks the
// host to update the display, as an editor that repaints once more as it closes. effEditClose waits a minute at most
// for that thread; the log then says "editor closed", or "editor thread still calls the host" (it is joined when the
// plug-in is closed).
#include "FixturePlugin.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace fixture;
using namespace std::chrono_literals;

constexpr auto kPatience = 60s;

std::mutex g_mutex;
// Set by the process call just before it takes the mutex, cleared once it has it.
std::atomic<bool> g_processWaits = false;
std::atomic<int> g_processCalls = 0;
std::atomic<bool> g_closing = false;
std::thread g_sender;
std::thread g_editor;
std::promise<void> g_editorClosing;
std::future<void> g_editorEnded;
// The calls come from inside the editor's idle call, which has not made them yet.
bool g_fromIdle = false;

void Report(const char* line)
{
    if (const char* path = std::getenv("MUTEXCALLER_REPORT")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\n", line);
            std::fclose(file);
        }
    }
}

// Waits until the condition holds; false when the plug-in closes or the patience ends first.
template <class Condition>
bool AwaitCondition(const Condition& condition)
{
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (g_closing || std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void Send()
{
    if (!AwaitCondition([] { return g_processCalls > 0; })) {
        Report("the process call never came");
        return;
    }
    const std::lock_guard held(g_mutex);
    if (!AwaitCondition([] { return g_processWaits.load(); })) {
        Report("no process call waited for the mutex");
        return;
    }
    g_master(&g_effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    SendMidiToHost(0x90, 60, 100);
    Report("calls returned");
}

void OpenEditor()
{
    g_editorClosing = std::promise<void>();
    std::packaged_task<void()> task([closing = g_editorClosing.get_future()] {
        closing.wait();
        const std::lock_guard held(g_mutex);
        g_master(&g_effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    });
    g_editorEnded = task.get_future();
    g_editor = std::thread(std::move(task));
}

void CloseEditor()
{
    if (!g_editor.joinable())
        return;
    g_editorClosing.set_value();
    if (g_editorEnded.wait_for(kPatience) != std::future_status::ready) {
        Log("editor thread still calls the host");
        return;
    }
    g_editor.join();
    Log("editor closed");
}

VstIntPtr Dispatcher(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr value, void* ptr, float opt)
{
    LogCall(opcode, value, opt);
    switch (opcode) {
    case effOpen: {
        g_closing = false;
        g_processCalls = 0;
        const char* from = std::getenv("MUTEXCALLER_FROM");
        g_fromIdle = std::getenv("MUTEXCALLER_REPORT") && from && std::strcmp(from, "idle") == 0;
        if (std::getenv("MUTEXCALLER_REPORT") && !g_fromIdle)
            g_sender = std::thread(Send);
        return 0;
    }
    case effClose:
        g_closing = true;
        if (g_sender.joinable())
            g_sender.join();
        if (g_editor.joinable())
            g_editor.join();
        return 0;
    case effEditOpen:
        OpenEditor();
        return 1;
    case effEditClose:
        CloseEditor();
        return 1;
    case effEditIdle:
        if (g_fromIdle && g_processCalls > 0) {
            g_fromIdle = false;
            Send();
        }
        return 1;
    case effCanDo:
        return CanDoMidiBothWays(ptr);
    case effProcessEvents: {
        const auto* list = static_cast<const VstEvents*>(ptr);
        for (int i = 0; i < list->numEvents; ++i) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
            char line[64];
            std::snprintf(line, sizeof line, "event %02x %02x %02x", midi->midiData[0] & 0xFF,
                          midi->midiData[1] & 0xFF, midi->midiData[2] & 0xFF);
            Report(line);
        }
        return 1;
    }
    default:
        return 0;
    }
}

void Process(AEffect* effect, float** inputs, float** outputs, std::int32_t frames)
{
    g_processWaits = true;
    const std::lock_guard held(g_mutex);
    g_processWaits = false;
    ++g_processCalls;
    ProcessSilence(effect, inputs, outputs, frames);
}

} // namespace

FIXTURE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master)
{
    return MakeEffect(master, 0, 1, effFlagsHasEditor, Dispatcher, Process);
}
