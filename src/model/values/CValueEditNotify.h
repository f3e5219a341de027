#pragma once
// The record an in-place value or code edit sends, by pointer with WM_NOTIFY, to the engine's current schematic
// window when it ends; the window turns it into an undo step. The sender owns the record; the window reads it during
// the call only.
#include "platform/WindowMessages.h"

#include <cstdint>
#include <string>

namespace korvane {

class CInstCustom;

// Identifiers of the two kinds of edit (the record's idFrom, also the message's wParam); the code is always 1.
constexpr std::uintptr_t VALUE_EDIT_NOTIFY_ID = 100;
constexpr std::uintptr_t CODE_EDIT_NOTIFY_ID = 101;
constexpr std::uint32_t EDIT_NOTIFY_CODE = 1;

struct CValueEditNotify {
    NMHDR hdr;
    CInstCustom* component = nullptr;
    std::string oldText;
    std::string newText;
    std::uint8_t next = 0;  // 1 when a value edit ended with the Tab key
    std::uint8_t click = 0; // 1 when the edit ended because the mouse was pressed elsewhere
};

} // namespace korvane
