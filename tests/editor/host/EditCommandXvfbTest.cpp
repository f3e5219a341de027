// korvane edit as a user runs it, on a throwaway X server (Xvfb) driven by xdotool: the editor's window is found by
// its title, Ctrl+S writes the same bytes back in the form the file had, Ctrl+Q quits; a missing file gives an
// empty design; M creates a module at the pointer; without a display, or with a damaged file, the command fails
// with status 1 and the file stays.
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/DiskFile.h"
#include "platform/Process.h"
#include "platform/window/WindowTypes.h"
#include "support/ArchiveBytes.h"
#include "support/EditorXvfbSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

namespace korvane {
namespace {

using test::Bytes;

const std::string kLists = std::string(KORVANE_SOURCE_DIR) + "/examples/lists.kvs";

class EditCommandXvfbTest : public ::testing::Test {
protected:
    // The file in the test folder, written in the form asked for.
    std::string Store(const std::string& name, bool compressed)
    {
        LoadedSchematic loaded = LoadSchematicFile(kLists, GetFileVersion());
        const std::string path = m_folder / name;
        SaveSchematicFile(path, *loaded.synth, *loaded.top, compressed);
        EXPECT_EQ(LoadSchematicFile(path, GetFileVersion()).compressed, compressed);
        return path;
    }
    void Start(const std::string& path) { ASSERT_TRUE(m_session.Start(path)); }
    std::string FindWindow(const std::string& title) { return m_session.FindWindow(title); }
    void Keys(const std::string& window, const std::string& keys) { m_session.Keys(window, keys); }
    bool OutputShows(const std::string& text) { return m_session.OutputShows(text); }
    int ExitStatus() { return m_session.ExitStatus(); }
    std::string Errors() { return m_session.Errors(); }
    // The screen position of the innermost window that holds the screen point, from the window tree.
    POINT ScreenOriginOfWindowAt(POINT point)
    {
        std::string tree;
        EXPECT_EQ(m_server.Run({"xwininfo", "-root", "-tree"}, &tree), 0);
        // A window's line: "0xID ...  WIDTHxHEIGHT+X+Y  +SCREENX+SCREENY".
        const std::regex line(R"((\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+))");
        POINT origin{0, 0};
        long smallest = -1;
        for (std::sregex_iterator it(tree.begin(), tree.end(), line), end; it != end; ++it) {
            const int w = std::stoi((*it)[1]), h = std::stoi((*it)[2]);
            const int x = std::stoi((*it)[3]), y = std::stoi((*it)[4]);
            const long area = static_cast<long>(w) * h;
            if (point.x >= x && point.x < x + w && point.y >= y && point.y < y + h && (smallest < 0 || area < smallest)) {
                smallest = area;
                origin = {x, y};
            }
        }
        EXPECT_GE(smallest, 0) << tree;
        return origin;
    }

    test::EditorXvfbSession m_session{KORVANE_TOOL};
    test::TempFolder& m_folder = m_session.Folder();
    test::XvfbServer& m_server = m_session.Server();
};

TEST_F(EditCommandXvfbTest, CtrlSWritesTheSameBytesInTheFormTheFileHad)
{
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "schematic archive" : "plain stream");
        const std::string name = compressed ? "archive.kvs" : "plain.kvs";
        const std::string path = Store(name, compressed);
        const Bytes before = CDiskFile::ReadAll(path);
        Start(path);
        const std::string window = FindWindow("^" + name + " - Korvane$");
        ASSERT_FALSE(window.empty()) << Errors();
        // The file goes; the save brings it back.
        std::filesystem::remove(path);
        Keys(window, "ctrl+s");
        ASSERT_TRUE(OutputShows("saved " + path + "\n")) << Errors();
        const Bytes after = CDiskFile::ReadAll(path);
        EXPECT_EQ(test::SchematicStreamBytes(after), test::SchematicStreamBytes(before));
        EXPECT_EQ(LoadSchematicFile(path, GetFileVersion()).compressed, compressed);
        Keys(window, "ctrl+q");
        EXPECT_EQ(ExitStatus(), 0) << Errors();
    }
}

TEST_F(EditCommandXvfbTest, AMissingFileGivesAnEmptyDesignSavedThere)
{
    const std::string path = m_folder / "new.kvs";
    Start(path);
    const std::string window = FindWindow("^new.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << Errors();
    EXPECT_FALSE(std::filesystem::exists(path));
    Keys(window, "ctrl+s");
    ASSERT_TRUE(OutputShows("saved " + path + "\n")) << Errors();
    LoadedSchematic saved = LoadSchematicFile(path, GetFileVersion());
    ASSERT_NE(saved.top, nullptr);
    EXPECT_EQ(saved.top->GetContainer()->GetComponentCount(), 0);
    Keys(window, "ctrl+q");
    EXPECT_EQ(ExitStatus(), 0) << Errors();
}

TEST_F(EditCommandXvfbTest, MAtThePointerCreatesAModuleThere)
{
    const std::string path = m_folder / "quick.kvs";
    Start(path);
    const std::string window = FindWindow("^quick.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << Errors();
    // Two modules, each made with the pointer at a point of the schematic window (Escape in between, so that the
    // second does not go below the first one selected).
    const POINT points[] = {{560, 300}, {640, 340}};
    POINT client[2];
    for (int i = 0; i < 2; ++i) {
        const POINT p = points[i];
        EXPECT_EQ(m_server.Run({"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)}), 0);
        const POINT origin = ScreenOriginOfWindowAt(p);
        client[i] = {p.x - origin.x, p.y - origin.y};
        Keys(window, "m");
        Keys(window, "Escape");
    }
    Keys(window, "ctrl+s");
    ASSERT_TRUE(OutputShows("saved " + path + "\n")) << Errors();
    LoadedSchematic saved = LoadSchematicFile(path, GetFileVersion());
    ASSERT_NE(saved.top, nullptr);
    const SchematicContainer& contents = *saved.top->GetContainer();
    ASSERT_EQ(contents.GetComponentCount(), 2) << Errors();
    // Grid units are the pixels divided by the zoom, rounded; a new design's view starts at the origin.
    const float zoom = saved.top->GetZoom();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CInstCustom& module = *contents.GetComponent(i);
        EXPECT_TRUE(module.IsModule());
        EXPECT_EQ(module.m_x, static_cast<int>(static_cast<float>(client[i].x) / zoom + 0.5f));
        EXPECT_EQ(module.m_y, static_cast<int>(static_cast<float>(client[i].y) / zoom + 0.5f));
    }
    Keys(window, "ctrl+q");
    EXPECT_EQ(ExitStatus(), 0) << Errors();
}

TEST_F(EditCommandXvfbTest, WithoutADisplayTheCommandFailsAndTheFileStays)
{
    const std::string path = Store("plain.kvs", false);
    const Bytes before = CDiskFile::ReadAll(path);
    const ProcessResult result = RunProcess({"env", "-u", "DISPLAY", KORVANE_TOOL, "edit", path});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("korvane edit: no X display"), std::string::npos) << result.output;
    EXPECT_EQ(CDiskFile::ReadAll(path), before);
}

TEST_F(EditCommandXvfbTest, ADamagedFileFailsWithTheLoadersErrorAndStays)
{
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "schematic archive" : "plain stream");
        const std::string path = Store(compressed ? "archive.kvs" : "plain.kvs", compressed);
        Bytes damaged = CDiskFile::ReadAll(path);
        damaged.resize(damaged.size() * 2 / 3);
        CDiskFile::WriteAll(path, damaged);
        Start(path);
        EXPECT_EQ(ExitStatus(), 1);
        EXPECT_NE(Errors().find("korvane edit: " + path + ": "), std::string::npos) << Errors();
        EXPECT_EQ(CDiskFile::ReadAll(path), damaged);
        std::string ids;
        m_server.Run({"xdotool", "search", "--name", "Korvane$"}, &ids);
        EXPECT_EQ(ids, "");
    }
}

} // namespace
} // namespace korvane
