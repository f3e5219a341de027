#pragma once
// HeadlessWindowSystem: windows without a display, for machines without X and for tests. Each window paints into its
// image surface, which Snapshot reads; tests inject pointer and key input at screen points. Its timers run on the
// system's clock, or on a virtual clock that a test chooses: a blocking wait moves it to the next timer, and Sleep
// and AdvanceClock advance it.
#include "platform/window/WindowSystem.h"

#include <atomic>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace korvane {

class HeadlessWindowSystem : public WindowSystem {
public:
    enum class Clock { System, Virtual };
    // A test's system runs on the virtual clock; a machine without a display runs on the system's.
    explicit HeadlessWindowSystem(Clock clock = Clock::Virtual);
    ~HeadlessWindowSystem() override;

    const char* Name() const override { return "headless"; }
    std::uint64_t Now() const override;
    void Sleep(std::uint32_t ms) override;
    // Runs the virtual clock forward by the time, stopping at each timer on the way to dispatch what is due.
    void AdvanceClock(std::uint32_t ms);

    // Input, as a user gives it. Press and release act at the pointer's place; text is what the key types.
    void MoveMouse(POINT screen);
    void Press(int button);
    void Release(int button);
    void Wheel(int steps);
    void KeyDown(std::uint32_t keysym, const std::string& text = {});
    void KeyUp(std::uint32_t keysym);
    // Another program takes the pointer grab, or the keyboard focus, as a display server reports it.
    void TakeGrabElsewhere() { QueueInput(MakeInput(RawInput::Kind::GrabLost)); }
    void TakeFocusElsewhere() { QueueInput(MakeInput(RawInput::Kind::FocusLost)); }

    // What the window layer did to the native side, for tests.
    CWnd* GrabbedWindow() const { return m_grabbed; }
    bool IsCursorVisible() const { return m_cursorVisible; }
    int PresentCount() const { return m_presents; }
    // The copies of the window's picture to the screen so far.
    int PresentCount(const CWnd& window) const
    {
        const auto found = m_presentsByWindow.find(&window);
        return found == m_presentsByWindow.end() ? 0 : found->second;
    }
    // The rectangle (client pixels) of the last copy to the screen.
    RECT LastPresented() const { return m_lastPresented; }

    bool SetClipboardText(const std::string& text) override
    {
        m_clipboard = text;
        return true;
    }
    std::optional<std::string> GetClipboardText() override { return m_clipboard; }

    // Popup menus answered by script: each menu tracked while answers are queued takes the next one (an id, or 0
    // for a menu dismissed) and is recorded instead of shown.
    struct TrackedMenu {
        struct Item {
            std::string text;
            std::uint32_t id;
            std::uint32_t flags;
        };
        POINT at;
        std::vector<Item> items;
        // The window its command goes to.
        CWnd* owner;
    };
    void ScriptMenuAnswer(std::uint32_t id) { m_menuAnswers.push_back(id); }
    const std::vector<TrackedMenu>& TrackedMenus() const { return m_trackedMenus; }
    std::optional<std::uint32_t> ScriptedMenuAnswer(const CMenu& menu, POINT at, CWnd* owner) override;

    CWnd* WindowFromPoint(POINT screen) override;
    POINT GetCursorPos() override { return m_pointer; }
    void SetCursorPos(POINT screen) override { MoveMouse(screen); }
    SIZE GetScreenSize() override { return {1920, 1080}; }

    std::uintptr_t CreateNativeWindow(CWnd& window, std::uintptr_t nativeParent) override;
    void DestroyNativeWindow(CWnd&) override {}
    void MoveNativeWindow(CWnd&) override {}
    void ShowNativeWindow(CWnd&, bool) override {}
    void SetNativeTitle(CWnd&) override {}
    void PresentNative(CWnd& window, const RECT& rect) override
    {
        ++m_presents;
        ++m_presentsByWindow[&window];
        m_lastPresented = rect;
    }
    POINT ClientOrigin(const CWnd& window) override;
    std::unique_ptr<graphics::Bitmap> SnapshotNative(const CWnd& window) override;

protected:
    void PollNativeEvents() override {}
    void WaitNativeEvents(int timeoutMs) override;
    void Wake() override;
    void GrabPointer(CWnd* window) override { m_grabbed = window; }
    void UngrabPointer() override { m_grabbed = nullptr; }
    void SetNativeFocus(CWnd*) override {}
    void SetNativeCursor(CWnd*, std::uintptr_t, bool visible) override { m_cursorVisible = visible; }

private:
    RawInput MakeInput(RawInput::Kind kind);
    // The modifiers as the injected keys leave them (what a server's pointer events carry).
    void TrackModifier(std::uint32_t keysym, bool down);

    const Clock m_clock;
    std::deque<std::uint32_t> m_menuAnswers;
    std::vector<TrackedMenu> m_trackedMenus;
    std::atomic<std::uint64_t> m_now{1000};
    POINT m_pointer;
    std::uintptr_t m_nextNative = 1;
    CWnd* m_grabbed = nullptr;
    std::optional<std::string> m_clipboard;
    bool m_cursorVisible = true;
    bool m_shiftDown = false;
    bool m_controlDown = false;
    int m_presents = 0;
    RECT m_lastPresented;
    std::map<const CWnd*, int> m_presentsByWindow;
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeSignal;
    bool m_woken = false;
};

} // namespace korvane
