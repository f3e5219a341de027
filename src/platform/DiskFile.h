#pragma once
// A file on disk. The path is a native path (see NativePath.h for texts that come from schematics or settings).
#include "platform/File.h"

#include <cstdio>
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

    // Whole-file helpers; both raise CFileException on failure. WriteAll replaces the file only once the new
    // bytes are safely on disk (see ReplacingFile.h): a failure leaves the old file as it was.
    static std::vector<std::uint8_t> ReadAll(const std::string& path);
    static void WriteAll(const std::string& path, const void* data, std::size_t size);
    static void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        WriteAll(path, bytes.data(), bytes.size());
    }

protected:
    // Takes over an open descriptor (closing it when the object goes), named by the path in messages; raises
    // CFileException when it cannot.
    CDiskFile(int descriptor, const std::string& path);
    // Flushes, syncs to the disk and closes; raises CFileException when any step fails.
    void SyncAndClose();
    int GetDescriptor() const;

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
};

} // namespace korvane
