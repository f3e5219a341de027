/*
 * Gathers bytes in a memory file and moves them once, before an addition would pass the bound, to
 * an unnamed disk file. Add and AddFrom share that check and the running size; after the move both
 * keep adding to the disk file. The move replaces the descriptor, so File must be asked again
 * after an addition.
 */
#include "platform/HeldBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace korvane::save {

namespace {

// A private file in `folder` that no folder names, gone with its descriptor; -1 (errno set) where it cannot be made.
int UnnamedFile(const std::string& folder)
{
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

std::string TemporaryFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? "/tmp" : folder.string();
}

} // namespace

HeldBytes::HeldBytes(std::string path, std::string folder)
    : m_folder(std::move(folder)), m_held(MemoryFile(path))
{
}

int HeldBytes::Add(const void* bytes, std::size_t count)
{
    if (!m_onDisk && m_size + count > kInMemory) {
        if (const int error = MoveToDisk())
            return error;
    }
    const Written written = WriteBytes(m_held.number, bytes, count);
    m_size += written.count;
    return written.error;
}

int HeldBytes::AddFrom(int from, off_t limit)
{
    if (!m_onDisk && m_size + static_cast<std::size_t>(limit) > kInMemory) {
        if (const int error = MoveToDisk())
            return error;
    }
    // Counts the full limit even if the source is shorter, so m_size may overstate what is held
    // and bring the move forward.
    m_size += static_cast<std::size_t>(limit);
    return CopyBytes(from, m_held.number, limit);
}

int HeldBytes::MoveToDisk()
{
    Descriptor disk(UnnamedFile(m_folder));
    if (disk.number < 0)
        disk.Reset(UnnamedFile(TemporaryFolder()));
    if (disk.number < 0)
        return errno;
    if (const int error = CopyBytes(m_held.number, disk.number))
        return error;
    // Replaced only after the whole copy succeeded; an earlier return keeps the memory file as
    // holder.
    m_held.Reset(disk.Release());
    m_onDisk = true;
    return 0;
}

} // namespace korvane::save
