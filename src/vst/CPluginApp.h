#pragma once
// CPluginApp: the plug-in library's application object. It reads the package appended to the library's own file
// (found through the loader), keeps its directory, and keeps the bytes of the schematic entry (the lowest-index
// entry whose name ends in ".vst") as the schematic stream every plug-in instance of the process is built from.
// The directory is checked against the file before anything is read: a count above 256, a name longer than 1000
// bytes or an entry reaching past the file's end refuses the whole package.
#include "platform/MemFile.h"
#include "vst/PackageEntry.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

namespace korvane {

class CPluginApp {
public:
    static constexpr int kMaxEntries = 256;
    static constexpr std::uint32_t kMaxNameLength = 1000;

    // The own file is the file holding this code.
    CPluginApp();

    // The process's application object.
    static CPluginApp& Instance();

    const std::string& GetOwnFilePath() const { return m_ownPath; }
    void SetOwnFilePath(const std::string& path) { m_ownPath = path; }

    // Reads the directory of the file into the table: kPackageSuccess, kPackageOpenFailed, kPackageBadMagic,
    // kPackageEmpty or kPackageDamaged (the reason in GetDamage, the table left empty).
    int ReadDirectory(const std::string& path);
    // Copies one entry out of the open file; the schematic entry becomes the schematic stream.
    int ExtractEntry(CFile& file, int index);
    // Reads the own file's directory again and extracts every entry, the last first, so the lowest-index schematic
    // entry is the stream that remains. The directory's failure, kPackageExtractOpenFailed or kPackageSuccess.
    int ExtractAll(PackageCallback callback = nullptr, void* user = nullptr);
    // The first call loads the package (telling the user about a bad or empty one); later calls, from any thread,
    // wait for it and do nothing.
    void LoadPackageOnce();

    // The schematic stream, or null without one.
    CMemFile* GetSchematicStream() const { return m_stream.get(); }
    int GetCount() const { return m_count; }
    const PackageEntry& GetEntry(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }
    // Bytes of directory and trailer.
    std::uint32_t GetTrailerLength() const { return m_trailerLength; }
    // Why the last directory was refused.
    const std::string& GetDamage() const { return m_damage; }

private:
    void ClearDirectory();
    int Refuse(const std::string& path, const std::string& reason);

    std::array<PackageEntry, kMaxEntries> m_entries;
    int m_count = 0;
    std::uint32_t m_trailerLength = 0;
    std::string m_ownPath;
    std::string m_damage;
    std::unique_ptr<CMemFile> m_stream;
    std::once_flag m_loadOnce;
};

} // namespace korvane
