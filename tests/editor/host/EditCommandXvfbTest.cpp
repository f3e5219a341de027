// korvane edit as a user runs it, on a throwaway X server (Xvfb) driven by xdotool: the editor's window is found by
// its title, Ctrl+S writes the same bytes back in the form the file had, Ctrl+Q quits; a missing or empty file
// gives an empty design, a file holding something else is refused; M creates a module at the pointer; a component
// dragged from the toolbox lands under the pointer, moves with a drag, and both undo and redo; the wheel over the
// toolbox scrolls it while the schematic window has the focus; without a display, or with a damaged file or two
// compressed schematics joined, the command fails with status 1 and the file stays; a stored zoom that a module
// does not keep opens as the 1.0 or 1000 it keeps; Ctrl+Q during a link drag ends the drag, the quit box takes
// clicks and the design stays drawn behind it.
#include "editor/ComponentHandle.h"
#include "editor/host/CatalogueToolbox.h"
#include "editor/host/ToolboxCatalogue.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/DiskFile.h"
#include "platform/EditorSettings.h"
#include "platform/Process.h"
#include "platform/window/HeadlessSession.h"
#include "platform/window/WindowTypes.h"
#include "support/ArchiveBytes.h"
#include "support/ChildProcess.h"
#include "support/QuietMessages.h"
#include "support/ScreenPixels.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using graphics::PointF;

const std::string kLists = std::string(KORVANE_SOURCE_DIR) + "/examples/lists.kvs";
constexpr int kFloat = 11;
// Long enough for a start under emulation.
constexpr auto kPatience = 60s;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    // Starts "korvane edit" on the file, with settings of its own. Fontconfig keeps its caches until the process
    // ends; in the sanitizer build the tool's leak check must not count them.
    void Start(const std::string& path)
    {
        ASSERT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
        m_tool.Watch(m_server.Start(
            {KORVANE_TOOL, "edit", "--geometry", "900x600+20+20", path}, m_folder / "out", m_folder / "err",
            {"KORVANE_CONFIG_DIR=" + (m_folder / "config")}));
        ASSERT_TRUE(m_tool.IsWatching());
    }
    // The id of the window whose title matches, once it is on the screen (mapped, so that it can take the focus);
    // empty when it never came (or the tool ended).
    std::string FindWindow(const std::string& title)
    {
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < limit && !m_tool.HasEnded()) {
            std::string ids;
            if (m_server.Run({"xdotool", "search", "--onlyvisible", "--name", title}, &ids) == 0 && !ids.empty())
                return ids.substr(0, ids.find('\n'));
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }
    // The keys, typed into the window after it took the focus.
    void Keys(const std::string& window, const std::string& keys)
    {
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window}), 0);
        EXPECT_EQ(m_server.Run({"xdotool", "key", keys}), 0);
    }
    // Waits until the tool's standard output holds the text.
    bool OutputShows(const std::string& text)
    {
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < limit) {
            if (ReadText(m_folder / "out").find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // The tool's exit status once it ended; -1 when it did not end in time.
    int ExitStatus() { return m_tool.ExitStatus(kPatience); }
    std::string Errors() { return ReadText(m_folder / "err"); }
    // Ctrl+S, then the file's bytes once the tool has reported its n-th save.
    Bytes SaveNth(const std::string& window, const std::string& path, int n)
    {
        Keys(window, "ctrl+s");
        const std::string line = "saved " + path + "\n";
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < limit) {
            const std::string out = ReadText(m_folder / "out");
            int count = 0;
            for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
                ++count;
            if (count >= n)
                return CDiskFile::ReadAll(path);
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "save " << n << " was not reported: " << Errors();
        return {};
    }
    // The screen's pixels in the rectangle once they show a finished drawing: no longer all of one colour (a window
    // not yet painted is white) and the same a second later (a window still drawing its first pictures changes);
    // empty when that did not come in time.
    std::vector<unsigned long> DrawnPixels(POINT at, int width, int height)
    {
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        std::vector<unsigned long> last;
        while (std::chrono::steady_clock::now() < limit) {
            std::vector<unsigned long> pixels = test::ScreenPixels(m_server.Display(), at.x, at.y, width, height);
            const bool drawn = !pixels.empty() && std::count(pixels.begin(), pixels.end(), pixels.front()) !=
                                                      static_cast<std::ptrdiff_t>(pixels.size());
            if (drawn && pixels == last)
                return pixels;
            last = drawn ? std::move(pixels) : std::vector<unsigned long>{};
            std::this_thread::sleep_for(1s);
        }
        return {};
    }
    // The window's place and size on the screen: its top-left corner, its width and height.
    RECT WindowGeometry(const std::string& window)
    {
        std::string shell;
        EXPECT_EQ(m_server.Run({"xdotool", "getwindowgeometry", "--shell", window}, &shell), 0);
        const auto value = [&](const std::string& name) {
            const std::size_t at = shell.find("\n" + name + "=");
            return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + name.size() + 2);
        };
        return {value("X"), value("Y"), value("X") + value("WIDTH"), value("Y") + value("HEIGHT")};
    }
    POINT WindowOrigin(const std::string& window)
    {
        const RECT geometry = WindowGeometry(window);
        return {geometry.left, geometry.top};
    }
    // The left button pressed at one screen point, moved on the way to another and released there.
    void DragMouse(POINT from, POINT to)
    {
        const auto at = [](POINT p) { return std::vector<std::string>{std::to_string(p.x), std::to_string(p.y)}; };
        const auto step = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), "xdotool");
            EXPECT_EQ(m_server.Run(arguments), 0);
            std::this_thread::sleep_for(100ms);
        };
        const std::vector<std::string> start = at(from), middle = at({(from.x + to.x) / 2, (from.y + to.y) / 2}),
                                       end = at(to);
        step({"mousemove", "--sync", start[0], start[1]});
        step({"mousedown", "1"});
        step({"mousemove", "--sync", middle[0], middle[1]});
        step({"mousemove", "--sync", end[0], end[1]});
        step({"mouseup", "1"});
    }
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

    test::TempFolder m_folder;
    test::XvfbServer m_server;
    test::ChildProcess m_tool;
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

// A missing file, or an empty one (made by touch), starts an empty design that Ctrl+S writes there.
TEST_F(EditCommandXvfbTest, AMissingOrEmptyFileGivesAnEmptyDesignSavedThere)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "an empty file" : "no file");
        const std::string path = m_folder / "new.kvs";
        std::filesystem::remove(path);
        if (empty)
            CDiskFile::WriteAll(path, {});
        Start(path);
        const std::string window = FindWindow("^new.kvs - Korvane$");
        ASSERT_FALSE(window.empty()) << Errors();
        EXPECT_TRUE(OutputShows("new design " + path + "\n")) << Errors();
        EXPECT_EQ(std::filesystem::exists(path), empty);
        Keys(window, "ctrl+s");
        ASSERT_TRUE(OutputShows("saved " + path + "\n")) << Errors();
        LoadedSchematic saved = LoadSchematicFile(path, GetFileVersion());
        ASSERT_NE(saved.top, nullptr);
        EXPECT_EQ(saved.top->GetContainer()->GetComponentCount(), 0);
        Keys(window, "ctrl+q");
        EXPECT_EQ(ExitStatus(), 0) << Errors();
    }
}

// A file that holds something other than a schematic is still refused, and stays as it was.
TEST_F(EditCommandXvfbTest, AFileThatHoldsNoSchematicIsRefusedAndStays)
{
    for (const Bytes& bytes : {Bytes{'\n'}, Bytes{'n', 'o', 't', 'e', 's', '\n'}}) {
        SCOPED_TRACE(bytes.size());
        const std::string path = m_folder / "notes.kvs";
        CDiskFile::WriteAll(path, bytes);
        Start(path);
        EXPECT_EQ(ExitStatus(), 1);
        EXPECT_NE(Errors().find("korvane edit: " + path + ": not a schematic"), std::string::npos) << Errors();
        EXPECT_EQ(CDiskFile::ReadAll(path), bytes);
    }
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

// The top of the type's row from the toolbox's top, as the editor's toolbox lays it out at its usual width (a header
// per group, then its items; a long label makes its row taller); -1 for a type it does not list.
int ToolboxRowTop(std::int16_t typeId)
{
    static const std::map<std::int16_t, int> tops = [] {
        test::HeadlessSession session;
        const int width = EditorSettings{}.m_toolboxWidth;
        CWnd frame;
        CatalogueToolbox toolbox;
        std::map<std::int16_t, int> measured;
        if (frame.Create(nullptr, {0, 0, width, 600}, WS_VISIBLE) &&
            toolbox.Create(&frame, {0, 0, width, 600}, WS_CHILD | WS_VISIBLE))
            for (const auto& item : toolbox.GetItems())
                measured[item->GetTypeId()] = item->GetWindowRectInParent().top;
        return measured;
    }();
    const auto found = tops.find(typeId);
    return found == tops.end() ? -1 : found->second;
}

// The single component of the saved design.
CInstCustom* OnlyComponent(const LoadedSchematic& loaded)
{
    const SchematicContainer& contents = *loaded.top->GetContainer();
    return contents.GetComponentCount() == 1 ? contents.GetComponent(0) : nullptr;
}

TEST_F(EditCommandXvfbTest, AToolboxItemDroppedOnTheCanvasLandsUnderThePointerMovesAndUndoes)
{
    // Float Equals: a plain block near the top of the toolbox.
    constexpr std::int16_t kType = 313;
    const int row = ToolboxRowTop(kType);
    ASSERT_GE(row, 0);
    const std::string path = m_folder / "placed.kvs";
    Start(path);
    const std::string window = FindWindow("^placed.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << Errors();
    const Bytes original = SaveNth(window, path, 1);
    LoadedSchematic empty = LoadSchematicFile(path, GetFileVersion());
    const float z = empty.top->GetZoom();
    float originX = 0.0f, originY = 0.0f;
    empty.top->GetViewOrigin(originX, originY);
    // The toolbox lies at the frame's left edge, the schematic window right of it.
    const POINT frame = WindowOrigin(window);
    const POINT schematic = ScreenOriginOfWindowAt({frame.x + EditorSettings{}.m_toolboxWidth + 300, frame.y + 300});
    const auto canvas = [&](int gx, int gy) {
        return POINT{schematic.x + static_cast<int>(static_cast<float>(gx) * z - originX),
                     schematic.y + static_cast<int>(static_cast<float>(gy) * z - originY)};
    };

    DragMouse({frame.x + 40, frame.y + row + CatalogueToolbox::kItemHeight / 2}, canvas(20, 12));
    const Bytes dropped = SaveNth(window, path, 2);
    LoadedSchematic placed = LoadSchematicFile(path, GetFileVersion());
    CInstCustom* component = OnlyComponent(placed);
    ASSERT_NE(component, nullptr) << Errors();
    EXPECT_EQ(component->GetTypeId(), kType);
    EXPECT_EQ(component->m_x, 20);
    EXPECT_EQ(component->m_y, 12);

    // Pressed in the middle of its block and dragged by (7, 5) grid units.
    const GridRect block = ComponentHandle(component).GetGridRect();
    const POINT grip = canvas(block.left + block.width / 2, block.top + block.height / 2);
    DragMouse(grip, {grip.x + static_cast<int>(7 * z), grip.y + static_cast<int>(5 * z)});
    const Bytes moved = SaveNth(window, path, 3);
    LoadedSchematic dragged = LoadSchematicFile(path, GetFileVersion());
    component = OnlyComponent(dragged);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->m_x, 27);
    EXPECT_EQ(component->m_y, 17);

    // Undone twice: the design as it was; redone once: the component at its drop point; twice: moved.
    Keys(window, "ctrl+z");
    Keys(window, "ctrl+z");
    EXPECT_EQ(test::SchematicStreamBytes(SaveNth(window, path, 4)), test::SchematicStreamBytes(original));
    Keys(window, "ctrl+y");
    EXPECT_EQ(test::SchematicStreamBytes(SaveNth(window, path, 5)), test::SchematicStreamBytes(dropped));
    Keys(window, "ctrl+y");
    EXPECT_EQ(test::SchematicStreamBytes(SaveNth(window, path, 6)), test::SchematicStreamBytes(moved));
    Keys(window, "ctrl+q");
    EXPECT_EQ(ExitStatus(), 0) << Errors();
}

TEST_F(EditCommandXvfbTest, TheWheelOverTheToolboxScrollsItToAnItemThatIsThenDragged)
{
    // An item far below the toolbox's first screen, of a data group (nothing a device opens for): the wheel must
    // bring it up before it can be dragged.
    std::int16_t type = 0;
    int row = 0;
    for (const std::string group : {"Compare", "Convert", "Maths"})
        for (const ToolboxGroup& listed : BuildToolboxCatalogue())
            for (const ToolboxEntry& entry : listed.entries)
                if (!type && listed.name == group && ToolboxRowTop(entry.typeId) >= 700) {
                    type = entry.typeId;
                    row = ToolboxRowTop(type);
                }
    ASSERT_NE(type, 0);
    const int notch = CatalogueToolbox::kWheelRows * CatalogueToolbox::kItemHeight;
    const int notches = (row - 200) / notch;
    const int scrolled = row - notches * notch;
    const std::string path = m_folder / "wheeled.kvs";
    Start(path);
    const std::string window = FindWindow("^wheeled.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << Errors();
    SaveNth(window, path, 1);
    const POINT frame = WindowOrigin(window);
    const POINT schematic = ScreenOriginOfWindowAt({frame.x + EditorSettings{}.m_toolboxWidth + 300, frame.y + 300});

    // The schematic window keeps the focus; the wheel turns over the toolbox.
    const std::string x = std::to_string(frame.x + 40), y = std::to_string(frame.y + 200);
    EXPECT_EQ(m_server.Run({"xdotool", "mousemove", "--sync", x, y}), 0);
    EXPECT_EQ(m_server.Run({"xdotool", "click", "--repeat", std::to_string(notches), "--delay", "50", "5"}), 0);
    // The last notch is through once a save after it is reported.
    SaveNth(window, path, 2);
    DragMouse({frame.x + 40, frame.y + scrolled + CatalogueToolbox::kItemHeight / 2},
              {schematic.x + 200, schematic.y + 150});
    SaveNth(window, path, 3);
    LoadedSchematic placed = LoadSchematicFile(path, GetFileVersion());
    CInstCustom* component = OnlyComponent(placed);
    ASSERT_NE(component, nullptr) << Errors();
    EXPECT_EQ(component->GetTypeId(), type);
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

// Two compressed schematics joined into one file (the first padded with zeros to a multiple of four bytes, so that
// the second unscrambles) are no design: the editor refuses the file, saying what it did not read, opens no window,
// and the file stays as it was, both designs in it (it opened as the second and a save dropped the first).
TEST_F(EditCommandXvfbTest, AJoinedArchiveIsRefusedAndStays)
{
    Bytes joined = CDiskFile::ReadAll(Store("first.kvs", true));
    joined.resize((joined.size() + 3) / 4 * 4);
    const std::size_t before = joined.size();
    const Bytes second = CDiskFile::ReadAll(Store("second.kvs", true));
    joined.insert(joined.end(), second.begin(), second.end());
    const std::string path = m_folder / "joined.kvs";
    CDiskFile::WriteAll(path, joined);
    Start(path);
    EXPECT_EQ(ExitStatus(), 1);
    EXPECT_NE(Errors().find("korvane edit: " + path + ": " + std::to_string(before) +
                            " bytes before the schematic archive were not read\n"),
              std::string::npos)
        << Errors();
    EXPECT_EQ(CDiskFile::ReadAll(path), joined);
    std::string ids;
    m_server.Run({"xdotool", "search", "--name", "Korvane$"}, &ids);
    EXPECT_EQ(ids, "");
}

// The first output connector's centre on the component's block, in schematic pixels at the zoom; (-1, -1) when it
// has none.
PointF OutputCentre(CInstCustom& component, float zoom)
{
    const ComponentHandle handle(&component);
    for (int i = 0; i < 64; ++i)
        if (handle.IsOutputIndex(i))
            return handle.GetConnectorCentre(i, zoom);
    return {-1.0f, -1.0f};
}

// Two Floats side by side in the file, plain, at the zoom the builder's root module takes.
std::string StoreTwoFloats(const std::filesystem::path& folder, const std::string& name)
{
    test::QuietMessages quiet;
    test::SchematicBuilder schematic;
    schematic.Create(kFloat, 4, 4);
    schematic.Create(kFloat, 20, 4);
    const std::string path = folder / name;
    SaveSchematicFile(path, schematic.Synth(), schematic.Root(), false);
    return path;
}

// A stored zoom that a module does not keep opens as the zoom it keeps instead: the schematic window shows what that
// zoom stored shows, and Ctrl+Q quits. Below 1.0 it keeps 1.0 (before, NaN, zero and a negative zoom gave an empty
// grey view, 1e-6 millions of grid lines and 1e-30 a grid loop that never ended); above 1000 it keeps 1000 (before,
// 1e30 made every repaint take tens of seconds and infinity gave an empty view). The view at 1000 is placed on the
// top-left corner of the first Float, so that its picture holds more than the background.
TEST_F(EditCommandXvfbTest, AStoredZoomAModuleDoesNotKeepOpensAsTheZoomItKeepsAndQuits)
{
    const std::string path = StoreTwoFloats(m_folder.Path(), "zoom.kvs");
    const Bytes stored = CDiskFile::ReadAll(path);
    // After the empty bitmap store (a count of 0) and the top module's type id: the zoom, then the view's origin.
    constexpr std::size_t kZoomAt = 6;
    ASSERT_GE(stored.size(), kZoomAt + 12);
    const auto storeView = [&](float zoom, float origin) {
        Bytes bytes = stored;
        std::memcpy(bytes.data() + kZoomAt, &zoom, sizeof zoom);
        std::memcpy(bytes.data() + kZoomAt + 4, &origin, sizeof origin);
        std::memcpy(bytes.data() + kZoomAt + 8, &origin, sizeof origin);
        CDiskFile::WriteAll(path, bytes);
    };
    constexpr int kSide = 256;
    const auto schematicOrigin = [&](const std::string& window) {
        const POINT frame = WindowOrigin(window);
        return ScreenOriginOfWindowAt({frame.x + EditorSettings{}.m_toolboxWidth + 300, frame.y + 300});
    };
    // Ctrl+Q quits the design, which is unchanged.
    const auto quit = [&](const std::string& window) {
        Keys(window, "ctrl+q");
        EXPECT_EQ(ExitStatus(), 0) << Errors();
    };
    constexpr float kHuge = 1000.0f;
    struct Case {
        float kept;
        // The view's origin in pixels: the grid area (255 grid units) from the origin at 1.0; 100 pixels above and
        // to the left of the first Float (grid point (4, 4)) at 1000.
        float origin;
        std::vector<float> stored;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{1.0f, 0.0f, {std::numeric_limits<float>::quiet_NaN(), 0.0f, -3.0f, 1e-30f, 1e-6f}},
                          Case{kHuge, 4.0f * kHuge - 100.0f, {1e30f, inf, 2 * kHuge}}}) {
        SCOPED_TRACE(c.kept);
        storeView(c.kept, c.origin);
        Start(path);
        std::string window = FindWindow("^zoom.kvs - Korvane$");
        ASSERT_FALSE(window.empty()) << Errors();
        const std::vector<unsigned long> reference = DrawnPixels(schematicOrigin(window), kSide, kSide);
        ASSERT_FALSE(reference.empty());
        quit(window);

        for (const float zoom : c.stored) {
            SCOPED_TRACE(zoom);
            storeView(zoom, c.origin);
            Start(path);
            window = FindWindow("^zoom.kvs - Korvane$");
            ASSERT_FALSE(window.empty()) << Errors();
            // The same picture, once it is drawn.
            const POINT at = schematicOrigin(window);
            const auto limit = std::chrono::steady_clock::now() + kPatience;
            while (test::ScreenPixels(m_server.Display(), at.x, at.y, kSide, kSide) != reference &&
                   std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(100ms);
            EXPECT_EQ(test::ScreenPixels(m_server.Display(), at.x, at.y, kSide, kSide), reference);
            quit(window);
        }
    }
}

// Ctrl+Q during a link drag: the drag ends without a link and lets the pointer go, so that a click answers the quit
// box; behind the box the schematic window shows the design as before the drag.
TEST_F(EditCommandXvfbTest, CtrlQDuringALinkDragEndsItAndAClickAnswersTheBox)
{
    const std::string path = StoreTwoFloats(m_folder.Path(), "drag.kvs");
    LoadedSchematic loaded = LoadSchematicFile(path, GetFileVersion());
    const float z = loaded.top->GetZoom();
    const PointF output = OutputCentre(*loaded.top->GetContainer()->GetComponent(0), z);
    ASSERT_GE(output.X, 0.0f);
    Start(path);
    const std::string window = FindWindow("^drag.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << Errors();
    const POINT frame = WindowOrigin(window);
    const POINT schematic = ScreenOriginOfWindowAt({frame.x + EditorSettings{}.m_toolboxWidth + 300, frame.y + 300});
    // The view starts at the origin. The compared part of the canvas holds both Floats and the dragged line, away
    // from the middle of the screen, where the box shows.
    const POINT from{schematic.x + static_cast<int>(output.X), schematic.y + static_cast<int>(output.Y)};
    const POINT to{from.x + 40, from.y + 60};
    constexpr int kWidth = 240, kHeight = 160;
    // Home redraws the whole view (at the zoom and origin it has); once the save after it is reported, that picture
    // is on the screen.
    Keys(window, "Home");
    SaveNth(window, path, 1);
    const std::vector<unsigned long> before = test::ScreenPixels(m_server.Display(), schematic.x, schematic.y, kWidth,
                                                                 kHeight);

    // A module made far from the compared part: the design has unsaved changes, so Ctrl+Q asks.
    EXPECT_EQ(m_server.Run({"xdotool", "mousemove", "--sync", std::to_string(schematic.x + 500),
                            std::to_string(schematic.y + 300)}),
              0);
    Keys(window, "m");
    Keys(window, "Escape");
    const auto step = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        EXPECT_EQ(m_server.Run(arguments), 0);
        std::this_thread::sleep_for(100ms);
    };
    step({"mousemove", "--sync", std::to_string(from.x), std::to_string(from.y)});
    step({"mousedown", "1"});
    step({"mousemove", "--sync", std::to_string((from.x + to.x) / 2), std::to_string((from.y + to.y) / 2)});
    step({"mousemove", "--sync", std::to_string(to.x), std::to_string(to.y)});
    Keys(window, "ctrl+q");
    const std::string box = FindWindow("^Korvane$");
    ASSERT_FALSE(box.empty()) << Errors();
    EXPECT_EQ(test::ScreenPixels(m_server.Display(), schematic.x, schematic.y, kWidth, kHeight), before);

    // The button goes up, then a click on Yes, the box's right-hand button, quits without saving.
    step({"mouseup", "1"});
    const RECT geometry = WindowGeometry(box);
    step({"mousemove", "--window", box, std::to_string(geometry.Width() - 50), std::to_string(geometry.Height() - 25),
          "click", "1"});
    EXPECT_EQ(ExitStatus(), 0) << Errors();
    LoadedSchematic saved = LoadSchematicFile(path, GetFileVersion());
    ASSERT_NE(saved.top, nullptr);
    EXPECT_EQ(saved.top->GetContainer()->GetComponentCount(), 2);
    EXPECT_EQ(saved.top->GetContainer()->GetLinkCount(), 0);
}

} // namespace
} // namespace korvane
