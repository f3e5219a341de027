#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace korvane {

namespace {
std::mutex g_messageMutex;
std::vector<ShownMessage> g_shownMessages;
std::atomic<bool> g_echo{true};
} // namespace

void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon)
{
    if (g_echo)
        std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
    std::lock_guard lock(g_messageMutex);
    g_shownMessages.push_back({text, title, icon});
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

} // namespace korvane
