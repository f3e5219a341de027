/*
 * Checks wildcard matching by itself, then the folder listing that takes its pattern from the last
 * part of a path. The listing tests fill a temporary folder with known names and compare what
 * FindFileNames returns as a set, so the order of the folder's entries does not matter. One case
 * changes the process's current directory and has to put it back.
 */
#include "platform/FileSearch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <unistd.h>

using namespace korvane;

TEST(FileSearchTest, MatchesWindowsWildcardsWithoutRegardToCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A pattern must cover the whole name: \"*.wav\" rejects \"take1.wave\". A final \".*\" also
    // accepts a name without a dot, so \"take.*\" matches \"take\" but not \"takes\", while
    // \"*.wav\" still needs its dot and rejects \"wav\". A question mark stands for exactly one
    // character, so \"t?ke*\" rejects \"tke1\".
    const Case cases[] = {
        {"*", "take1.wav", true},       {"*", ".", true},
        {"*.*", "README", true},        {"*.*", "a.b.c", true},
        {"*.wav", "take1.wav", true},   {"*.wav", "TAKE1.WAV", true},
        {"*.wav", "take1.wave", false}, {"*.wav", "wav", false},
        {"t?ke*", "take1.wav", true},   {"t?ke*", "tke1", false},
        {"take?.wav", "take10.wav", false}, {"*1*", "take1.wav", true},
        {"take.*", "take", true},       {"take.*", "take.txt", true},
        {"take.*", "takes", false},     {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},     {"", "x", false},
        {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.TXT", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST(FileSearchTest, ListsTheMatchingNamesOfTheFolderWithoutTheFolder)
{
    test::TempFolder folder;
    for (const char* name : {"take1.wav", "Take2.WAV", "notes.txt", "wav"})
        std::ofstream(folder / name) << "x";
    // A folder whose name matches is listed like a file.
    std::filesystem::create_directory(folder.Path() / "sub.wav");
    using Names = std::set<std::string>;
    auto find = [](const std::string& pattern) {
        const std::vector<std::string> names = FindFileNames(pattern);
        return Names(names.begin(), names.end());
    };
    EXPECT_EQ(find(folder / "*.wav"), (Names{"take1.wav", "Take2.WAV", "sub.wav"}));
    // Unlike \"*.wav\", this pattern also matches the entries \".\" and \"..\", which are part of
    // the result.
    EXPECT_EQ(find(folder / "*.*"), (Names{".", "..", "take1.wav", "Take2.WAV", "notes.txt", "wav", "sub.wav"}));
    EXPECT_EQ(find(folder / "notes.txt"), (Names{"notes.txt"}));
    EXPECT_EQ(find(folder / "*.mp3"), Names{});
    EXPECT_EQ(find(folder / ""), Names{});
    EXPECT_EQ(find(folder / "missing/*"), Names{});
    // Windows-style separators and a drive letter.
    EXPECT_EQ(find("C:" + folder.Path().string() + "\\t*1.wav"), (Names{"take1.wav"}));

    // Without a folder: the current directory.
    const auto previous = std::filesystem::current_path();
    // The current directory belongs to the whole process. The check before the restore is an
    // EXPECT, so a mismatch does not leave the test early with the directory changed.
    std::filesystem::current_path(folder.Path());
    EXPECT_EQ(find("*.txt"), (Names{"notes.txt"}));
    std::filesystem::current_path(previous);
}
