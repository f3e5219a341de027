#include "support/ArchiveBytes.h"

namespace korvane::test {

Bytes StoredBytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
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

} // namespace korvane::test
