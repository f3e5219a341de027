#pragma once
// Calling the sound libraries without hanging the caller. The JACK client library (the driver "JACK", and PortAudio's
// JACK host, which is a client of the same library) now and then waits for ever in a client's close: other clients of
// the server came or went just then, and the thread that handles those notices was cancelled while it held a lock the
// close then waits for. Meanwhile the close holds the lock that every client open of the process takes. A server
// that answers slowly, or not at all, holds a client's open and PortAudio's start and stream open as long. So every
// close of a JACK client and every call of PortAudio that may wait on a server (its initialisation, a stream's open
// and start, its stop and close, the termination) runs on a helper thread of its own, and the caller waits for it at
// most kCloseDeadline. When the deadline passes, the caller goes on: the helper and what it calls are left to the end
// of the process, which from then on calls neither library again (a later open would wait for the same lock, or
// start PortAudio again while it is still being torn down). That is reported once, naming the call and the bound.
// The module that runs bounded calls (the plug-in library inside a host) stays loaded until the process ends from
// the first call on, as a helper left behind still runs its code; it is pinned before any call can get stuck, since a
// stuck close may hold the dynamic loader's lock, and nothing after the deadline asks the loader anything.
#include <chrono>
#include <functional>
#include <string>

namespace korvane::audio {

inline constexpr std::chrono::seconds kCloseDeadline{5};

// Runs close (a close, or another call that may wait on a server) on a helper thread and waits at most
// kCloseDeadline for it to end; answers whether it ended. what names the call in the report ("the JACK client's
// close", "PortAudio's stream open"). Once a call was left behind, close is not run and the answer is false.
bool CloseWithinDeadline(const std::string& what, std::function<void()> close);

// Empty while the sound libraries may be called; once a call was left behind, why they are not.
std::string SoundLibrariesRefusal();

// Gives the sound libraries up as a call left behind does, for a reason the caller has told already (PortAudio's
// client of a server that went away, whose stream's stop would wait for that server): from then on they are not
// called again, SoundLibrariesRefusal answers why, and the program ends without their teardown. Answers whether this
// gave them up, which the first reason alone does.
bool GiveUpSoundLibraries(const std::string& why);

// The end of a program that uses the sound libraries: answers status while no call was left behind. Once one was, the
// helper that runs it is still inside the libraries, and their teardown at the program's end (the libraries' own
// destructors, run by exit) would make that call fail under it, and PortAudio then ends the program by an assertion.
// Waiting for the helper may take for ever, so the program flushes its output and ends at once with status, running
// no destructor of any library. A plug-in, which does not own its process, never calls this.
int EndOfProgram(int status);

} // namespace korvane::audio
