/*
 * Points descriptor 2 at a temporary file in the constructor; the destructor restores it and
 * replays the file line by line. The lock is held from one to the other, even when nothing is
 * filtered. So a filter must end on the thread that made it.
 */
#include "platform/StderrLineFilter.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace korvane {

namespace {
// Recursive, so filters may nest on one thread without deadlock.
std::recursive_mutex& FilterGuard()
{
    static std::recursive_mutex guard;
    return guard;
}
} // namespace

CStderrLineFilter::CStderrLineFilter(std::string droppedLine) : m_droppedLine(std::move(droppedLine))
{
    FilterGuard().lock();
    std::fflush(stderr);
    // Without a place to hold the output, nothing is filtered.
    m_held = std::tmpfile();
    if (!m_held)
        return;
    m_savedStderr = dup(STDERR_FILENO);
    if (m_savedStderr < 0 || dup2(fileno(m_held), STDERR_FILENO) < 0) {
        if (m_savedStderr >= 0)
            close(m_savedStderr);
        m_savedStderr = -1;
        std::fclose(m_held);
        m_held = nullptr;
    }
}

CStderrLineFilter::~CStderrLineFilter()
{
    if (m_held) {
        // Text still buffered must reach the file before descriptor 2 is restored.
        std::fflush(stderr);
        dup2(m_savedStderr, STDERR_FILENO);
        close(m_savedStderr);
        std::rewind(m_held);
        char* line = nullptr;
        std::size_t capacity = 0;
        ssize_t length = 0;
        while ((length = getline(&line, &capacity, m_held)) > 0) {
            // The newline is not compared: "abc\n" and a final "abc" both give 3.
            const std::size_t text = static_cast<std::size_t>(length) - (line[length - 1] == '\n' ? 1 : 0);
            if (std::string(line, text) != m_droppedLine)
                std::fwrite(line, 1, static_cast<std::size_t>(length), stderr);
        }
        std::free(line);
        std::fclose(m_held);
        std::fflush(stderr);
    }
    FilterGuard().unlock();
}

} // namespace korvane
