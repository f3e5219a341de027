#pragma once
// Records written through an archive into bytes, and bytes read back through an archive.
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <cstdint>
#include <vector>

namespace korvane::test {

template <typename WriteT>
std::vector<std::uint8_t> StoreToBytes(const WriteT& write)
{
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    write(archive);
    archive.Close();
    return file.Bytes();
}

// Reads with the function and answers how many bytes were left unread.
template <typename ReadT>
std::uint64_t LoadFromBytes(const std::vector<std::uint8_t>& bytes, const ReadT& read)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    read(archive);
    return archive.Remaining();
}

} // namespace korvane::test
