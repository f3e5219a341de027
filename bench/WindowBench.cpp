// The window layer: from posting a message to its dispatch (same thread, and from another thread waking a waiting
// window thread), and a full repaint of a 1000 x 700 window (headless, and on the X display of $DISPLAY when one
// opens: drawing into the back buffer and copying it to the window).
#include "platform/graphics/Graphics.h"
#include "platform/window/CWnd.h"
#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/PaintDC.h"
#include "platform/window/X11WindowSystem.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

using namespace korvane;

namespace {

// Counts the WM_USER messages dispatched to it, which is how the cross-thread benchmark knows that
// its message has arrived; other messages go on to CWnd.
class CountingWindow : public CWnd {
public:
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            ++m_count;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::atomic<int> m_count{0};

protected:
    void OnPaint() override
    {
        CPaintDC dc(*this);
        graphics::SolidBrush back(0xFF202830);
        graphics::SolidBrush block(0xFF80A0C0);
        graphics::Graphics& g = dc.GetGraphics();
        g.FillRectangle(&back, 0, 0, 1000, 700);
        // Eight columns by five rows: the last block (i = 39) starts at 860, 540 and ends at 960,
        // 640, inside the 1000 x 700 background.
        for (int i = 0; i < 40; ++i)
            g.FillRectangle(&block, static_cast<float>(20 + (i % 8) * 120), static_cast<float>(20 + (i / 8) * 130),
                            100, 100);
    }
};

void PostToDispatch(benchmark::State& state)
{
    WindowSystem::Install(std::make_unique<HeadlessWindowSystem>());
    CountingWindow window;
    window.Create(nullptr, {0, 0, 100, 100}, 0);
    for (auto _ : state) {
        window.PostMessage(WM_USER);
        WindowSystem::Current()->PumpMessages();
    }
    // The window goes before the window system it was created under is uninstalled.
    window.DestroyWindow();
    WindowSystem::Install(nullptr);
}
BENCHMARK(PostToDispatch);

void PostFromAnotherThreadToDispatch(benchmark::State& state)
{
    WindowSystem::Install(std::make_unique<HeadlessWindowSystem>());
    WindowSystem& system = *WindowSystem::Current();
    CountingWindow window;
    window.Create(nullptr, {0, 0, 100, 100}, 0);
    // Messages asked for so far. The poster compares it with its own tally and posts the
    // difference, so each increment yields exactly one WM_USER.
    std::atomic<int> wanted{0};
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        int posted = 0;
        while (!stop) {
            if (posted < wanted) {
                window.PostMessage(WM_USER);
                ++posted;
            } else {
                std::this_thread::yield();
            }
        }
    });
    for (auto _ : state) {
        // The target is read before the request is raised, so the message being waited for cannot
        // already be in the count.
        const int target = window.m_count + 1;
        ++wanted;
        system.RunModalLoop([&] { return window.m_count >= target; });
    }
    // The poster uses the window and both flags by reference, so it must have ended before the
    // window is destroyed and the locals go out of scope.
    stop = true;
    poster.join();
    window.DestroyWindow();
    WindowSystem::Install(nullptr);
}
// Wall time, because processor time would leave out the waiting between the post and the wake-up.
BENCHMARK(PostFromAnotherThreadToDispatch)->UseRealTime();

void FullRepaint(benchmark::State& state, bool x11)
{
    std::unique_ptr<WindowSystem> system = x11 ? X11WindowSystem::Open(nullptr) : std::make_unique<HeadlessWindowSystem>();
    // A null system means that no display opened; the return comes before anything is installed,
    // so nothing needs undoing.
    if (!system) {
        state.SkipWithError("no X display");
        return;
    }
    WindowSystem::Install(std::move(system));
    CountingWindow window;
    window.Create(nullptr, {0, 0, 1000, 700}, WS_VISIBLE);
    // Messages left over from creating the window are dispatched here, outside the timed loop.
    WindowSystem::Current()->PumpMessages();
    for (auto _ : state) {
        window.Invalidate();
        window.UpdateWindow();
    }
    window.DestroyWindow();
    WindowSystem::Install(nullptr);
}
BENCHMARK_CAPTURE(FullRepaint, Headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FullRepaint, X11, true)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
