#pragma once
// Byte-level helpers for tests of stored records: write through an archive and get the bytes, or read bytes
// back through an archive.
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korvane::test {

using Bytes = std::vector<std::uint8_t>;

// The bytes an archive holds after the writer ran.
Bytes StoredBytes(const std::function<void(CArchive&)>& write);

// Runs the reader on an archive over the bytes; answers how many bytes were left unread.
std::size_t ReadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read);

// The plain schematic stream of a schematic file's bytes in either stored form (a schematic archive unpacked).
Bytes SchematicStreamBytes(const Bytes& file);

// The archive string form of a text, for building expected bytes.
Bytes ArchiveString(const std::string& text);

// The little-endian bytes of a 16-bit and of a 32-bit value, for building expected bytes.
Bytes Le16(std::uint16_t value);
Bytes Le32(std::uint32_t value);

// Appends the pieces, for building expected bytes.
Bytes Concat(std::initializer_list<Bytes> pieces);

} // namespace korvane::test
