// Replacing a file only once the new bytes are whole: a write that fails part-way (here the file-size limit, as a
// full disk would) leaves the old file byte for byte, leaves no temporary behind, and is reported. The temporary has
// the file's permissions before its first byte. A file with two names is written in place, at Commit, keeping its
// old bytes until then whatever is written, and a pipe as the bytes come: the memory that takes is bounded, and a pipe whose reader stops reading ends the save with a message
// that says how much it took.
// A path that another program changes during the save is refused; a program that is running is replaced.
#include "platform/DiskFile.h"
#include "platform/ReplacingFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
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

// What a write in a child process came to: 0 saved, 1 reported a CFileException (whose message is kept), 2 neither,
// 100 and more ended by a signal.
struct ChildWrite {
    int status = 0;
    std::string message;
};

// Runs the write in a child limited to files of `limit` bytes (the signal ignored, so the write fails with an
// error instead of ending the process). A child that writes for a minute is ended by SIGALRM.
ChildWrite WriteWithFileSizeLimit(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                  rlim_t limit = RLIM_INFINITY)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {200, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::alarm(60);
        try {
            CDiskFile::WriteAll(path, bytes);
        } catch (const CFileException& e) {
            const std::string message = e.what();
            ::write(pipe[1], message.data(), message.size());
            ::_exit(1);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    ChildWrite result;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        result.message.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    return result;
}

std::filesystem::perms PermissionsOf(const std::filesystem::path& path)
{
    return std::filesystem::status(path).permissions();
}

} // namespace

TEST(ReplacingFileTest, AWriteThatFailsPartWayLeavesTheOldFileAndIsReported)
{
    TempFolder folder;
    const std::string path = folder / "design.kvs";
    const auto old = Filled(3000, 0x5A);
    CDiskFile::WriteAll(path, old);

    EXPECT_EQ(WriteWithFileSizeLimit(path, Filled(200000, 0xA5), 64 * 1024).status, 1);
    EXPECT_EQ(CDiskFile::ReadAll(path), old);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"design.kvs"});

    // Within the limit the same write goes through.
    EXPECT_EQ(WriteWithFileSizeLimit(path, Filled(20000, 0xA5), 64 * 1024).status, 0);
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

TEST(ReplacingFileTest, TheTemporaryHasTheFilesPermissionsBeforeItsFirstByte)
{
    TempFolder folder;
    const struct {
        std::optional<std::filesystem::perms> existing;
        mode_t mask;
        std::filesystem::perms temporary;
    } cases[] = {
        {std::filesystem::perms(0600), 022, std::filesystem::perms(0600)},
        {std::filesystem::perms(0640), 022, std::filesystem::perms(0640)},
        {std::nullopt, 077, std::filesystem::perms(0600)},
        {std::nullopt, 022, std::filesystem::perms(0644)},
    };
    for (const auto& c : cases) {
        const std::string path = folder / "design.kvs";
        std::filesystem::remove(path);
        if (c.existing) {
            CDiskFile::WriteAll(path, Filled(1, 1));
            std::filesystem::permissions(path, *c.existing);
        }
        const mode_t mask = ::umask(c.mask);
        {
            CReplacingFile file(path);
            const auto names = Names(folder.Path());
            const auto temporary = std::find_if(names.begin(), names.end(),
                                                [](const std::string& name) { return name.ends_with(".tmp"); });
            ASSERT_NE(temporary, names.end());
            EXPECT_EQ(PermissionsOf(folder.Path() / *temporary), c.temporary) << *temporary;
        }
        ::umask(mask);
    }
}

TEST(ReplacingFileTest, AFileWithTwoNamesIsWrittenInPlaceAtCommit)
{
    TempFolder folder;
    const std::string path = folder / "a.kvs";
    CDiskFile::WriteAll(path, Filled(3000, 1));
    std::filesystem::create_hard_link(path, folder / "b.kvs");
    {
        CReplacingFile file(path);
        file.Write(Filled(10, 2).data(), 10);
        file.Flush();
        EXPECT_EQ(CDiskFile::ReadAll(path), Filled(3000, 1));
        EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"a.kvs", "b.kvs"}));
        file.Commit();
    }
    EXPECT_EQ(CDiskFile::ReadAll(path), Filled(10, 2));
    EXPECT_EQ(CDiskFile::ReadAll(folder / "b.kvs"), Filled(10, 2));
    EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);

    // Gone without a Commit, the write leaves both names as they were.
    {
        CReplacingFile file(path);
        file.Write(Filled(20, 3).data(), 20);
    }
    EXPECT_EQ(CDiskFile::ReadAll(folder / "b.kvs"), Filled(10, 2));
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"a.kvs", "b.kvs"}));
}

// The limit stops the bytes while they are gathered, before the file is touched; a disk that fills while they are
// written into the file is tested through the tool (tests/tools/save_target.sh), on a small filesystem.
TEST(ReplacingFileTest, AnInPlaceWriteThatFailsPartWayLeavesBothNamesAsTheyWere)
{
    TempFolder folder;
    const std::string path = folder / "a.kvs";
    const auto old = Filled(3000, 0x5A);
    CDiskFile::WriteAll(path, old);
    std::filesystem::create_hard_link(path, folder / "b.kvs");

    const ChildWrite write = WriteWithFileSizeLimit(path, Filled(200000, 0xA5), 64 * 1024);
    EXPECT_EQ(write.status, 1);
    EXPECT_EQ(write.message, "cannot write \"" + path + "\": " + std::strerror(EFBIG));
    EXPECT_EQ(CDiskFile::ReadAll(path), old);
    EXPECT_EQ(CDiskFile::ReadAll(folder / "b.kvs"), old);
    EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"a.kvs", "b.kvs"}));
}

// The old bytes kept while a file is written in place are those the new ones cover, not the whole old file: over a
// sparse file of 64 MiB with two names, a write of a few bytes goes through under a file-size limit of 1 MiB (the
// memory files a save makes count against it as files on a disk do), and both names then hold those bytes alone.
TEST(ReplacingFileTest, AnInPlaceWriteOverALargeFileTakesMemoryForWhatItWrites)
{
    TempFolder folder;
    const std::string path = folder / "a.kvs";
    CDiskFile::WriteAll(path, Filled(10, 1));
    std::filesystem::resize_file(path, 64 * 1024 * 1024);
    std::filesystem::create_hard_link(path, folder / "b.kvs");

    const ChildWrite write = WriteWithFileSizeLimit(path, Filled(3000, 2), 1024 * 1024);
    EXPECT_EQ(write.status, 0) << write.message;
    EXPECT_EQ(CDiskFile::ReadAll(path), Filled(3000, 2));
    EXPECT_EQ(CDiskFile::ReadAll(folder / "b.kvs"), Filled(3000, 2));
    EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);
}

// More than is held in memory written in place still keeps the file's old bytes until the new ones are whole: they
// are held on the disk. Under a file-size limit of 8.5 MiB (which the files a save holds bytes in count against, as
// the file itself) a write of 9 MiB into a file with two names is refused before the file is touched, with the
// limit's reason: both names keep the old bytes and nothing is left beside them. Without the limit the write goes
// through, over a shorter and over a longer old file (whose covered bytes are then kept on the disk too).
TEST(ReplacingFileTest, AnInPlaceWriteOfMoreThanIsHeldInMemoryKeepsTheOldBytes)
{
    const std::size_t written = 9 * 1024 * 1024;
    const struct {
        std::size_t oldSize;
        rlim_t limit;
        bool saved;
    } cases[] = {
        {3000, 8 * 1024 * 1024 + 512 * 1024, false},
        {3000, RLIM_INFINITY, true},
        {12 * 1024 * 1024, RLIM_INFINITY, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder / "a.kvs";
        CDiskFile::WriteAll(path, Filled(c.oldSize, 1));
        std::filesystem::create_hard_link(path, folder / "b.kvs");

        const ChildWrite write = WriteWithFileSizeLimit(path, Filled(written, 2), c.limit);
        const auto expected = c.saved ? Filled(written, 2) : Filled(c.oldSize, 1);
        EXPECT_EQ(write.status, c.saved ? 0 : 1) << c.oldSize << ": " << write.message;
        if (!c.saved) {
            EXPECT_EQ(write.message, "cannot write \"" + path + "\": " + std::strerror(EFBIG));
        }
        EXPECT_TRUE(CDiskFile::ReadAll(path) == expected) << c.oldSize;
        EXPECT_TRUE(CDiskFile::ReadAll(folder / "b.kvs") == expected) << c.oldSize;
        EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);
        EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"a.kvs", "b.kvs"}));
    }
}

TEST(ReplacingFileTest, APipeIsWrittenInPlaceAndStaysAPipe)
{
    TempFolder folder;
    const std::string path = folder / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The test's own end, opened first, so that opening the pipe for writing finds a reader.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CDiskFile::WriteAll(path, Filled(1000, 7));
    std::vector<std::uint8_t> got(2000);
    const ssize_t count = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    EXPECT_EQ(got, Filled(1000, 7));
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"fifo"});
}

// Another program that may write the folder puts a link to another file in the target's place after the save has
// looked at the path's links and before it opens it: a file with two names (written in place), a file with one
// (replaced) and a file not made yet. The save is refused with a message that names the target; the other file, the
// link and the second name stay as they were, and no temporary is left.
TEST(ReplacingFileTest, APathSwappedBetweenTheCheckAndTheOpenIsRefused)
{
    const struct {
        const char* what;
        bool exists;
        bool secondName;
    } cases[] = {
        {"a file with two names", true, true},
        {"a file", true, false},
        {"no file yet", false, false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder / "a.kvs";
        const std::string other = folder / "other";
        CDiskFile::WriteAll(other, Filled(100, 9));
        std::vector<std::string> names{"a.kvs", "other"};
        if (c.exists)
            CDiskFile::WriteAll(path, Filled(50, 1));
        if (c.secondName) {
            std::filesystem::create_hard_link(path, folder / "b.kvs");
            names.push_back("b.kvs");
        }
        const auto swap = [&] {
            std::filesystem::remove(path);
            std::filesystem::create_symlink(other, path);
        };
        try {
            CReplacingFile file(path, swap);
            file.Write(Filled(10, 2).data(), 10);
            file.Commit();
            ADD_FAILURE() << c.what << ": saved";
        } catch (const CFileException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot write \"" + path + "\": another program put another file in its place during the save")
                << c.what;
        }
        EXPECT_EQ(CDiskFile::ReadAll(other), Filled(100, 9)) << c.what;
        EXPECT_EQ(std::filesystem::read_symlink(path), other) << c.what;
        if (c.secondName) {
            EXPECT_EQ(CDiskFile::ReadAll(folder / "b.kvs"), Filled(50, 1)) << c.what;
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Names(folder.Path()), names) << c.what;
    }
}

// Another program puts a file of its own in the target's place while the new bytes are written: the rename would
// drop that file, so the save is refused, naming the target, and that file stays.
TEST(ReplacingFileTest, AFilePutInTheTargetsPlaceDuringTheSaveIsNotReplaced)
{
    TempFolder folder;
    const std::string path = folder / "a.kvs";
    CDiskFile::WriteAll(path, Filled(50, 1));
    try {
        CReplacingFile file(path);
        file.Write(Filled(10, 2).data(), 10);
        CDiskFile::WriteAll(folder / "theirs", Filled(30, 3));
        std::filesystem::rename(folder / "theirs", path);
        file.Commit();
        ADD_FAILURE() << "the file put in its place was replaced";
    } catch (const CFileException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write \"" + path + "\": another program put another file in its place during the save");
    }
    EXPECT_EQ(CDiskFile::ReadAll(path), Filled(30, 3));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"a.kvs"});
}

// A reader that holds the pipe open and never reads: once the pipe is full the save waits a few seconds for it to
// take more, then ends with a message that names the pipe and says it took none of what the pipe holds (the child's
// minute-long alarm bounds a save that waits on).
TEST(ReplacingFileTest, APipeWhoseReaderStopsReadingEndsTheSave)
{
    TempFolder folder;
    const std::string path = folder / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int held = ::fcntl(reader, F_GETPIPE_SZ);
    const ChildWrite write = WriteWithFileSizeLimit(path, Filled(1024 * 1024, 7));
    ::close(reader);
    EXPECT_EQ(write.status, 1);
    EXPECT_EQ(write.message, "cannot write \"" + path + "\": the program that reads it has read nothing for 5 seconds; "
                             "it took 0 of the " + std::to_string(held) + " bytes written");
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// A program that is running cannot be opened for writing, but the rename replaces it, as it did before its user's
// permission was checked by opening it: an application exported over one that still runs.
TEST(ReplacingFileTest, ARunningProgramIsReplaced)
{
    TempFolder folder;
    const std::string path = folder / "program";
    std::filesystem::copy_file("/bin/sleep", path);
    // The child's end of the pipe closes when its exec succeeds: the program then runs.
    int started[2];
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::execl(path.c_str(), "program", "600", static_cast<char*>(nullptr));
        ::write(started[1], "x", 1);
        ::_exit(127);
    }
    ASSERT_GT(running, 0);
    ::close(started[1]);
    char failed = 0;
    EXPECT_EQ(::read(started[0], &failed, 1), 0) << "the program did not start";
    ::close(started[0]);
    EXPECT_NO_THROW(CDiskFile::WriteAll(path, Filled(10, 3)));
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(CDiskFile::ReadAll(path), Filled(10, 3));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"program"});
}
