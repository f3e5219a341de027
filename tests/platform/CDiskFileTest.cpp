// A file on disk: a folder given where a file is expected is refused with its path, in every mode.
#include "platform/DiskFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvane {
namespace {

TEST(CDiskFileTest, AFolderIsRefusedByItsPath)
{
    test::TempFolder folder;
    const std::string path = folder / "takes";
    std::filesystem::create_directory(path);
    for (const auto mode : {CDiskFile::Mode::Read, CDiskFile::Mode::Write, CDiskFile::Mode::ReadWrite}) {
        try {
            CDiskFile file(path, mode);
            ADD_FAILURE() << "a folder opened";
        } catch (const CFileException& error) {
            EXPECT_NE(std::string(error.what()).find("\"" + path + "\""), std::string::npos) << error.what();
        }
    }
    try {
        CDiskFile::ReadAll(path);
        ADD_FAILURE() << "a folder was read";
    } catch (const CFileException& error) {
        EXPECT_EQ(std::string(error.what()), "cannot open \"" + path + "\": it is a folder, not a file");
    }
}

} // namespace
} // namespace korvane
