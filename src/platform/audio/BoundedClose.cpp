#include "platform/audio/BoundedClose.h"

#include "platform/MessageBox.h"
#include "platform/SharedLibrary.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace korvane::audio {

namespace {

std::mutex g_refusalGuard;
std::string g_refusal;

// What the caller and its helper share; the helper may outlive the caller's wait.
struct CloseState {
    std::mutex guard;
    std::condition_variable ended;
    bool done = false;
};

} // namespace

bool CloseWithinDeadline(const std::string& what, std::function<void()> close)
{
    if (!SoundLibrariesRefusal().empty())
        return false;
    // A helper left behind runs code of this module until its close returns, so a host that unloads the plug-in
    // meanwhile must not unmap it. The module is pinned now, before any close can get stuck: a stuck close may hold
    // the dynamic loader's lock (a close that ends in an unload whose destructor waits), and the loader is never
    // asked anything once the deadline has passed.
    static std::once_flag pinned;
    std::call_once(pinned, KeepOwnLibraryLoaded);
    auto state = std::make_shared<CloseState>();
    std::thread helper([state, close = std::move(close)] {
        close();
        std::lock_guard lock(state->guard);
        state->done = true;
        state->ended.notify_one();
    });
    bool done = false;
    {
        std::unique_lock lock(state->guard);
        done = state->ended.wait_for(lock, kCloseDeadline, [&] { return state->done; });
    }
    if (done) {
        helper.join();
        return true;
    }
    helper.detach();
    const std::string report = what + " did not end within " + std::to_string(kCloseDeadline.count()) +
                               " seconds; it is left to the end of the program, and JACK and PortAudio are not used "
                               "again until then";
    if (GiveUpSoundLibraries(report))
        ShowMessage(report, "Sound card", MessageIcon::Exclamation);
    return false;
}

bool GiveUpSoundLibraries(const std::string& why)
{
    std::lock_guard lock(g_refusalGuard);
    if (!g_refusal.empty())
        return false;
    g_refusal = why;
    return true;
}

std::string SoundLibrariesRefusal()
{
    std::lock_guard lock(g_refusalGuard);
    return g_refusal;
}

int EndOfProgram(int status)
{
    if (SoundLibrariesRefusal().empty())
        return status;
    std::fflush(nullptr);
    _exit(status);
}

} // namespace korvane::audio
