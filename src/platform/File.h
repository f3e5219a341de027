#pragma once
// The file abstraction archives read and write through: a file on disk or a growable block of memory.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace korvane {

// Raised by file operations that fail (open, read, write, seek).
class CFileException : public std::runtime_error {
public:
    explicit CFileException(const std::string& what) : std::runtime_error(what) {}
};

class CFile {
public:
    virtual ~CFile() = default;
    // Reads up to count bytes at the position; answers how many were read (0 at the end).
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual void Write(const void* buffer, std::size_t count) = 0;
    virtual std::uint64_t GetPosition() const = 0;
    virtual std::uint64_t GetLength() const = 0;
    // Moves the position to an absolute offset; offsets past the end are allowed for writing.
    virtual void Seek(std::uint64_t offset) = 0;
    virtual void Flush() {}

    void SeekToBegin() { Seek(0); }
    void SeekToEnd() { Seek(GetLength()); }
    std::uint64_t Remaining() const;
};

} // namespace korvane
