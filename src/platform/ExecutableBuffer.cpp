/*
 * Maps whole pages and switches the entire mapping between read-write and read-execute, at no time
 * both; callers write the code first, then call MakeExecutable before running it.
 */
#include "platform/ExecutableBuffer.h"

#include <new>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace korvane {

ExecutableBuffer::ExecutableBuffer(std::size_t size)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 4097 becomes 8192; 0 takes one page, as mmap refuses a zero length.
    m_size = (size == 0 ? page : (size + page - 1) / page * page);
    void* memory = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<std::uint8_t*>(memory);
}

ExecutableBuffer::~ExecutableBuffer()
{
    ::munmap(m_data, m_size);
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
    // Changed last, so a throw leaves the old state.
    m_executable = executable;
}

} // namespace korvane
