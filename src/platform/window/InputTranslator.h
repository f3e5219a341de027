#pragma once
// InputTranslator: turns native input of either window system (X11 events, or what a headless test injects) into
// window messages: client coordinates with button, Shift and Ctrl flags, capture routing, set-cursor before every
// uncaptured move, double clicks for windows that ask, the wheel to the focus window, virtual keys with repeat
// flags, characters, and the layer's own key-state table. Disabled windows (EnableWindow) get no input.
#include "platform/window/WindowTypes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace korvane {

class WindowSystem;

struct RawInput {
    // FocusLost: another program took the keyboard focus; GrabLost: the pointer grab of the capture could not be
    // had or was taken by another program.
    enum class Kind { ButtonDown, ButtonUp, Motion, Wheel, KeyDown, KeyUp, FocusLost, GrabLost };
    Kind kind = Kind::Motion;
    // The window of ours under the pointer (null: none).
    CWnd* window = nullptr;
    POINT screen;
    // 1 left, 2 middle, 3 right.
    int button = 0;
    // Wheel steps, positive away from the user.
    int wheelSteps = 0;
    // X keysym of the key, and the text it types (UTF-8).
    std::uint32_t keysym = 0;
    std::string text;
    bool shift = false;
    bool control = false;
    std::uint32_t time = 0;
};

class InputTranslator {
public:
    // Double clicks: the second press of a button within this time and distance on the same window.
    static constexpr std::uint32_t kDoubleClickTime = 500;
    static constexpr int kDoubleClickDistance = 2;

    explicit InputTranslator(WindowSystem& system) : m_system(system) {}

    // Appends the messages of the input to the queue; sends set-cursor and focus messages at once (the queue is
    // empty when the window system translates).
    void Translate(const RawInput& input, std::deque<MSG>& out);

    // High bit: down; low bit: toggled (Caps Lock and the like), as GetKeyState answers.
    std::int16_t GetKeyState(std::uint32_t virtualKey) const;
    bool IsKeyDown(std::uint32_t virtualKey) const { return m_down[virtualKey & 0xFF]; }
    bool AnyButtonDown() const { return m_down[1] || m_down[2] || m_down[4]; }
    // Forgets a window that is gone.
    void Forget(const CWnd* window);

private:
    void Pointer(const RawInput& input, std::deque<MSG>& out);
    void Key(const RawInput& input, std::deque<MSG>& out);
    std::uint32_t MouseFlags(const RawInput& input) const;

    WindowSystem& m_system;
    std::array<bool, 256> m_down{};
    std::array<bool, 256> m_toggled{};
    CWnd* m_lastClickWindow = nullptr;
    int m_lastClickButton = 0;
    std::uint32_t m_lastClickTime = 0;
    POINT m_lastClickPoint;
};

} // namespace korvane
