// Replacing a file only once the new bytes are whole: a write that fails part-way (here the file-size limit, as a
// full disk would) leaves the old file byte for byte, leaves no temporary behind, and is reported.
#include "platform/DiskFile.h"
#include "platform/ReplacingFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvane;
using namespace korvane::test;

namespace {

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value)
{
    return std::vector<std::uint8_t>(size, value);
}

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the write in a child limited to files of `limit` bytes (the signal ignored, so the write fails with an
// error instead of ending the process). The child's status: 0 saved, 1 reported a CFileException, 2 neither.
int WriteWithFileSizeLimit(const std::string& path, const std::vector<std::uint8_t>& bytes, rlim_t limit)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            CDiskFile::WriteAll(path, bytes);
        } catch (const CFileException&) {
            ::_exit(1);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

} // namespace

TEST(ReplacingFileTest, AWriteThatFailsPartWayLeavesTheOldFileAndIsReported)
{
    TempFolder folder;
    const std::string path = folder / "design.kvs";
    const auto old = Filled(3000, 0x5A);
    CDiskFile::WriteAll(path, old);

    EXPECT_EQ(WriteWithFileSizeLimit(path, Filled(200000, 0xA5), 64 * 1024), 1);
    EXPECT_EQ(CDiskFile::ReadAll(path), old);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"design.kvs"});

    // Within the limit the same write goes through.
    EXPECT_EQ(WriteWithFileSizeLimit(path, Filled(20000, 0xA5), 64 * 1024), 0);
    EXPECT_EQ(CDiskFile::ReadAll(path), Filled(20000, 0xA5));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"design.kvs"});
}

TEST(ReplacingFileTest, TheTargetIsUntouchedUntilCommitAndAnUncommittedWriteLeavesNothing)
{
    TempFolder folder;
    const std::string path = folder / "preset.txt";
    CDiskFile::WriteAll(path, Filled(10, 1));
    {
        CReplacingFile file(path);
        file.Write("new", 3);
        file.Flush();
        EXPECT_EQ(CDiskFile::ReadAll(path), Filled(10, 1));
        EXPECT_EQ(Names(folder.Path()).size(), 2u);
    }
    EXPECT_EQ(CDiskFile::ReadAll(path), Filled(10, 1));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"preset.txt"});
}

TEST(ReplacingFileTest, KeepsTheReplacedFilesPermissionsAndGivesANewFileTheUmasks)
{
    TempFolder folder;
    const std::string kept = folder / "kept";
    CDiskFile::WriteAll(kept, Filled(1, 1));
    std::filesystem::permissions(kept, std::filesystem::perms(0640));
    CDiskFile::WriteAll(kept, Filled(2, 2));
    EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms(0640));

    const mode_t mask = ::umask(022);
    CDiskFile::WriteAll(folder / "new", Filled(1, 1));
    ::umask(mask);
    EXPECT_EQ(std::filesystem::status(folder / "new").permissions(), std::filesystem::perms(0644));
}

TEST(ReplacingFileTest, WhatCannotBeReplacedIsReportedWithThePath)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "a folder");
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {folder / "a folder", "it is a folder"},
        {folder / "missing/design.kvs", "cannot create a file beside"},
    };
    for (const auto& c : cases) {
        try {
            CDiskFile::WriteAll(c.path, Filled(4, 4));
            ADD_FAILURE() << c.path << " was written";
        } catch (const CFileException& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"a folder"});
}
