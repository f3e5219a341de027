#pragma once
// Memory that holds machine code written by the assemblers and runs it. The pages are mapped privately and
// switched between writable (while code is written) and executable (while it runs); the address never moves.
#include <cstddef>
#include <cstdint>

namespace korvane {

class ExecutableBuffer {
public:
    // Maps at least size bytes (whole pages), writable and zero-filled; raises std::bad_alloc when the map fails.
    explicit ExecutableBuffer(std::size_t size);
    ~ExecutableBuffer();
    ExecutableBuffer(const ExecutableBuffer&) = delete;
    ExecutableBuffer& operator=(const ExecutableBuffer&) = delete;

    std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    bool IsExecutable() const { return m_executable; }

    // Read and write, no execution: for writing code.
    void MakeWritable();
    // Read and execute, no writing: for running it.
    void MakeExecutable();

private:
    void Protect(bool executable);

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_executable = false;
};

} // namespace korvane
