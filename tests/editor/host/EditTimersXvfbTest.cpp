// korvane edit runs the timers a design starts while it loads, run as a user runs it on a throwaway X server (Xvfb):
// a design Ticker 25 -> Counter -> Int counts on its own, without any input, as its saves show; so does a Timer that
// the load starts (a Float Array fires its value while the design is initialised), and a Slide the load sets moving
// runs towards its target. The same counting design with a Trigger Button in place of the ticker stays at 0. With all
// three ticking, the editor opens, zooms and closes again and again with every draw on its window thread.
#include "components/data/ValueComponents.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/XvfbServer.h"
#include "support/XvfbToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr int kFloat = 11;
constexpr int kTriggerButton = 17;
constexpr int kInt = 29;
constexpr int kFloatArray = 87;
constexpr int kTicker25 = 181;
constexpr int kCounter = 326;
constexpr int kTimer = 327;
constexpr int kSlide = 328;

// SOURCE -> Counter (Step) -> Int, the Int last.
void Count(test::SchematicBuilder& schematic, CInstCustom& source)
{
    auto& counter = schematic.Create(kCounter, 14, 20);
    auto& shown = schematic.Create(kInt, 26, 20);
    schematic.Link(source, 0, counter, 0);
    schematic.Link(counter, 0, shown, 0);
}

CInstCustom& IntOf(test::SchematicBuilder& schematic, int value, int x, int y)
{
    auto& component = static_cast<CInstInt&>(schematic.Create(kInt, x, y));
    component.SetValue(value);
    return component;
}

CInstCustom& FloatOf(test::SchematicBuilder& schematic, float value, int x, int y)
{
    auto& component = static_cast<CInstFloat&>(schematic.Create(kFloat, x, y));
    component.SetValue(value);
    return component;
}

// Ticker 25 -> Counter -> Int.
void TickerDesign(test::SchematicBuilder& schematic)
{
    Count(schematic, schematic.Create(kTicker25, 2, 20));
}

// A Float Array, which fires its value when the design is initialised, starts a Timer of 100 ms (its Dur from an
// Int); Timer -> Counter -> Int.
void TimerDesign(test::SchematicBuilder& schematic)
{
    auto& array = schematic.Create(kFloatArray, 2, 4);
    auto& timer = schematic.Create(kTimer, 2, 20);
    schematic.Link(IntOf(schematic, 100, 2, 36), 0, timer, 0);
    schematic.Link(array, 0, timer, 1);
    Count(schematic, timer);
}

// A Slide first, so that it is initialised at 0 before a Float Array of one element, 1000, fires that value as its
// target; it steps by 0.5 every 40 ms (Rate and Step from an Int and a Float) into a Float, last.
void SlideDesign(test::SchematicBuilder& schematic)
{
    auto& slide = schematic.Create(kSlide, 14, 20);
    auto& array = schematic.Create(kFloatArray, 2, 20);
    auto& size = IntOf(schematic, 1, 2, 4);
    auto& element = FloatOf(schematic, 1000.0f, 2, 36);
    schematic.Link(size, 0, array, 0);
    schematic.Link(element, 0, array, 2);
    // The array takes its size, then the element, as the user's edits would give them.
    array.L2R_TriggerId(schematic.Synth().NewUniqueId(), 0);
    array.L2R_TriggerId(schematic.Synth().NewUniqueId(), 2);
    schematic.Link(array, 0, slide, 0);
    schematic.Link(IntOf(schematic, 40, 2, 52), 0, slide, 1);
    schematic.Link(FloatOf(schematic, 0.5f, 2, 68), 0, slide, 2);
    auto& shown = schematic.Create(kFloat, 26, 20);
    schematic.Link(slide, 0, shown, 0);
}

// The three designs above side by side.
void AllTimersDesign(test::SchematicBuilder& schematic)
{
    TickerDesign(schematic);
    TimerDesign(schematic);
    SlideDesign(schematic);
}

// Trigger Button -> Counter -> Int.
void ButtonDesign(test::SchematicBuilder& schematic)
{
    Count(schematic, schematic.Create(kTriggerButton, 2, 20));
}

class EditTimersXvfbTest : public ::testing::Test {
protected:
    // The design the function builds, as the file in the test folder.
    std::string Store(const std::string& name, const std::function<void(test::SchematicBuilder&)>& build)
    {
        test::QuietMessages quiet;
        test::SchematicBuilder schematic;
        build(schematic);
        const std::string path = m_folder / name;
        SaveSchematicFile(path, schematic.Synth(), schematic.Root(), false);
        return path;
    }
    // Starts the editor on the file, with the extra environment entries; the id of its window once it is on the
    // screen.
    std::string Open(test::XvfbToolRun& run, const std::string& path, const std::string& title,
                     const std::vector<std::string>& environment = {})
    {
        if (!run.Start({"edit", "--geometry", "900x600+20+20", path}, environment))
            return {};
        return run.FindWindow(title);
    }
    // The number of "saved PATH" lines the tool printed.
    static int Saves(const test::XvfbToolRun& run, const std::string& path)
    {
        const std::string out = run.Output();
        const std::string line = "saved " + path + "\n";
        int count = 0;
        for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++count;
        return count;
    }
    // Ctrl+S, then the value of the design's last component (an Int or a Float) in the file once the tool has
    // reported the save; -1 when the save did not come in time.
    float SavedValue(test::XvfbToolRun& run, const std::string& window, const std::string& path)
    {
        const int before = Saves(run, path);
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window, "key", "ctrl+s"}), 0);
        const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
        while (Saves(run, path) <= before) {
            if (std::chrono::steady_clock::now() > limit || run.HasEnded())
                return -1;
            std::this_thread::sleep_for(50ms);
        }
        test::QuietMessages quiet;
        LoadedSchematic saved = LoadSchematicFile(path, GetFileVersion());
        if (!saved.top)
            return -1;
        SchematicContainer& contents = *saved.top->GetContainer();
        CInstCustom* last = contents.GetComponentCount() > 0 ? contents.GetComponent(contents.GetComponentCount() - 1)
                                                              : nullptr;
        if (auto* shown = dynamic_cast<CInstInt*>(last))
            return static_cast<float>(shown->GetValue());
        if (auto* shown = dynamic_cast<CInstFloat*>(last))
            return shown->GetValue();
        return -1;
    }

    test::TempFolder m_folder;
    test::XvfbServer m_server;
};

// What the load starts goes on running while the editor runs: the value it drives goes on changing without input.
TEST_F(EditTimersXvfbTest, WhatTheLoadStartsRunsInTheEditor)
{
    ASSERT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
    const std::pair<const char*, void (*)(test::SchematicBuilder&)> cases[] = {
        {"ticker", TickerDesign}, {"timer", TimerDesign}, {"slide", SlideDesign}};
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        const std::string path = Store(std::string(name) + ".kvs", build);
        const std::filesystem::path folder = m_folder / name;
        std::filesystem::create_directory(folder);
        test::XvfbToolRun run(m_server, KORVANE_TOOL, folder);
        const std::string window = Open(run, path, std::string("^") + name + ".kvs - Korvane$");
        ASSERT_FALSE(window.empty()) << run.Errors();
        const float first = SavedValue(run, window, path);
        ASSERT_GE(first, 0.0f) << run.Errors();
        float latest = first;
        const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
        while (latest == first && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(500ms);
            latest = SavedValue(run, window, path);
        }
        EXPECT_GT(latest, first) << "the value stayed at " << first << "\n" << run.Errors();
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window, "key", "ctrl+q"}), 0);
        EXPECT_EQ(run.ExitStatus(), 0) << run.Errors();
    }
}

// Without a ticker nothing counts: a Trigger Button that nobody clicks leaves the count at 0.
TEST_F(EditTimersXvfbTest, ATriggerButtonNobodyClicksLeavesTheCountAtZero)
{
    ASSERT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
    const std::string path = Store("button.kvs", ButtonDesign);
    test::XvfbToolRun run(m_server, KORVANE_TOOL, m_folder.Path());
    const std::string window = Open(run, path, "^button.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << run.Errors();
    EXPECT_EQ(SavedValue(run, window, path), 0.0f) << run.Errors();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(SavedValue(run, window, path), 0.0f) << run.Errors();
}


// While the timers tick, the editor opens (the frame's creation paints for long), zooms by keys and by the wheel (each
// step paints the whole view) and closes, round after round: the ticks wait for the window thread, so that GLib finds
// its lists whole (its warnings end the tool here) and no draw comes from another thread (the window layer's check
// ends the tool).
TEST_F(EditTimersXvfbTest, TheEditorOpensZoomsAndClosesWhileTimersTick)
{
    ASSERT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
    const std::string path = Store("timers.kvs", AllTimersDesign);
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::filesystem::path folder = m_folder / ("round" + std::to_string(round));
        std::filesystem::create_directory(folder);
        test::XvfbToolRun run(m_server, KORVANE_TOOL, folder);
        const std::string window =
            Open(run, path, "^timers.kvs - Korvane$", {"G_DEBUG=fatal-warnings", "KORVANE_CHECK_WINDOW_THREAD=1"});
        ASSERT_FALSE(window.empty()) << run.Errors();
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window, "key", "--delay", "100", "equal", "equal",
                                "minus", "minus"}),
                  0);
        EXPECT_EQ(m_server.Run({"xdotool", "mousemove", "--window", window, "500", "300", "click", "--repeat", "2",
                                "--delay", "100", "4", "click", "--repeat", "2", "--delay", "100", "5"}),
                  0);
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window, "key", "ctrl+q"}), 0);
        EXPECT_EQ(run.ExitStatus(), 0) << run.Errors();
        const std::string errors = run.Errors();
        EXPECT_EQ(errors.find("GLib"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("off the window thread"), std::string::npos) << errors;
    }
}

} // namespace
} // namespace korvane
