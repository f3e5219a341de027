/*
 * Converts between archive calls and raw bytes for tests. A caller's function runs against an
 * archive over an in-memory file, and the small builders make expected bytes to compare with the
 * result.
 */
#include "support/ArchiveBytes.h"

#include "model/persistence/LoadingArchive.h"

namespace korvane::test {

Bytes StoredBytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    // The archive is closed before the bytes are taken, so nothing it still holds back is missing
    // from the result.
    ar.Close();
    return file.Bytes();
}

std::size_t ReadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    read(ar);
    return static_cast<std::size_t>(ar.Remaining());
}

Bytes SchematicStreamBytes(const Bytes& file)
{
    CMemFile stored(file.data(), file.size());
    LoadingArchive archive(&stored);
    CArchive& ar = archive.GetArchive();
    // Sized by what is left once LoadingArchive has opened the input, so the read takes the rest
    // in one go.
    Bytes stream(static_cast<std::size_t>(ar.Remaining()));
    ar.Read(stream.data(), stream.size());
    return stream;
}

Bytes ArchiveString(const std::string& text)
{
    return StoredBytes([&](CArchive& ar) { ar << text; });
}

Bytes Concat(std::initializer_list<Bytes> pieces)
{
    Bytes all;
    for (const Bytes& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

Bytes Le16(std::uint16_t value)
{
    // Low byte first: 0x1234 gives 34 12.
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes Le32(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

} // namespace korvane::test
