/*
 * Finds the package at the end of the library's own file, checks its directory and lifts the
 * schematic out of it into memory. ReadDirectory walks from the magic backwards through the entry
 * records and fills the table; ExtractAll repeats that walk, then reads the entries through
 * ExtractEntry. LoadPackageOnce runs both a single time for the process and tells the user about a
 * bad signature, an empty package or damage. The table, its count and m_stream are shared by these
 * steps, so an entry can be extracted only after its directory was read.
 */
#include "vst/CPluginApp.h"

#include "platform/DiskFile.h"
#include "platform/MessageBox.h"
#include "platform/SharedLibrary.h"

#include <cstring>
#include <vector>

namespace korvane {

namespace {

// Reads a u32 at a position; false when the file does not hold four bytes there.
bool ReadU32At(CFile& file, std::uint64_t position, std::uint32_t& value)
{
    std::uint8_t bytes[4];
    file.Seek(position);
    if (file.Read(bytes, 4) != 4)
        return false;
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

} // namespace

CPluginApp::CPluginApp() : m_ownPath(GetOwnLibraryPath()) {}

CPluginApp& CPluginApp::Instance()
{
    static CPluginApp app;
    return app;
}

void CPluginApp::ClearDirectory()
{
    // m_stream is left alone, so a schematic extracted earlier outlives a later directory read,
    // even a refused one.
    for (PackageEntry& entry : m_entries)
        entry.Clear();
    m_count = 0;
    m_trailerLength = 0;
}

int CPluginApp::Refuse(const std::string& path, const std::string& reason)
{
    // Entries already stored before the bad one was met must go too, since the walk fills the
    // table from its high end.
    ClearDirectory();
    m_damage = "The package appended to \"" + path + "\" is damaged: " + reason;
    return kPackageDamaged;
}

int CPluginApp::ReadDirectory(const std::string& path)
{
    ClearDirectory();
    m_damage.clear();
    try {
        CDiskFile file(path, CDiskFile::Mode::Read);
        const std::uint64_t length = file.GetLength();
        char magic[4] = {};
        if (length < 4)
            return kPackageBadMagic;
        // The magic is tested before anything else, so a library without a package reports
        // kPackageBadMagic and not damage.
        file.Seek(length - 4);
        if (file.Read(magic, 4) != 4 || std::memcmp(magic, kPackageMagic, 4) != 0)
            return kPackageBadMagic;
        std::uint32_t count = 0;
        if (length < 8 || !ReadU32At(file, length - 8, count))
            return Refuse(path, "the entry count is cut off");
        if (count == 0)
            return kPackageEmpty;
        if (count > kMaxEntries)
            return Refuse(path, "it claims " + std::to_string(count) + " entries");
        // The distance from the end of the file back to the last field read; it starts at 8 for
        // the magic and the count. A single entry named "a.vst" takes it to 17 at the name, 21 at
        // the size and 25 at the offset, and 25 is then the trailer length.
        std::uint64_t d = 8;
        for (int index = static_cast<int>(count) - 1; index >= 0; --index) {
            std::uint32_t nameLength = 0;
            if (d + 4 > length || !ReadU32At(file, length - (d + 4), nameLength))
                return Refuse(path, "the directory is cut off");
            // Checked before the string is allocated, so a damaged length cannot ask for a huge
            // buffer.
            if (nameLength > kMaxNameLength)
                return Refuse(path, "an entry name of " + std::to_string(nameLength) + " bytes");
            d += nameLength + 4;
            // This covers the size and the offset together, which is why the two reads below do
            // not test their positions again.
            if (d + 8 > length)
                return Refuse(path, "the directory is cut off");
            std::string name(nameLength, '\0');
            file.Seek(length - d);
            if (file.Read(name.data(), nameLength) != nameLength)
                return Refuse(path, "the directory is cut off");
            std::uint32_t size = 0;
            std::uint32_t offset = 0;
            d += 4;
            ReadU32At(file, length - d, size);
            d += 4;
            ReadU32At(file, length - d, offset);
            // Added in 64 bits, because in 32 bits an offset of 4294967295 and a size of 2 would
            // wrap to 1 and pass.
            if (static_cast<std::uint64_t>(offset) + size > length)
                return Refuse(path, "the entry \"" + name + "\" reaches past the end of the file");
            PackageEntry& entry = m_entries[static_cast<std::size_t>(index)];
            entry.m_name = std::move(name);
            entry.m_size = size;
            entry.m_offset = offset;
        }
        // Set only after the whole walk succeeded; until then the count stays 0.
        m_count = static_cast<int>(count);
        m_trailerLength = static_cast<std::uint32_t>(d);
    } catch (const CFileException&) {
        ClearDirectory();
        return kPackageOpenFailed;
    }
    return kPackageSuccess;
}

int CPluginApp::ExtractEntry(CFile& file, int index)
{
    const PackageEntry& entry = GetEntry(index);
    std::vector<std::uint8_t> bytes(entry.m_size);
    file.Seek(entry.m_offset);
    const std::size_t got = file.Read(bytes.data(), bytes.size());
    // The directory was checked against the file; a file cut meanwhile gives no stream.
    if (entry.IsSchematicEntry() && got == bytes.size()) {
        // This destroys the previous stream, so a pointer taken earlier from GetSchematicStream is
        // no longer valid.
        m_stream = std::make_unique<CMemFile>();
        m_stream->Write(bytes.data(), bytes.size());
        // Writing left the position at the end; the reader has to start at the first byte.
        m_stream->SeekToBegin();
    }
    return kPackageSuccess;
}

int CPluginApp::ExtractAll(PackageCallback callback, void* user)
{
    const int result = ReadDirectory(m_ownPath);
    if (result != kPackageSuccess)
        return result;
    try {
        CDiskFile file(m_ownPath, CDiskFile::Mode::Read);
        // With schematic entries at indexes 0 and 3, entry 3 makes the stream first and entry 0
        // then replaces it.
        for (int index = m_count - 1; index >= 0; --index) {
            ExtractEntry(file, index);
            if (callback)
                callback(GetEntry(index), user);
        }
    } catch (const CFileException&) {
        return kPackageExtractOpenFailed;
    }
    return kPackageSuccess;
}

void CPluginApp::LoadPackageOnce()
{
    std::call_once(m_loadOnce, [this] {
        const int result = ReadDirectory(m_ownPath);
        if (result == kPackageBadMagic)
            ShowMessage("Invalid signature");
        else if (result == kPackageEmpty)
            ShowMessage("Nothing to do");
        else if (result == kPackageDamaged)
            ShowMessage(m_damage);
        // A directory that failed would fail the same way again.
        if (result == kPackageSuccess)
            ExtractAll();
    });
}

} // namespace korvane
