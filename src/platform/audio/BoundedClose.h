#pragma once
// Closing the sound libraries without hanging the caller. The JACK client library (the driver "JACK", and PortAudio's
// JACK host, which is a client of the same library) now and then waits for ever in a client's close: other clients of
// the server came or went just then, and the thread that handles those notices was cancelled while it held a lock the
// close then waits for. Meanwhile the close holds the lock that every client open of the process takes. So every
// close of a JACK client and every termination of PortAudio runs on a helper thread of its own, and the caller waits
// for it at most kCloseDeadline. When the deadline passes, the caller goes on: the helper and what it closes are left
// to the end of the process, which from then on opens and closes nothing more in either library (a later open would
// wait for the same lock, or start PortAudio again while it is still being torn down). That is reported once. The
// module that runs bounded closes (the plug-in library inside a host) stays loaded until the process ends from the
// first close on, as a helper left behind still runs its code; it is pinned before any close can get stuck, since a
// stuck close may hold the dynamic loader's lock, and nothing after the deadline asks the loader anything.
#include <chrono>
#include <functional>
#include <string>

namespace korvane::audio {

inline constexpr std::chrono::seconds kCloseDeadline{5};

// Runs close on a helper thread and waits at most kCloseDeadline for it to end; answers whether it ended. what names
// the close in the report ("the JACK client's close"). Once a close was left behind, close is not run and the answer
// is false.
bool CloseWithinDeadline(const std::string& what, std::function<void()> close);

// Empty while the sound libraries may be opened; once a close was left behind, why they are not.
std::string SoundLibrariesRefusal();

} // namespace korvane::audio
