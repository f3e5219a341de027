#pragma once
// CPackageWriter: collects up to 256 entries and appends them, with their directory, to a file: the exporters'
// side of the appended package.
#include "vst/PackageEntry.h"

#include <array>
#include <string>

namespace korvane {

class CPackageWriter {
public:
    static constexpr int kMaxEntries = 256;
    // Bytes moved per copy step.
    static constexpr std::size_t kCopyChunk = 1000;

    CPackageWriter() = default;
    void Reset();

    // The next entry copies the stream's bytes under the name; false when the table is full or the stream is null.
    bool AddPackageEntry(CFile* stream, const std::string& name);
    int GetCount() const { return m_count; }
    const PackageEntry& GetEntry(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }

    // Appends every entry and the directory at the target's current position: kPackageSuccess or
    // kPackageWriteFailed (also when a stream holds fewer bytes than its entry says).
    int WritePackage(CFile& target, PackageCallback callback = nullptr, void* user = nullptr);
    // Copies the template to a temporary file beside the target, appends the package to it and renames it over
    // the target (an executable one when asked): kPackageSuccess, kPackageCopyFailed (the copy or the rename
    // cannot be made), kPackageEmpty or kPackageWriteFailed. A failure leaves the target as it was.
    int WriteToCopy(const std::string& templatePath, const std::string& targetPath, PackageCallback callback = nullptr,
                    void* user = nullptr, bool executable = false);
    // Why the last write failed, in words ("cannot write \"...\": No space left on device"); empty after a success.
    const std::string& GetFailure() const { return m_failure; }

private:
    int Failed(int result, std::string failure);

    std::array<PackageEntry, kMaxEntries> m_entries;
    std::string m_failure;
    int m_count = 0;
};

} // namespace korvane
