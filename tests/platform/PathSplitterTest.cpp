/*
 * Checks how CPathSplitter takes a Windows path or command line apart, puts it together again and
 * resolves it against a base folder. The constructor and Parse do the splitting, and the getters
 * then read the stored parts. Tables of cases hold the text beside the expected parts, with
 * SCOPED_TRACE naming the case that failed. The last tests cover the two helpers beside it,
 * CCommandOption and AddTrailingSeparator.
 */
#include "platform/PathSplitter.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(PathSplitterTest, SplitsPathsIntoTheirParts)
{
    struct Case {
        const char* text;
        // Passed as the constructor's second argument: the last part is then a folder too, so
        // \"Take.2\" becomes a folder and not the name \"Take\" with the extension \"2\".
        bool folder;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
        bool relative;
        std::vector<std::string> parts;
    };
    // Forward slashes come back as backslashes and enclosing quotes are dropped. The extension
    // starts at the last dot, so \"archive.tar.gz\" gives \"archive.tar\" and \"gz\". A path
    // counts as relative only if it has a folder that does not start at a root:
    // \"samples\\kick.wav\" does, a bare \"x.txt\" does not.
    const Case cases[] = {
        {"C:\\Data\\song.wav", false, "C:", "\\Data\\", "song", "wav", false, {"Data"}},
        {"C:/Data/x.txt", false, "C:", "\\Data\\", "x", "txt", false, {"Data"}},
        {"samples\\kick.wav", false, "", "samples\\", "kick", "wav", true, {"samples"}},
        {"x.txt", false, "", "", "x", "txt", false, {}},
        {"\\Data\\x.txt", false, "", "\\Data\\", "x", "txt", false, {"Data"}},
        {"\\\\srv\\share\\f.txt", false, "", "\\\\srv\\share\\", "f", "txt", false, {"srv", "share"}},
        {"\"C:\\My Files\\a b.wav\"", false, "C:", "\\My Files\\", "a b", "wav", false, {"My Files"}},
        {"C:\\Projects\\Take.2", true, "C:", "\\Projects\\Take.2\\", "", "", false, {"Projects", "Take.2"}},
        {"C:\\a\\archive.tar.gz", false, "C:", "\\a\\", "archive.tar", "gz", false, {"a"}},
        {"C:\\a\\noext", false, "C:", "\\a\\", "noext", "", false, {"a"}},
        {"C:\\a\\", false, "C:", "\\a\\", "", "", false, {"a"}},
        {"", false, "", "", "", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CPathSplitter s(c.text, c.folder);
        EXPECT_EQ(s.GetDrive(), c.drive);
        // Index -1 asks for the whole folder with its separators, while indices from 0 give the
        // single folder names without them.
        EXPECT_EQ(s.GetFolderPart(-1), c.directory);
        EXPECT_EQ(s.GetName(), c.name);
        EXPECT_EQ(s.GetExtension(), c.extension);
        EXPECT_EQ(s.IsRelative(), c.relative);
        for (std::size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(s.GetFolderPart(static_cast<int>(i)), c.parts[i]);
        // One past the last folder gives an empty string, not an error.
        EXPECT_EQ(s.GetFolderPart(static_cast<int>(c.parts.size())), "");
        // With these flags the text comes back exactly as it was given, quotes and forward slashes
        // included.
        EXPECT_EQ(s.GetPath(false, true), c.text);
    }
}

TEST(PathSplitterTest, PutsPathsTogether)
{
    const CPathSplitter s("C:\\Data\\song.wav");
    EXPECT_EQ(s.GetFolder(), "C:\\Data\\");
    EXPECT_EQ(s.GetFileName(), "song.wav");
    EXPECT_EQ(s.GetDottedExtension(), ".wav");
    EXPECT_EQ(s.GetPath(), "C:\\Data\\song.wav");
    EXPECT_EQ(CPathSplitter("C:\\a\\noext").GetDottedExtension(), "");
}

TEST(PathSplitterTest, MakeAbsoluteResolvesAgainstTheBase)
{
    struct Case {
        const char* path;
        const char* base;
        const char* absolute;
    };
    // Each \"..\" removes the folder before it: \"..\\x.txt\" against \"C:\\a\\b\" drops \"b\" and
    // gives \"C:\\a\\x.txt\". A separator at the end of the base is not doubled. An empty result
    // means the path could not be resolved.
    const Case cases[] = {
        {"samples\\kick.wav", "C:\\My Schematics", "C:\\My Schematics\\samples\\kick.wav"},
        {"..\\x.txt", "C:\\a\\b", "C:\\a\\x.txt"},
        {".\\sub\\..\\y.txt", "C:\\a\\", "C:\\a\\y.txt"},
        {"samples/kick.wav", "/home/user/songs", "\\home\\user\\songs\\samples\\kick.wav"},
        {"C:\\abs\\x.txt", "C:\\base", ""}, // not relative
        {"x.txt", "C:\\base", ""},          // a bare file name is not relative either
        {"samples\\kick.wav", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CPathSplitter(c.path).MakeAbsolute(c.base), c.absolute);
    }
    // The joined path would have 255 + 1 + 7 = 263 characters.
    EXPECT_EQ(CPathSplitter("a\\x.txt").MakeAbsolute(std::string(255, 'b')), ""); // does not fit a path
}

TEST(PathSplitterTest, ParsingAgainLeavesNothingOfTheFirstText)
{
    // The third argument turns on the splitting of arguments after the path.
    CPathSplitter s("C:\\Data\\song.wav /in x", false, true);
    EXPECT_EQ(s.GetArgument(0, true), "in");
    EXPECT_EQ(s.GetFolderPart(0), "Data");
    // Parsed without arguments and with fewer parts than before, so a part that was not cleared
    // would still show the old drive, folder or option.
    s.Parse("other");
    EXPECT_EQ(s.GetDrive(), "");
    EXPECT_EQ(s.GetFolderPart(-1), "");
    EXPECT_EQ(s.GetFolderPart(0), "");
    EXPECT_EQ(s.GetName(), "other");
    EXPECT_EQ(s.GetArgument(-1), "");
    EXPECT_EQ(s.GetArgument(0, true), "");
}

TEST(PathSplitterTest, TooLongTextIsRefused)
{
    // 3 + 300 + 4 = 307 characters. The parts stay empty, but the original text can still be read
    // back.
    const std::string text = "C:\\" + std::string(300, 'a') + ".txt";
    const CPathSplitter s(text);
    EXPECT_EQ(s.GetName(), "");
    EXPECT_EQ(s.GetFolder(), "");
    EXPECT_EQ(s.GetPath(false, true), text);
}

TEST(PathSplitterTest, CommandLineArgumentsSplitIntoOptions)
{
    const CPathSplitter s("tool.exe /in \"C:\\My Files\\a.wav\" -v 3", false, true);
    EXPECT_EQ(s.GetFileName(), "tool.exe");
    // Index -1 gives all the arguments as written. From 0 on, each index is one option: true asks
    // for its name without the switch, false for its value without quotes.
    EXPECT_EQ(s.GetArgument(-1), "/in \"C:\\My Files\\a.wav\" -v 3");
    EXPECT_EQ(s.GetArgument(0, true), "in");
    EXPECT_EQ(s.GetArgument(0, false), "C:\\My Files\\a.wav");
    EXPECT_EQ(s.GetArgument(1, true), "v");
    EXPECT_EQ(s.GetArgument(1, false), "3");
    EXPECT_EQ(s.GetArgument(2, true), "");
    EXPECT_EQ(s.GetPath(true), "tool.exe/in \"C:\\My Files\\a.wav\" -v 3");

    const CPathSplitter quoted("\"C:\\Program Files\\x.exe\" -a -b val plain", false, true);
    EXPECT_EQ(quoted.GetFolder(), "C:\\Program Files\\");
    EXPECT_EQ(quoted.GetArgument(0, true), "a");
    // \"-a\" is followed by another switch, so it has no value, while \"-b\" takes the word after
    // it. \"plain\" is then left over and becomes an option without a name.
    EXPECT_EQ(quoted.GetArgument(0, false), "");
    EXPECT_EQ(quoted.GetArgument(1, true), "b");
    EXPECT_EQ(quoted.GetArgument(1, false), "val");
    // A bare value carries the switch of the option before it.
    EXPECT_EQ(quoted.GetArgument(2, true), "");
    EXPECT_EQ(quoted.GetArgument(2, false), "plain");
}

TEST(CommandOptionTest, SwitchTextAndText)
{
    CCommandOption option;
    // The first character becomes the switch. The second switch character and the space are
    // dropped from the name.
    option.SetSwitchText("-/na me");
    EXPECT_EQ(option.m_switch, '-');
    EXPECT_EQ(option.m_name, "name");
    option.SetSwitchText("/in");
    EXPECT_EQ(option.m_switch, '/');

    // The text starts with a space so that options can be appended one after another. The value is
    // quoted here because it contains a space; \"3\" below is not.
    EXPECT_EQ(CCommandOption('/', "in", "C:\\My Files\\a.wav").ToText(), " /in \"C:\\My Files\\a.wav\"");
    EXPECT_EQ(CCommandOption('-', "v", "3").ToText(), " -v 3");
    // Without a name the switch is left out as well, so a bare value does not turn into an option.
    EXPECT_EQ(CCommandOption('-', "", "3").ToText(), " 3");
    EXPECT_EQ(CCommandOption('-', "q", "").ToText(), " -q");
}

TEST(PathSplitterTest, AddTrailingSeparator)
{
    EXPECT_EQ(AddTrailingSeparator("C:\\a"), "C:\\a\\");
    EXPECT_EQ(AddTrailingSeparator("C:\\a", true), "C:\\a/");
    EXPECT_EQ(AddTrailingSeparator("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(AddTrailingSeparator("/a/"), "/a/");
    // An empty path stays empty, as a lone separator would mean the root.
    EXPECT_EQ(AddTrailingSeparator(""), "");
}
