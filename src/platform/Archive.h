#pragma once
// The binary archive every record of the system is stored through: little-endian bytes, 16- and 32-bit integers,
// floats by their bits, and texts in the archive string form (a length of one, three or seven bytes, then the
// characters). Reading past the end, or against the archive's direction, raises CArchiveException.
#include "platform/File.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace korvane {

class CArchiveException : public std::runtime_error {
public:
    // tooLarge: what the archive holds is more than the program can hold in memory.
    enum Cause { endOfFile, readOnly, writeOnly, badFormat, tooLarge };
    CArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

class CArchive {
public:
    enum Mode { load, store };

    CArchive(CFile* file, Mode mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    CFile* GetFile() const { return m_file; }
    void Flush();
    // Flushes a storing archive; the file stays open and owned by its creator.
    void Close();

    void Read(void* buffer, std::size_t count);
    void Write(const void* buffer, std::size_t count);
    // Bytes left to read in the underlying file.
    std::uint64_t Remaining() const { return m_file->Remaining(); }

    CArchive& operator<<(std::uint8_t v) { return WriteLE(v, 1); }
    CArchive& operator<<(std::int8_t v) { return WriteLE(static_cast<std::uint8_t>(v), 1); }
    CArchive& operator<<(bool v) { return WriteLE(v ? 1u : 0u, 1); }
    CArchive& operator<<(std::uint16_t v) { return WriteLE(v, 2); }
    CArchive& operator<<(std::int16_t v) { return WriteLE(static_cast<std::uint16_t>(v), 2); }
    CArchive& operator<<(std::uint32_t v) { return WriteLE(v, 4); }
    CArchive& operator<<(std::int32_t v) { return WriteLE(static_cast<std::uint32_t>(v), 4); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const std::string& text);

    CArchive& operator>>(std::uint8_t& v) { v = static_cast<std::uint8_t>(ReadLE(1)); return *this; }
    CArchive& operator>>(std::int8_t& v) { v = static_cast<std::int8_t>(ReadLE(1)); return *this; }
    CArchive& operator>>(bool& v) { v = ReadLE(1) != 0; return *this; }
    CArchive& operator>>(std::uint16_t& v) { v = static_cast<std::uint16_t>(ReadLE(2)); return *this; }
    CArchive& operator>>(std::int16_t& v) { v = static_cast<std::int16_t>(ReadLE(2)); return *this; }
    CArchive& operator>>(std::uint32_t& v) { v = static_cast<std::uint32_t>(ReadLE(4)); return *this; }
    CArchive& operator>>(std::int32_t& v) { v = static_cast<std::int32_t>(ReadLE(4)); return *this; }
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(std::string& text);

    // Typed reads for call sites that read into temporaries.
    std::uint8_t ReadByte() { return static_cast<std::uint8_t>(ReadLE(1)); }
    std::uint16_t ReadWord() { return static_cast<std::uint16_t>(ReadLE(2)); }
    std::uint32_t ReadDword() { return static_cast<std::uint32_t>(ReadLE(4)); }
    std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadLE(4)); }
    float ReadFloat();
    std::string ReadString();

    // Raises the format error with the given text: for readers that meet impossible values.
    [[noreturn]] static void ThrowFormatError(const std::string& what);

private:
    CArchive& WriteLE(std::uint64_t value, int bytes);
    std::uint64_t ReadLE(int bytes);

    CFile* m_file;
    Mode m_mode;
};

} // namespace korvane
