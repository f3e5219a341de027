#pragma once
// Message numbers, key codes and the few window services that code below the window layer calls on: letting the
// thread's message pump dispatch what is pending (so that a dialog's buttons work during a long operation on the
// same thread), and sending a message to a window. The window system installs its hooks when it starts; without
// one nothing happens.
#include <cstdint>

namespace korvane {

// A window of the window layer; only its address travels here.
class CWnd;

// Window messages. The first argument of a message is its wParam, the second its lParam.
constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;    // wParam: the window that lost the focus
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;   // wParam: the window that gets the focus
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
constexpr std::uint32_t WM_CANCELMODE = 0x001F; // a modal box is coming: the gesture that holds the mouse ends
constexpr std::uint32_t WM_SETCURSOR = 0x0020;   // wParam: window under the pointer; lParam: hit code, mouse message
constexpr std::uint32_t WM_NOTIFY = 0x004E;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;     // wParam: virtual key; lParam: repeat count, bit 30 previous state
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;        // wParam: the character's code point
constexpr std::uint32_t WM_COMMAND = 0x0111;     // wParam: id in the low word, notification code in the high word
constexpr std::uint32_t WM_TIMER = 0x0113;       // wParam: timer id; lParam: a thread timer's callback
constexpr std::uint32_t WM_CTLCOLOREDIT = 0x0133;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;   // wParam: MK_ flags; lParam: client x, y (signed 16 bits each)
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;  // wParam: MK_ flags, delta (+-120) in the high word; lParam: screen
constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215; // lParam: the window that gets the capture
constexpr std::uint32_t WM_CUT = 0x0300;
constexpr std::uint32_t WM_COPY = 0x0301;
constexpr std::uint32_t WM_PASTE = 0x0302;
constexpr std::uint32_t WM_CLEAR = 0x0303;
constexpr std::uint32_t WM_USER = 0x0400;

// Edit control messages.
constexpr std::uint32_t EM_GETSEL = 0x00B0;     // answers start in the low word, end in the high word
constexpr std::uint32_t EM_SETSEL = 0x00B1;     // wParam start, lParam end (-1: the end of the text)
constexpr std::uint32_t EM_GETRECT = 0x00B2;    // lParam: the RECT to fill
constexpr std::uint32_t EM_SETRECT = 0x00B3;    // lParam: the format rectangle
constexpr std::uint32_t EM_REPLACESEL = 0x00C2; // lParam: the UTF-8 text (const char*)

// Mouse flags in the wParam of mouse messages.
constexpr std::uint32_t MK_LBUTTON = 0x0001;
constexpr std::uint32_t MK_RBUTTON = 0x0002;
constexpr std::uint32_t MK_SHIFT = 0x0004;
constexpr std::uint32_t MK_CONTROL = 0x0008;
constexpr std::uint32_t MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Hit code of WM_SETCURSOR: the client area.
constexpr std::uint32_t HTCLIENT = 1;
// WM_SIZE type.
constexpr std::uint32_t SIZE_RESTORED = 0;

// Notification codes of edit controls and buttons (in the high word of WM_COMMAND's wParam).
constexpr std::uint32_t EN_CHANGE = 0x0300;
constexpr std::uint32_t BN_CLICKED = 0;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0').
constexpr std::uint32_t VK_LBUTTON = 0x01;
constexpr std::uint32_t VK_RBUTTON = 0x02;
constexpr std::uint32_t VK_MBUTTON = 0x04;
constexpr std::uint32_t VK_BACK = 0x08;
constexpr std::uint32_t VK_TAB = 0x09;
constexpr std::uint32_t VK_RETURN = 0x0D;
constexpr std::uint32_t VK_SHIFT = 0x10;
constexpr std::uint32_t VK_CONTROL = 0x11;
constexpr std::uint32_t VK_MENU = 0x12;
constexpr std::uint32_t VK_PAUSE = 0x13;
constexpr std::uint32_t VK_CAPITAL = 0x14;
constexpr std::uint32_t VK_ESCAPE = 0x1B;
constexpr std::uint32_t VK_SPACE = 0x20;
constexpr std::uint32_t VK_PRIOR = 0x21;
constexpr std::uint32_t VK_NEXT = 0x22;
constexpr std::uint32_t VK_END = 0x23;
constexpr std::uint32_t VK_HOME = 0x24;
constexpr std::uint32_t VK_LEFT = 0x25;
constexpr std::uint32_t VK_UP = 0x26;
constexpr std::uint32_t VK_RIGHT = 0x27;
constexpr std::uint32_t VK_DOWN = 0x28;
constexpr std::uint32_t VK_INSERT = 0x2D;
constexpr std::uint32_t VK_DELETE = 0x2E;
constexpr std::uint32_t VK_NUMPAD0 = 0x60;
constexpr std::uint32_t VK_MULTIPLY = 0x6A;
constexpr std::uint32_t VK_ADD = 0x6B;
constexpr std::uint32_t VK_SUBTRACT = 0x6D;
constexpr std::uint32_t VK_DECIMAL = 0x6E;
constexpr std::uint32_t VK_DIVIDE = 0x6F;
constexpr std::uint32_t VK_F1 = 0x70;
constexpr std::uint32_t VK_F24 = 0x87;
constexpr std::uint32_t VK_NUMLOCK = 0x90;
constexpr std::uint32_t VK_SCROLL = 0x91;
constexpr std::uint32_t VK_OEM_1 = 0xBA;      // ;:
constexpr std::uint32_t VK_OEM_PLUS = 0xBB;   // =+
constexpr std::uint32_t VK_OEM_COMMA = 0xBC;  // ,<
constexpr std::uint32_t VK_OEM_MINUS = 0xBD;  // -_
constexpr std::uint32_t VK_OEM_PERIOD = 0xBE; // .>
constexpr std::uint32_t VK_OEM_2 = 0xBF;      // /?
constexpr std::uint32_t VK_OEM_3 = 0xC0;      // `~
constexpr std::uint32_t VK_OEM_4 = 0xDB;      // [{
constexpr std::uint32_t VK_OEM_5 = 0xDC;      // \|
constexpr std::uint32_t VK_OEM_6 = 0xDD;      // ]}
constexpr std::uint32_t VK_OEM_7 = 0xDE;      // '"

// Progress bar messages: the range (low in the first argument, high in the second) and the position.
constexpr std::uint32_t PBM_SETPOS = 0x0402;
constexpr std::uint32_t PBM_SETRANGE32 = 0x0406;

constexpr std::uint16_t LOWORD(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr std::uint16_t HIWORD(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }
constexpr std::uint32_t MAKELONG(std::uint32_t low, std::uint32_t high) { return (low & 0xFFFF) | ((high & 0xFFFF) << 16); }
// The signed client coordinates packed into a mouse message's lParam.
constexpr int GET_X_LPARAM(std::intptr_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
constexpr int GET_Y_LPARAM(std::intptr_t value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }
constexpr int GET_WHEEL_DELTA_WPARAM(std::uintptr_t value) { return static_cast<std::int16_t>(HIWORD(value)); }

// The header every WM_NOTIFY record starts with: the sending window, the identifier and the notification code.
struct NMHDR {
    CWnd* hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    std::uint32_t code = 0;
};

class WindowMessageHooks {
public:
    virtual ~WindowMessageHooks() = default;
    // While the thread's queue holds a message, takes one and dispatches it.
    virtual void DispatchPendingMessages() = 0;
    // Sends the message to the window and answers the window's result.
    virtual std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first,
                                            std::intptr_t second) = 0;
};

// Installs the hooks (null: none) and answers the ones installed before.
WindowMessageHooks* SetWindowMessageHooks(WindowMessageHooks* hooks);

void DispatchPendingMessages();
// 0 without hooks.
std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first, std::intptr_t second);

} // namespace korvane
