// The window thread check: while it is on, a draw on a window, a window made or destroyed, the window loop pumped or
// the editor's undo list changed from another thread ends the process with a message that names it, as a test run
// needs; the window thread draws as before.
#include "HeadlessSession.h"

#include "editor/UndoHistory.h"

#include "platform/graphics/Bitmap.h"
#include "platform/window/CWnd.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowThreadCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

namespace korvane::test {
namespace {

constexpr graphics::ARGB kRed = 0xFFFF0000;

// A window on a fresh headless system, and a thread that does to it what the case names.
void OffTheWindowThread(void (*what)(CWnd& window))
{
    SetWindowThreadCheck(true);
    HeadlessSession session;
    CWnd window;
    window.Create(nullptr, {10, 10, 110, 60}, WS_VISIBLE);
    std::thread([&window, what] { what(window); }).join();
}

// An action whose steps change nothing.
class NoAction : public EditAction {
public:
    NoAction() : EditAction(nullptr) {}
    void Do() override {}
    void Undo() override {}
};

struct OffThreadCase {
    const char* name;
    void (*what)(CWnd& window);
    const char* message;
};

const OffThreadCase kOffThreadCases[] = {
    {"draw", [](CWnd& window) { CClientDC dc(window); }, "drawing on a window off the window thread"},
    {"make", [](CWnd&) { CWnd().Create(nullptr, {0, 0, 10, 10}, WS_VISIBLE); }, "making a window off the window thread"},
    {"pump", [](CWnd&) { WindowSystem::Get().PumpMessages(); }, "pumping the window loop off the window thread"},
    {"modal loop", [](CWnd&) { WindowSystem::Get().RunModalLoop([n = 0]() mutable { return n++ > 0; }); },
     "pumping the window loop off the window thread"},
    {"record", [](CWnd&) { UndoHistory().Execute(std::make_unique<NoAction>()); },
     "changing the undo list off the window thread"},
};

class WindowThreadCheckDeathTest : public ::testing::TestWithParam<OffThreadCase> {};

TEST_P(WindowThreadCheckDeathTest, DoneOffTheWindowThreadEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(OffTheWindowThread(GetParam().what), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowThreadCheckDeathTest, ::testing::ValuesIn(kOffThreadCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(WindowThreadCheckTest, TheWindowThreadDrawsWhileTheCheckIsOn)
{
    SetWindowThreadCheck(true);
    HeadlessSession session;
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, {10, 10, 110, 60}, WS_VISIBLE));
    {
        CClientDC dc(window);
        dc.GetGraphics().Clear(kRed);
    }
    const auto picture = window.Snapshot();
    ASSERT_NE(picture, nullptr);
    graphics::ARGB pixel = 0;
    picture->GetPixel(5, 5, &pixel);
    EXPECT_EQ(pixel, kRed);
}

} // namespace
} // namespace korvane::test
