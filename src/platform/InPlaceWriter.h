#pragma once
// The bytes of a save written in place (see ReplacingFile.h), in memory bounded by a constant whatever is written and
// whatever the file held. A pipe or a device takes them as they come, its reader waited for a bounded time. A regular
// file keeps its old bytes until the new ones are whole: those are held (in memory, and on the disk past a bound; see
// HeldBytes.h) and written over the old ones at Finish, which keeps the old bytes they cover and puts them back if
// the new ones cannot all be written. A file the held bytes find no room for is refused before it is touched.
#include "platform/HeldBytes.h"
#include "platform/SaveTarget.h"
#include "platform/SaveWriting.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvane::save {

class InPlaceWriter {
public:
    // Writes into `target` (open for writing; for reading too where `way` is InPlace, kept open by the caller), named
    // by `path` in messages; a regular file's bytes are held beside it, in `folder`.
    InPlaceWriter(int target, Way way, std::string path, const std::string& folder);

    // Each raises CFileException naming the path when the file cannot take the bytes.
    void Write(const void* bytes, std::size_t count);
    // Writes what is held over the old bytes and cuts the file to the new length, on the disk (see OldBytes.h).
    void Finish();

    std::uint64_t Position() const { return m_position; }

private:
    // Into a pipe or a device, as the bytes come.
    void Put(const void* bytes, std::size_t count);
    [[noreturn]] void Fail(int error) const;

    int m_target;
    std::string m_path;
    std::string m_folder;
    // The bytes held for a regular file until Finish.
    std::optional<HeldBytes> m_held;
    std::uint64_t m_position = 0;
};

} // namespace korvane::save
