// One table of input scenarios, each run headless (input injected) and on a real X server under Xvfb (input
// given by xdotool): both must give the same message log.
#include "HeadlessSession.h"
#include "LogWindow.h"
#include "support/XvfbSession.h"

#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/X11WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
// Last: Xlib's macros would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace korvane::test {
namespace {

struct Step {
    // KeyRepeat: the held key repeats once (the server's auto-repeat under X).
    enum Op { Move, Press, Release, DoubleClick, Wheel, KeyDown, KeyRepeat, KeyUp, Focus, StartTimers, Advance };
    Op op;
    int x = 0;
    int y = 0;
    // Keys: the keysym, the text it types and xdotool's name for it.
    std::uint32_t keysym = 0;
    const char* text = "";
    const char* keyName = "";
};

Step MoveTo(int x, int y) { return {Step::Move, x, y}; }
Step Press(int button = 1) { return {Step::Press, button}; }
Step Release(int button = 1) { return {Step::Release, button}; }
Step KeyDown(std::uint32_t keysym, const char* text, const char* name) { return {Step::KeyDown, 0, 0, keysym, text, name}; }
Step KeyUp(std::uint32_t keysym, const char* name) { return {Step::KeyUp, 0, 0, keysym, "", name}; }

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
    bool captureOnDown = false;
};

// Window A: screen (100, 100) to (300, 250), with double clicks. Window B: (400, 100) to (600, 250), without.
// The pointer starts at (50, 50), outside both.
const Scenario kScenarios[] = {
    {"PressMoveRelease",
     {MoveTo(150, 150), Press(), MoveTo(160, 155), Release()},
     {"A setcursor", "A move 50,50 -", "A setfocus from -", "A ldown 50,50 L", "A setcursor", "A move 60,55 L",
      "A lup 60,55 -"}},
    {"DoubleClickOnlyWhereAsked",
     {MoveTo(150, 150), {Step::DoubleClick}, MoveTo(450, 150), {Step::DoubleClick}},
     {"A setcursor", "A move 50,50 -", "A setfocus from -", "A ldown 50,50 L", "A lup 50,50 -",
      "A ldouble 50,50 L", "A lup 50,50 -", "B setcursor", "B move 50,50 -", "A killfocus to B",
      "B setfocus from A", "B ldown 50,50 L", "B lup 50,50 -", "B ldown 50,50 L", "B lup 50,50 -"}},
    {"WheelGoesToFocus",
     {{Step::Focus}, MoveTo(450, 150), {Step::Wheel, 1}, {Step::Wheel, -1}},
     {"A setfocus from -", "B setcursor", "B move 50,50 -", "A wheel 120 450,150 -", "A wheel -120 450,150 -"}},
    {"KeyRepeatAndCharacters",
     {{Step::Focus}, KeyDown(XK_a, "a", "a"), {Step::KeyRepeat, 0, 0, XK_a, "a", "a"}, KeyUp(XK_a, "a"),
      KeyDown(XK_space, " ", "space"), KeyUp(XK_space, "space"), KeyDown(XK_Shift_L, "", "Shift_L"),
      KeyDown(XK_B, "B", "b"), KeyUp(XK_B, "b"), KeyUp(XK_Shift_L, "Shift_L")},
     {"A setfocus from -", "A keydown 41", "A char 97", "A keydown 41 repeat", "A char 97", "A keyup 41",
      "A keydown 20", "A char 32", "A keyup 20", "A keydown 10", "A keydown 42", "A char 66", "A keyup 42",
      "A keyup 10"}},
    {"CaptureReleasedOutside",
     {MoveTo(150, 150), Press(), MoveTo(700, 500), MoveTo(450, 150), Release(), MoveTo(460, 150)},
     {"A setcursor", "A move 50,50 -", "A setfocus from -", "A ldown 50,50 L", "A move 600,400 L",
      "A move 350,50 L", "A lup 350,50 -", "A capturechanged", "B setcursor", "B move 60,50 -"},
     true},
    {"TimersInOrder",
     {{Step::StartTimers}, {Step::Advance, 1300}},
     {"A timer 1", "A timer 1", "A timer 1", "A timer 2"}},
    {"FocusNamesTheOtherWindow",
     {MoveTo(150, 150), Press(), Release(), MoveTo(450, 150), Press(3), Release(3)},
     {"A setcursor", "A move 50,50 -", "A setfocus from -", "A ldown 50,50 L", "A lup 50,50 -", "B setcursor",
      "B move 50,50 -", "A killfocus to B", "B setfocus from A", "B rdown 50,50 R", "B rup 50,50 -"}},
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual void Run(const Step& step, LogWindow& a) = 0;
    // Lets every message that the input caused arrive.
    virtual void Settle() = 0;
};

class HeadlessDriver : public Driver {
public:
    explicit HeadlessDriver(HeadlessWindowSystem& system) : m_system(system) {}

    void Run(const Step& step, LogWindow& a) override
    {
        switch (step.op) {
        case Step::Move: m_system.MoveMouse({step.x, step.y}); break;
        case Step::Press: m_system.Press(step.x); break;
        case Step::Release: m_system.Release(step.x); break;
        case Step::DoubleClick:
            for (int i = 0; i < 2; ++i) {
                m_system.Press(1);
                m_system.Sleep(40);
                m_system.Release(1);
                m_system.Sleep(40);
            }
            break;
        case Step::Wheel: m_system.Wheel(step.x); break;
        case Step::KeyDown:
        case Step::KeyRepeat: m_system.KeyDown(step.keysym, step.text); break;
        case Step::KeyUp: m_system.KeyUp(step.keysym); break;
        case Step::Focus: a.SetFocus(); break;
        case Step::StartTimers: StartTimers(a); break;
        case Step::Advance: m_system.AdvanceClock(static_cast<std::uint32_t>(step.x)); break;
        }
        Settle();
    }
    void Settle() override { m_system.PumpMessages(); }

    static void StartTimers(LogWindow& a)
    {
        a.m_timerTicks = {{1, 3}, {2, 1}};
        // Timer 2 is far enough behind timer 1's three ticks that a slow run (emulated, sanitized, loaded)
        // still sees them first.
        a.SetTimer(2, 1000);
        a.SetTimer(1, 30);
    }

private:
    HeadlessWindowSystem& m_system;
};

class XdotoolDriver : public Driver {
public:
    // Only the keys that the scenario holds for a repeat repeat at all: how long another key stays down depends on
    // the machine's load. Their first repeat comes after 300 ms, the next only after ten seconds, so a slow run
    // between key down and key up still sees exactly one.
    XdotoolDriver(XvfbSession& session, const Scenario& scenario) : m_session(session)
    {
        Display* display = session.System().GetDisplay();
        int first = 0, last = 0;
        XDisplayKeycodes(display, &first, &last);
        for (int key = first; key <= last; ++key)
            SetKeyRepeat(display, key, false);
        for (const Step& step : scenario.steps)
            if (step.op == Step::KeyRepeat)
                SetKeyRepeat(display, XKeysymToKeycode(display, step.keysym), true);
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 300, 10000);
    }

    void Run(const Step& step, LogWindow& a) override
    {
        switch (step.op) {
        case Step::Move: m_session.Xdotool({"mousemove", std::to_string(step.x), std::to_string(step.y)}); break;
        case Step::Press: m_session.Xdotool({"mousedown", std::to_string(step.x)}); break;
        case Step::Release: m_session.Xdotool({"mouseup", std::to_string(step.x)}); break;
        case Step::DoubleClick: m_session.Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}); break;
        case Step::Wheel: m_session.Xdotool({"click", step.x > 0 ? "4" : "5"}); break;
        case Step::KeyDown: m_session.Xdotool({"keydown", step.keyName}); break;
        case Step::KeyRepeat:
            // The key is down: the server's auto-repeat gives one repeated press, which the log shows once it came.
            m_session.PumpUntil([&a] {
                return std::any_of(a.Log().begin(), a.Log().end(),
                                   [](const std::string& line) { return line.ends_with(" repeat"); });
            });
            break;
        case Step::KeyUp: m_session.Xdotool({"keyup", step.keyName}); break;
        case Step::Focus: a.SetFocus(); break;
        case Step::StartTimers: HeadlessDriver::StartTimers(a); break;
        case Step::Advance: m_session.PumpFor(std::chrono::milliseconds(step.x)); break;
        }
        Settle();
    }

    void Settle() override { m_session.Settle(); }

private:
    static void SetKeyRepeat(Display* display, int key, bool repeats)
    {
        XKeyboardControl control{};
        control.key = key;
        control.auto_repeat_mode = repeats ? AutoRepeatModeOn : AutoRepeatModeOff;
        XChangeKeyboardControl(display, KBKey | KBAutoRepeatMode, &control);
    }

    XvfbSession& m_session;
};

// Runs the scenario on the installed window system and answers the log.
std::vector<std::string> RunScenario(const Scenario& scenario, Driver& driver)
{
    std::vector<std::string> log;
    LogWindow a("A", log);
    LogWindow b("B", log);
    a.m_captureOnDown = scenario.captureOnDown;
    EXPECT_TRUE(a.Create(nullptr, {100, 100, 300, 250}, WS_VISIBLE, 0, "A", CS_DBLCLKS));
    EXPECT_TRUE(b.Create(nullptr, {400, 100, 600, 250}, WS_VISIBLE, 0, "B"));
    driver.Run(MoveTo(50, 50), a);
    driver.Settle();
    log.clear();
    for (const Step& step : scenario.steps)
        driver.Run(step, a);
    driver.Settle();
    return std::vector<std::string>(log);
}

std::string ScenarioName(const testing::TestParamInfo<Scenario>& info)
{
    return info.param.name;
}

class HeadlessScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(HeadlessScenarioTest, GivesTheLog)
{
    HeadlessSession session;
    HeadlessDriver driver(session.System());
    EXPECT_EQ(RunScenario(GetParam(), driver), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Table, HeadlessScenarioTest, testing::ValuesIn(kScenarios), ScenarioName);

class XvfbScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(XvfbScenarioTest, GivesTheLog)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    XdotoolDriver driver(session, GetParam());
    EXPECT_EQ(RunScenario(GetParam(), driver), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Table, XvfbScenarioTest, testing::ValuesIn(kScenarios), ScenarioName);

} // namespace
} // namespace korvane::test
