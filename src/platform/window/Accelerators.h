#pragma once
// Accelerator tables: keys that become commands. A table comes from an "ACCELERATORS" resource (a registered one,
// else a built-in one) or from code; TranslateAccelerator turns a key-down message that matches an entry into
// WM_COMMAND (the command id in the low word, 1 in the high word) sent to the window, and the characters that key
// typed are dropped, so the command is all the window hears of the key.
//
// Script lines:  key, command [, VIRTKEY] [, SHIFT] [, CONTROL] [, ALT]
// where key is a quoted character ("C", or "^C" for Ctrl+C as a typed control character) or a virtual key by
// name (VK_LEFT, VK_F2) or number. Without VIRTKEY the entry matches a typed character.
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

constexpr std::uint8_t FVIRTKEY = 0x01;
constexpr std::uint8_t FSHIFT = 0x04;
constexpr std::uint8_t FCONTROL = 0x08;
constexpr std::uint8_t FALT = 0x10;

struct ACCEL {
    std::uint8_t fVirt = 0;
    std::uint16_t key = 0;
    std::uint16_t cmd = 0;
    friend bool operator==(const ACCEL&, const ACCEL&) = default;
};

class AcceleratorTable {
public:
    explicit AcceleratorTable(std::vector<ACCEL> entries) : m_entries(std::move(entries)) {}
    // Parses a script; nothing when a line does not parse.
    static std::optional<AcceleratorTable> FromScript(const std::string& script);

    const std::vector<ACCEL>& Entries() const { return m_entries; }
    // The command of the first entry that matches a key message (WM_KEYDOWN for virtual keys, WM_CHAR for typed
    // characters) under the modifier state (FSHIFT, FCONTROL, FALT).
    std::optional<std::uint16_t> Find(std::uint32_t message, std::uint32_t key, std::uint8_t modifiers) const;

private:
    std::vector<ACCEL> m_entries;
};

using HACCEL = std::shared_ptr<const AcceleratorTable>;

// The table of the resource, or null when the program has none.
HACCEL LoadAccelerators(int resourceId);
// When the message is a key the table knows, sends the window its command and answers true; the message is then
// not dispatched.
bool TranslateAccelerator(CWnd* window, const HACCEL& table, const MSG& message);

} // namespace korvane
