#pragma once
// The words of XDND, the drag-and-drop protocol between X clients, shared by both sides of a drag with another
// program: we speak version 5 and take peers down to version 3. Text travels as UTF-8 under UTF8_STRING,
// "text/plain;charset=utf-8" or "text/plain". Xlib stays out of this header (its macros clash with our names).
#include <array>
#include <cstdint>

typedef struct _XDisplay Display;

namespace korvane::xdnd {

constexpr long kVersion = 5;
constexpr long kOldestVersion = 3;

struct Atoms {
    explicit Atoms(Display* display);

    std::uintptr_t aware, typeList, selection;
    std::uintptr_t enter, position, status, leave, drop, finished;
    std::uintptr_t actionCopy, actionMove;
    // The text types, in our order of preference.
    std::array<std::uintptr_t, 3> textTypes;

    // The action of a drop effect (None for DROPEFFECT_NONE), and back: a move stays a move, any other action
    // (copy, link, ask, private) copies, None refuses.
    std::uintptr_t Action(std::uint32_t effect) const;
    std::uint32_t Effect(std::uintptr_t action) const;
};

// Sends an XDND message of the type to the window of another client (its five data words).
void SendMessage(Display* display, std::uintptr_t window, std::uintptr_t type, const std::array<long, 5>& data);

} // namespace korvane::xdnd
