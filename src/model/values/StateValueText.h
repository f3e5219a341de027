#pragma once
// A 32-bit state value (a colour word a dialog chose, the index a device list selects) as it travels in the value
// texts of an undo step: its decimal text. The schematic window writes it, the component that recorded the change
// reads it back.
#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

std::string StateValueText(std::uint32_t value);
// The value of a text StateValueText wrote; nothing for any other text.
std::optional<std::uint32_t> ParseStateValue(const std::string& text);

} // namespace korvane
