/*
 * Passes clipboard text both ways between callers and the process's window system, keeping no
 * state here.
 */
#include "platform/window/Clipboard.h"

#include "platform/window/WindowSystem.h"

namespace korvane {

bool SetClipboardText(const std::string& text)
{
    return WindowSystem::Get().SetClipboardText(text);
}

std::optional<std::string> GetClipboardText()
{
    return WindowSystem::Get().GetClipboardText();
}

} // namespace korvane
