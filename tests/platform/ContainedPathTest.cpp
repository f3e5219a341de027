/*
 * Checks which names ContainedPath joins to a base folder and which it refuses by returning no
 * value. Each test builds a real folder in a temporary one, because symbolic links can only be
 * judged on disk.
 */
#include "platform/ContainedPath.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korvane {
namespace {

TEST(ContainedPathTest, NamesInsideTheFolderAndItsSubfoldersAreTaken)
{
    test::TempFolder temp;
    const std::filesystem::path folder = temp.Path() / "plugins";
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "a.so") << "x";
    const std::string base = folder.string();
    EXPECT_EQ(base + "/a.so", ContainedPath(base, "a.so"));
    // A backslash counts as a separator and comes back as a slash.
    EXPECT_EQ(base + "/sub/a.so", ContainedPath(base, "sub\\a.so"));
    EXPECT_EQ(base + "/sub/a.so", ContainedPath(base, "sub/a.so"));
    // Two dots inside a name are ordinary characters; only a whole ".." part climbs. This file and
    // "a.so" directly in the base do not exist, so existence is not required.
    EXPECT_EQ(base + "/x..y.so", ContainedPath(base, "x..y.so"));
}

TEST(ContainedPathTest, NamesThatLeaveTheFolderAreRefused)
{
    test::TempFolder temp;
    const std::filesystem::path folder = temp.Path() / "plugins";
    std::filesystem::create_directories(folder);
    std::ofstream(temp.Path() / "outside.so") << "x";
    // Both links lie inside the folder but lead out of it, so "link.so" and "up\\outside.so" look
    // harmless as text and are refused only if links are followed.
    std::filesystem::create_symlink(temp.Path() / "outside.so", folder / "link.so");
    std::filesystem::create_directory_symlink(temp.Path(), folder / "up");
    const std::string base = folder.string();
    for (const char* name : {"", "..\\outside.so", "../outside.so", "sub\\..\\..\\outside.so", "\\etc\\passwd",
                             "/etc/passwd", "C:\\x.so", "c:x.so", "link.so", "up\\outside.so", "..", "."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ContainedPath(base, name).has_value());
    }
}

} // namespace
} // namespace korvane
