#include "platform/InPlaceWriter.h"

#include "platform/File.h"
#include "platform/OldBytes.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>
#include <utility>

namespace korvane::save {

namespace {

// Holds SIGPIPE back from the calling thread while it writes into a pipe, so that a reader that left makes the write
// fail with EPIPE instead of ending the process; a SIGPIPE such a write raised is taken before the thread's mask is
// put back, one that was pending before is left. What the process does with the signal stays as its host set it.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        m_pendingBefore = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~PipeSignalHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

    // After a write that failed with EPIPE.
    void TakeRaised()
    {
        const timespec none{};
        if (!m_pendingBefore)
            ::sigtimedwait(&m_pipe, nullptr, &none);
    }

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_pendingBefore = false;
};

} // namespace

InPlaceWriter::InPlaceWriter(int target, Way way, std::string path, const std::string& folder)
    : m_target(target), m_path(std::move(path)), m_folder(folder)
{
    if (way == Way::InPlace)
        m_held.emplace(m_path, m_folder);
}

void InPlaceWriter::Write(const void* bytes, std::size_t count)
{
    if (!m_held) {
        Put(bytes, count);
        return;
    }
    if (const int error = m_held->Add(bytes, count))
        throw CFileException(Failure("cannot write", m_path, error));
    m_position += count;
}

void InPlaceWriter::Finish()
{
    // A pipe or a device took the bytes as they came: there is nothing to cut nor to sync.
    if (m_held)
        WriteOver(m_held->File(), m_target, m_path, m_folder);
}

void InPlaceWriter::Put(const void* bytes, std::size_t count)
{
    PipeSignalHeld held;
    const Written written = WriteBytes(m_target, bytes, count);
    m_position += written.count;
    if (written.error == EPIPE)
        held.TakeRaised();
    if (written.error)
        Fail(written.error);
}

void InPlaceWriter::Fail(int error) const
{
    const int unread = Unread(m_target);
    // Only a pipe tells what its reader took: another output tells only that it took no more.
    if (error == kStalled && unread < 0)
        throw CFileException("cannot write \"" + m_path + "\": it took nothing that could be seen for " +
                             std::to_string(kReaderSeconds) + " seconds");
    std::string failure = WriteFailure(m_path, error);
    // What the reader took is what was written less what the pipe still holds.
    if (error == kStalled) {
        const std::uint64_t taken = m_position > static_cast<std::uint64_t>(unread) ? m_position - unread : 0;
        failure += "; it took " + std::to_string(taken) + " of the " + std::to_string(m_position) + " bytes written";
    }
    throw CFileException(failure);
}

} // namespace korvane::save
