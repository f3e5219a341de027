/*
 * Appends a set of byte streams and a directory of them to a file, in the form that
 * CPluginApp::ReadDirectory reads back from the end. Entries are collected first; WritePackage
 * then copies their bytes, noting where each one lands, and writes the directory, the entry count
 * and the magic behind them. WriteToCopy runs the same step on a fresh copy of a template, which
 * takes the target's place only at Commit. File exceptions caught on the way become result codes,
 * with the reason kept in m_failure.
 */
#include "vst/CPackageWriter.h"

#include "platform/DiskFile.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace korvane {

namespace {

void WriteU32(CFile& target, std::uint32_t value)
{
    // Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    target.Write(bytes, 4);
}

// Copies the entry's bytes from the start of its stream; false when the stream ends early.
bool CopyEntry(CFile& source, CFile& target, std::uint32_t size)
{
    std::vector<std::uint8_t> chunk(CPackageWriter::kCopyChunk);
    source.SeekToBegin();
    std::uint32_t left = size;
    while (left > 0) {
        const std::size_t wanted = std::min<std::size_t>(left, chunk.size());
        // A short read is not the end, only a read of zero bytes is. For 2500 bytes the requests
        // are 1000, 1000 and 500 when each is met in full.
        const std::size_t got = source.Read(chunk.data(), wanted);
        if (got == 0)
            return false;
        target.Write(chunk.data(), got);
        left -= static_cast<std::uint32_t>(got);
    }
    return true;
}

} // namespace

int CPackageWriter::Failed(int result, std::string failure)
{
    m_failure = std::move(failure);
    return result;
}

void CPackageWriter::Reset()
{
    for (PackageEntry& entry : m_entries)
        entry.Clear();
    m_count = 0;
}

bool CPackageWriter::AddPackageEntry(CFile* stream, const std::string& name)
{
    // The count doubles as the next free index, so 256 entries fill indexes 0 to 255 and a further
    // one is refused.
    if (m_count >= kMaxEntries || !stream)
        return false;
    m_entries[static_cast<std::size_t>(m_count++)].Assign(stream, name);
    return true;
}

int CPackageWriter::WritePackage(CFile& target, PackageCallback callback, void* user)
{
    m_failure.clear();
    try {
        for (int i = 0; i < m_count; ++i) {
            PackageEntry& entry = m_entries[static_cast<std::size_t>(i)];
            // Offsets count from the start of the target, not of the package: behind a template of
            // 5000 bytes the first entry gets 5000.
            entry.m_offset = static_cast<std::uint32_t>(target.GetPosition());
            if (!CopyEntry(*entry.m_pStream, target, entry.m_size))
                return Failed(kPackageWriteFailed,
                              "the entry \"" + entry.m_name + "\" holds fewer bytes than its size says");
            if (callback)
                callback(entry, user);
        }
        // The name's length stands after the name because the reader walks backwards and needs the
        // length to find where the name starts.
        for (int i = 0; i < m_count; ++i) {
            const PackageEntry& entry = m_entries[static_cast<std::size_t>(i)];
            WriteU32(target, entry.m_offset);
            WriteU32(target, entry.m_size);
            target.Write(entry.m_name.data(), entry.m_name.size());
            WriteU32(target, static_cast<std::uint32_t>(entry.m_name.size()));
        }
        WriteU32(target, static_cast<std::uint32_t>(m_count));
        target.Write(kPackageMagic, sizeof kPackageMagic);
        target.Flush();
    } catch (const CFileException& failure) {
        return Failed(kPackageWriteFailed, failure.what());
    }
    return kPackageSuccess;
}

int CPackageWriter::WriteToCopy(const std::string& templatePath, const std::string& targetPath,
                                PackageCallback callback, void* user, bool executable)
{
    m_failure.clear();
    if (m_count == 0)
        return kPackageEmpty;
    std::vector<std::uint8_t> copy;
    try {
        copy = CDiskFile::ReadAll(templatePath);
    } catch (const CFileException& failure) {
        return Failed(kPackageCopyFailed, failure.what());
    }
    // The copy is made beside the target and put in its place once complete: a host that has the old file mapped
    // keeps it whole, and a failure leaves the old file as it was.
    std::optional<CReplacingFile> target;
    try {
        target.emplace(targetPath);
        target->SetPermissions(executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
    } catch (const CFileException& failure) {
        return Failed(kPackageCopyFailed, failure.what());
    }
    try {
        target->Write(copy.data(), copy.size());
        // WritePackage turns its own file exceptions into a result and has already set m_failure,
        // so the result is passed on as it is.
        if (const int result = WritePackage(*target, callback, user); result != kPackageSuccess)
            return result;
        target->Flush();
    } catch (const CFileException& failure) {
        return Failed(kPackageWriteFailed, failure.what());
    }
    try {
        target->Commit();
    } catch (const CFileException& failure) {
        return Failed(kPackageCopyFailed, failure.what());
    }
    return kPackageSuccess;
}

} // namespace korvane
