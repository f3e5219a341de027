#include "platform/MessageBox.h"

#include "platform/window/DialogService.h"
#include "platform/window/WindowSystem.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace korvane {

namespace {
std::mutex g_messageMutex;
std::vector<ShownMessage> g_shownMessages;
std::atomic<bool> g_echo{true};
// The MessagesToStandardError that live on this thread.
thread_local int t_toStandardError = 0;
} // namespace

namespace {

// With a display, on the window thread, the message is a modal box; answers whether it was shown so.
bool ShowModalBox(const std::string& text, const std::string& title, MessageIcon icon)
{
    // A message about the box itself (no zenity) goes to stderr.
    thread_local bool showing = false;
    WindowSystem* system = WindowSystem::Current();
    if (showing || t_toStandardError > 0 || !system || !system->IsWindowThread() || system->DisplayName().empty())
        return false;
    showing = true;
    const MessageBoxKind kind = icon == MessageIcon::Stop          ? MessageBoxKind::Error
                                : icon == MessageIcon::Exclamation ? MessageBoxKind::Warning
                                : icon == MessageIcon::Question    ? MessageBoxKind::Question
                                                                   : MessageBoxKind::Information;
    GetDialogService().MessageBox(text, title.empty() ? "Korvane" : title, kind);
    showing = false;
    return true;
}

} // namespace

void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon)
{
    {
        std::lock_guard lock(g_messageMutex);
        g_shownMessages.push_back({text, title, icon});
    }
    if (g_echo && !ShowModalBox(text, title, icon))
        std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
}

std::vector<ShownMessage> TakeShownMessages()
{
    std::lock_guard lock(g_messageMutex);
    return std::exchange(g_shownMessages, {});
}

void SetMessageEcho(bool echo)
{
    g_echo = echo;
}

MessagesToStandardError::MessagesToStandardError()
{
    ++t_toStandardError;
}

MessagesToStandardError::~MessagesToStandardError()
{
    --t_toStandardError;
}

} // namespace korvane
