#pragma once
// What a save (see ReplacingFile.h) shares between choosing its way, writing its bytes and putting old bytes back:
// messages that name the user's file, descriptors that close themselves, the memory file that holds bytes a file
// written in place is to take, and the writes that wait a bounded time for a pipe's reader.
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <utility>

namespace korvane::save {

// "WHAT "PATH": the system's text for `error`".
std::string Failure(const char* what, const std::string& path, int error);

// An open descriptor, closed when it goes.
struct Descriptor {
    explicit Descriptor(int open) : number(open) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Release() { return std::exchange(number, -1); }
    // Closes the one held, if any, and holds `open` instead.
    void Reset(int open);
    int number;
};

// A file in memory, never on the disk nor in any folder; raises CFileException naming `path` when it cannot be made.
int MemoryFile(const std::string& path);

// What a write answers where a pipe's reader took nothing for kReaderSeconds: no error of the system's.
constexpr int kStalled = -1;
// How long a save waits for a program to open the pipe it writes, or to read more of it.
constexpr int kReaderSeconds = 5;

// How far a write went: the bytes written, and 0, the error that stopped it, or kStalled.
struct Written {
    std::size_t count = 0;
    int error = 0;
};

// Writes `count` bytes to `to` at its position. A `to` that does not wait (a pipe opened so) is waited for while its
// reader takes bytes, however few, and for kReaderSeconds at most while it takes none; a terminal (not a pty's master)
// for as long as its other end is there.
Written WriteBytes(int to, const void* bytes, std::size_t count);

// The bytes a pipe holds that its reader has not taken yet; -1 where `descriptor` is no pipe.
int Unread(int descriptor);

// Copies up to `limit` bytes of what `from` holds, from its start, to `to` at its position; answers 0, the error that
// stopped it, or kStalled.
int CopyBytes(int from, int to, off_t limit = -1);

// "cannot write "PATH": ..." for what a write answered.
std::string WriteFailure(const std::string& path, int error);

} // namespace korvane::save
