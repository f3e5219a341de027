#pragma once
// The appended package: named entries copied back to back onto the end of a library or program file, followed by a
// directory that can only be read backwards from the end (per entry: u32 offset, u32 size, the name's bytes, u32
// name length; then u32 count and "VMKV"). PackageEntry is one directory record, shared by reader and writer.
#include "platform/File.h"

#include <cstdint>
#include <string>

namespace korvane {

// Results of the package operations.
enum PackageResult : int {
    kPackageOpenFailed = 1000,        // the file itself cannot be opened
    kPackageBadMagic = 1001,          // the last four bytes are not "VMKV"
    kPackageSuccess = 1002,
    kPackageCopyFailed = 1003,        // the template cannot be copied over the target
    kPackageEmpty = 1004,             // no entries
    kPackageWriteFailed = 1005,       // a file error while writing, or the copy cannot be opened
    kPackageExtractOpenFailed = 1006, // the file cannot be opened again for extraction
    kPackageDamaged = 1007,           // the directory does not fit the file (counts, name lengths, entry bounds)
};

inline constexpr char kPackageMagic[4] = {'V', 'M', 'K', 'V'};
// The name of the schematic entry of an exported plug-in and of an exported application.
inline constexpr const char* kPluginEntryName = "mod.vst";
inline constexpr const char* kApplicationEntryName = "mod.kve";

struct PackageEntry {
    // Writer: the file or memory file the bytes are copied from (not owned). Null in the reader.
    CFile* m_pStream = nullptr;
    std::string m_name;
    std::uint32_t m_size = 0;
    // Absolute position of the entry's bytes in the file.
    std::uint32_t m_offset = 0;

    // The stream and name; the size is the stream's length.
    void Assign(CFile* stream, const std::string& name);
    void Clear() { *this = PackageEntry{}; }
    void SetName(const std::string& name) { m_name = name; }
    // The name's last four characters are ".vst" (case-sensitive).
    bool IsSchematicEntry() const;
};

// Called after each entry is written or extracted, with the caller's value.
using PackageCallback = void (*)(const PackageEntry& entry, void* user);

} // namespace korvane
