/*
 * Maps X keysyms to virtual keys, and characters to the key and shift state that type them on a US
 * keyboard. Both functions are stateless; contiguous ranges are computed, and the rest is looked
 * up in constant tables that they partly share. No match is 0 in the first direction and -1 in the
 * second.
 */
#include "platform/window/KeyCodes.h"

#include "platform/WindowMessages.h"

#include <X11/keysym.h>
#include <cstring>
#include <utility>

namespace korvane {

namespace {

// Several keysyms may share a virtual key: left and right modifiers become one, and the keypad's
// navigation keysyms become the ordinary navigation keys.
constexpr std::pair<std::uint32_t, std::uint32_t> kKeys[] = {
    {XK_BackSpace, VK_BACK},       {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},        {XK_KP_Enter, VK_RETURN},   {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},        {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},           {XK_Alt_R, VK_MENU},        {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},    {XK_Escape, VK_ESCAPE},     {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},          {XK_Next, VK_NEXT},         {XK_End, VK_END},
    {XK_Home, VK_HOME},            {XK_Left, VK_LEFT},         {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},          {XK_Down, VK_DOWN},         {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},        {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
    {XK_Num_Lock, VK_NUMLOCK},     {XK_Scroll_Lock, VK_SCROLL}, {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},           {XK_KP_Left, VK_LEFT},      {XK_KP_Right, VK_RIGHT},
    {XK_KP_Up, VK_UP},             {XK_KP_Down, VK_DOWN},      {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},         {XK_KP_Insert, VK_INSERT},  {XK_KP_Delete, VK_DELETE},
};

// The US layout's punctuation: unshifted and shifted character of each key.
constexpr struct {
    // Both characters lead to the same key, because the keysym of a key changes with Shift while
    // its virtual key must not.
    char plain;
    char shifted;
    std::uint32_t key;
} kPunctuation[] = {
    {';', ':', VK_OEM_1}, {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
    {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2}, {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},
    {'\\', '|', VK_OEM_5}, {']', '}', VK_OEM_6},     {'\'', '"', VK_OEM_7},
};

// The position is the digit: ')' at 0 belongs to key 0, '!' at 1 to key 1.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

} // namespace

std::uint32_t VirtualKeyFromKeysym(std::uint32_t keysym)
{
    // Letter keys have the upper-case code whatever the case of the keysym, so XK_c gives 'C'.
    if (keysym >= XK_a && keysym <= XK_z)
        return 'A' + (keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z)
        return keysym;
    if (keysym >= XK_0 && keysym <= XK_9)
        return keysym;
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return VK_NUMPAD0 + (keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return VK_F1 + (keysym - XK_F1);
    for (auto [sym, key] : kKeys)
        if (sym == keysym)
            return key;
    // Keysyms below 0x80 equal their ASCII characters, which makes the cast valid.
    if (keysym < 0x80) {
        const char c = static_cast<char>(keysym);
        for (const auto& p : kPunctuation)
            if (p.plain == c || p.shifted == c)
                return p.key;
        // strchr also finds the terminating zero, so the test of c keeps a zero from matching at
        // position 10.
        if (const char* digit = std::strchr(kShiftedDigits, c); digit && c)
            return '0' + static_cast<std::uint32_t>(digit - kShiftedDigits);
    }
    return 0;
}

std::int16_t VkKeyScanA(char c)
{
    // Shift is bit 0 of the high byte: 'a' gives 0x41, 'A' gives 0x141.
    constexpr std::int16_t kShift = 0x100;
    if (c >= 'a' && c <= 'z')
        return static_cast<std::int16_t>('A' + (c - 'a'));
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::int16_t>(c | kShift);
    if (c >= '0' && c <= '9')
        return c;
    // '%' stands at position 5 and gives 0x135, that is key '5' with Shift.
    if (const char* digit = std::strchr(kShiftedDigits, c); digit && c)
        return static_cast<std::int16_t>(('0' + (digit - kShiftedDigits)) | kShift);
    for (const auto& p : kPunctuation) {
        if (p.plain == c)
            return static_cast<std::int16_t>(p.key);
        if (p.shifted == c)
            return static_cast<std::int16_t>(p.key | kShift);
    }
    switch (c) {
    case ' ': return VK_SPACE;
    case '\t': return VK_TAB;
    case '\r': return VK_RETURN;
    // 2 in the high byte means Ctrl, so the result is 0x20D.
    case '\n': return VK_RETURN | 0x200; // Ctrl+Return
    case '\b': return VK_BACK;
    case 0x1B: return VK_ESCAPE;
    default: return -1;
    }
}

} // namespace korvane
