#pragma once
// A file on disk. The path is a native path (see NativePath.h for texts that come from schematics or settings).
#include "platform/File.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class CDiskFile : public CFile {
public:
    enum class Mode { Read, Write, ReadWrite };

    // Opens the file; raises CFileException with the path when it cannot be opened.
    CDiskFile(const std::string& path, Mode mode);
    ~CDiskFile() override;
    CDiskFile(const CDiskFile&) = delete;
    CDiskFile& operator=(const CDiskFile&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t GetPosition() const override;
    std::uint64_t GetLength() const override;
    void Seek(std::uint64_t offset) override;
    void Flush() override;

    const std::string& GetPath() const { return m_path; }

    // The most bytes a whole-file read takes into memory: a 32-bit process cannot hold more beside the copies its
    // readers make of them.
    static constexpr std::uint64_t kLargestWholeRead = std::uint64_t{1} << 30;

    // Whole-file helpers; both raise CFileException on failure. ReadAll reads to the end (a pipe too) and refuses,
    // naming the file and its size, a file of more than kLargestWholeRead bytes or one that memory cannot take.
    // WriteAll replaces the file only once the new bytes are safely on disk (see ReplacingFile.h): a failure leaves
    // the old file as it was.
    static std::vector<std::uint8_t> ReadAll(const std::string& path);
    // ReadAll, which, where the file does not say its length beforehand (a pipe, a device), hands its first
    // headBytes bytes to the judge as soon as it has them, before it reads on; the judge refuses them by raising. A
    // regular file, or one of fewer bytes, is read whole without a judgement.
    static std::vector<std::uint8_t> ReadAll(const std::string& path, std::size_t headBytes,
                                             const std::function<void(const std::vector<std::uint8_t>&)>& judgeHead);
    // The first bytes (at most limit) of a file the program reads on its own account, not one the user named: only
    // where it is a regular file, which is opened without waiting (a pipe or a device is never waited on). Nothing
    // where it is none, is missing or cannot be read.
    static std::optional<std::vector<std::uint8_t>> ReadRegular(const std::string& path, std::size_t limit);
    static void WriteAll(const std::string& path, const void* data, std::size_t size);
    static void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        WriteAll(path, bytes.data(), bytes.size());
    }

protected:
    // Takes over an open descriptor (closing it when the object goes), named by the path in messages; raises
    // CFileException when it cannot. With no descriptor (-1) it holds no file: the derived class reads and writes
    // its bytes itself.
    CDiskFile(int descriptor, const std::string& path);
    // Flushes, syncs to the disk and closes; raises CFileException when any step fails.
    void SyncAndClose();
    int GetDescriptor() const;

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
};

} // namespace korvane
