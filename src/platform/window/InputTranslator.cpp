/*
 * Turns raw pointer and keyboard input into window messages while keeping its own tables of held
 * and toggled keys. Translate sends key input to Key and pointer input to Pointer; a lost focus or
 * grab changes the window system's state directly. Both paths update the tables before they look
 * for a target, so the state stays right when no window takes the input. Focus changes and
 * set-cursor take effect during translation, whereas the other messages are appended to the queue.
 */
#include "platform/window/InputTranslator.h"

#include "platform/WindowMessages.h"
#include "platform/window/CWnd.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowSystem.h"

#include <cstdlib>

namespace korvane {

namespace {

// Indexed by the button number; entry 0 is a filler, as numbers start at 1.
constexpr std::uint32_t kButtonKeys[] = {0, VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};

std::uint32_t ButtonMessage(int button, bool down, bool doubleClick)
{
    switch (button) {
    case 1: return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case 2: return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default: return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    }
}

// Splits UTF-8 text into code points; a byte that does not start a valid sequence stands for itself.
std::vector<std::uint32_t> CodePoints(const std::string& text)
{
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The leading bits give the length: 0 one byte, 110 two, 1110 three, 11110 four. Anything
        // else gets 0 and is passed through as a single byte, as is a sequence cut off by the end
        // of the text.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            points.push_back(c);
            ++i;
            continue;
        }
        // The mask strips the length bits. For C3 A9 the first byte leaves 3, and (3 << 6) | 0x29
        // gives 0xE9.
        std::uint32_t point = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

} // namespace

std::int16_t InputTranslator::GetKeyState(std::uint32_t virtualKey) const
{
    const std::uint32_t k = virtualKey & 0xFF;
    // Bit 0x8000 makes the result negative, so a caller can test for a held key with < 0.
    return static_cast<std::int16_t>((m_down[k] ? 0x8000 : 0) | (m_toggled[k] ? 1 : 0));
}

// A later window could get the same address, and its first press would then pass for the second
// half of a double click.
void InputTranslator::Forget(const CWnd* window)
{
    if (m_lastClickWindow == window)
        m_lastClickWindow = nullptr;
}

// Buttons come from the table, which Pointer has updated by then: a press carries its own button's
// flag and a release does not. Shift and Ctrl come from the input itself.
std::uint32_t InputTranslator::MouseFlags(const RawInput& input) const
{
    std::uint32_t flags = 0;
    if (m_down[VK_LBUTTON])
        flags |= MK_LBUTTON;
    if (m_down[VK_RBUTTON])
        flags |= MK_RBUTTON;
    if (m_down[VK_MBUTTON])
        flags |= MK_MBUTTON;
    if (input.shift)
        flags |= MK_SHIFT;
    if (input.control)
        flags |= MK_CONTROL;
    return flags;
}

void InputTranslator::Translate(const RawInput& input, std::deque<MSG>& out)
{
    switch (input.kind) {
    case RawInput::Kind::KeyDown:
    case RawInput::Kind::KeyUp:
        Key(input, out);
        break;
    case RawInput::Kind::FocusLost:
        m_system.SetFocus(nullptr);
        break;
    case RawInput::Kind::GrabLost:
        // The capture cannot see presses outside our windows any more: it ends, as when another window takes it.
        m_system.ReleaseCapture();
        break;
    default:
        Pointer(input, out);
        break;
    }
}

void InputTranslator::Pointer(const RawInput& input, std::deque<MSG>& out)
{
    const bool press = input.kind == RawInput::Kind::ButtonDown;
    const bool release = input.kind == RawInput::Kind::ButtonUp;
    // Recorded before the early returns below, so a press over a disabled window or over none
    // still counts as held.
    if ((press || release) && input.button >= 1 && input.button <= 3)
        m_down[kButtonKeys[input.button]] = press;
    m_system.UpdateGrab();

    // The window may have been destroyed between the input and its translation.
    CWnd* under = m_system.IsAlive(input.window) ? input.window : nullptr;
    if (input.kind == RawInput::Kind::Wheel) {
        CWnd* target = m_system.GetFocus() ? m_system.GetFocus() : under;
        if (target && input.wheelSteps) {
            // One step towards the user gives -120; its low 16 bits, 0xFF88, end up in the high
            // word. The position sent with it is in screen coordinates, unlike that of the other
            // mouse messages.
            const auto delta = static_cast<std::uint32_t>(input.wheelSteps * WHEEL_DELTA);
            out.push_back({target, WM_MOUSEWHEEL, MAKELONG(MouseFlags(input), delta),
                           MakePointParam(input.screen.x, input.screen.y), input.time, input.screen});
        }
        return;
    }

    CWnd* capture = m_system.GetCapture();
    CWnd* target = capture ? capture : under;
    if (!target || !target->IsWindowEnabled())
        return;
    // A press gives the window the focus before its button message is queued; under a capture the
    // focus stays put.
    if (press && !capture && target != m_system.GetFocus())
        m_system.SetFocus(target);
    // The focus change runs handlers at once, and one of them may have destroyed the target.
    if (!m_system.IsAlive(target))
        return;
    const POINT client = target->ScreenToClient(input.screen);
    const LPARAM where = MakePointParam(client.x, client.y);

    if (input.kind == RawInput::Kind::Motion) {
        if (!capture)
            target->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
        out.push_back({target, WM_MOUSEMOVE, MouseFlags(input), where, input.time, input.screen});
        return;
    }

    bool doubleClick = false;
    if (press) {
        // The unsigned time difference survives a wrap of the clock: from 0xFFFFFF00 to 0x50 is
        // 0x150, or 336 ms, still within the limit. Distance is checked per axis, with the limit
        // itself included.
        doubleClick = (target->GetClassStyle() & CS_DBLCLKS) && target == m_lastClickWindow &&
                      input.button == m_lastClickButton && input.time - m_lastClickTime <= kDoubleClickTime &&
                      std::abs(input.screen.x - m_lastClickPoint.x) <= kDoubleClickDistance &&
                      std::abs(input.screen.y - m_lastClickPoint.y) <= kDoubleClickDistance;
        // A double click ends the sequence: a third press is a plain press again.
        m_lastClickWindow = doubleClick ? nullptr : target;
        m_lastClickButton = input.button;
        m_lastClickTime = input.time;
        m_lastClickPoint = input.screen;
    }
    if (input.button >= 1 && input.button <= 3)
        out.push_back({target, ButtonMessage(input.button, press, doubleClick), MouseFlags(input), where, input.time,
                       input.screen});
}

void InputTranslator::Key(const RawInput& input, std::deque<MSG>& out)
{
    const bool press = input.kind == RawInput::Kind::KeyDown;
    const std::uint32_t key = VirtualKeyFromKeysym(input.keysym);
    // Read before the table is overwritten; a press of a key already down is an auto-repeat.
    const bool wasDown = key && m_down[key];
    if (key) {
        m_down[key] = press;
        // Flips on the first press only, so holding Caps Lock does not toggle it again and again.
        if (press && !wasDown)
            m_toggled[key] = !m_toggled[key];
    }
    CWnd* target = m_system.GetFocus();
    if (!target || !target->IsWindowEnabled())
        return;
    // A first press carries flags 1, a repeat 0x40000001. A key without a virtual key skips this
    // message but may still type text below.
    if (key) {
        // Repeat count 1; bit 30: the key was down before; bit 31: released.
        const LPARAM flags = 1 | (wasDown ? (1 << 30) : 0) | (press ? 0 : static_cast<LPARAM>(1u << 31));
        out.push_back({target, press ? WM_KEYDOWN : WM_KEYUP, key, flags, input.time, input.screen});
    }
    // Characters follow their key-down, one message per code point, and come again with each
    // repeat. A code point above 0xFFFF travels whole, not as a surrogate pair.
    if (press)
        for (std::uint32_t point : CodePoints(input.text))
            out.push_back({target, WM_CHAR, point, 1 | (wasDown ? (1 << 30) : 0), input.time, input.screen});
}

} // namespace korvane
