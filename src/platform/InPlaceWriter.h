#pragma once
// The bytes of a save written in place (see ReplacingFile.h), in memory bounded by a constant whatever is written and
// whatever the file held. A pipe or a device takes them as they come, its reader waited for a bounded time. A regular
// file keeps its old bytes until the new ones are whole while they are no more than kHeldBytes: so far they are held
// and written over the old ones at Finish, which puts those back if the new ones cannot all be written. Past that they
// go into the file as they come, and its old bytes are not kept: a failure then says so.
#include "platform/SaveTarget.h"
#include "platform/SaveWriting.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvane::save {

class InPlaceWriter {
public:
    // The most bytes of a regular file written in place that are held until Finish.
    static constexpr std::size_t kHeldBytes = 8 * 1024 * 1024;

    // Writes into `target` (open for writing; for reading too where `way` is InPlace, kept open by the caller), named
    // by `path` in messages.
    InPlaceWriter(int target, Way way, std::string path);

    // Each raises CFileException naming the path when the file cannot take the bytes.
    void Write(const void* bytes, std::size_t count);
    // Writes what is held over the old bytes and cuts the file to the new length, on the disk.
    void Finish();

    std::uint64_t Position() const { return m_position; }

private:
    void Put(const void* bytes, std::size_t count);
    [[noreturn]] void Fail(int error) const;

    int m_target;
    Way m_way;
    std::string m_path;
    // The bytes held for a regular file, until they are more than kHeldBytes.
    Descriptor m_held;
    bool m_holding;
    std::uint64_t m_position = 0;
};

} // namespace korvane::save
