#pragma once
// The clipboard's text, on the window system of the process: the X CLIPBOARD selection (UTF-8), or a text kept in
// the process when headless. Reading another program's selection waits a bounded time for its answer.
#include <optional>
#include <string>

namespace korvane {

// Takes the clipboard with the text; false when there is no window system to hold it.
bool SetClipboardText(const std::string& text);
// The clipboard's text, or nothing when the clipboard is empty, holds no text or its owner did not answer in time.
std::optional<std::string> GetClipboardText();

} // namespace korvane
