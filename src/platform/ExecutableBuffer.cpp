#include "platform/ExecutableBuffer.h"

#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace korvane {

namespace {
// The live buffers: start address to size. Buffers are made and freed on any thread.
std::mutex g_buffersGuard;
std::map<const std::uint8_t*, std::size_t, std::less<>> g_buffers;
} // namespace

ExecutableBuffer::ExecutableBuffer(std::size_t size)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    m_size = (size == 0 ? page : (size + page - 1) / page * page);
    void* memory = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<std::uint8_t*>(memory);
    const std::lock_guard<std::mutex> lock(g_buffersGuard);
    g_buffers[m_data] = m_size;
}

ExecutableBuffer::~ExecutableBuffer()
{
    {
        const std::lock_guard<std::mutex> lock(g_buffersGuard);
        g_buffers.erase(m_data);
    }
    ::munmap(m_data, m_size);
}

std::ptrdiff_t ExecutableBuffer::RoomFrom(const void* address)
{
    const auto* byte = static_cast<const std::uint8_t*>(address);
    const std::lock_guard<std::mutex> lock(g_buffersGuard);
    auto holder = g_buffers.upper_bound(byte);
    if (holder == g_buffers.begin())
        return -1;
    --holder;
    const std::uint8_t* end = holder->first + holder->second;
    if (byte >= end)
        return -1;
    return end - byte;
}

void ExecutableBuffer::MakeWritable()
{
    Protect(false);
}

void ExecutableBuffer::MakeExecutable()
{
    Protect(true);
}

void ExecutableBuffer::Protect(bool executable)
{
    const int access = executable ? (PROT_READ | PROT_EXEC) : (PROT_READ | PROT_WRITE);
    if (::mprotect(m_data, m_size, access) != 0)
        throw std::runtime_error("ExecutableBuffer: mprotect failed");
    m_executable = executable;
}

} // namespace korvane
