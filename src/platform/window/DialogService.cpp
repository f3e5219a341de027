/*
 * Decides which service answers the system's dialogs, and holds the text helpers for file dialogs
 * and button boxes. A service put in with SetDialogService wins; without one, GetDialogService
 * makes the window system's own on first request and makes it again when the window system or its
 * display name has changed. One mutex guards both pointers and the two values that tell whether
 * the service made earlier still fits. The helpers share no state.
 */
#include "platform/window/DialogService.h"

#include "platform/window/HeadlessDialogService.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/ZenityDialogService.h"

#include <mutex>

namespace korvane {

namespace {
std::mutex g_serviceMutex;
std::unique_ptr<DialogService> g_service;
std::unique_ptr<DialogService> g_systemService;
const WindowSystem* g_serviceSystem = nullptr;
std::string g_serviceDisplay;
} // namespace

DialogService& GetDialogService()
{
    WindowSystem& system = WindowSystem::Get();
    std::lock_guard lock(g_serviceMutex);
    // The system's own service stays behind an installed one, so setting null returns to it
    // without a rebuild while the display is the same. The reference handed out is used after the
    // lock is gone and ends with the service it names.
    if (g_service)
        return *g_service;
    const std::string display = system.DisplayName();
    if (!g_systemService || g_serviceSystem != &system || g_serviceDisplay != display) {
        if (display.empty())
            g_systemService = std::make_unique<HeadlessDialogService>();
        else
            g_systemService = std::make_unique<ZenityDialogService>(display);
        g_serviceSystem = &system;
        g_serviceDisplay = display;
    }
    return *g_systemService;
}

void SetDialogService(std::unique_ptr<DialogService> service)
{
    std::lock_guard lock(g_serviceMutex);
    g_service = std::move(service);
}

int ButtonBoxAnswer(MessageButtons buttons, bool accepted)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return accepted ? kAnswerOk : kAnswerCancel;
    case MessageButtons::YesNo:
        return accepted ? kAnswerYes : kAnswerNo;
    default:
        return kAnswerOk;
    }
}

std::vector<std::pair<std::string, std::vector<std::string>>> ParseFileFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto bar = filter.find('|', start);
        if (bar == std::string::npos) {
            if (start < filter.size())
                parts.push_back(filter.substr(start));
            break;
        }
        if (bar == start)
            break; // "||" ends the filter
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> pairs;
    // Stops before a description without patterns: "Text|*.txt;*.text|All" has three parts and
    // gives one pair.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::vector<std::string> patterns;
        std::size_t from = 0;
        const std::string& list = parts[i + 1];
        while (from <= list.size()) {
            const auto semicolon = list.find(';', from);
            const std::string pattern = list.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
            if (!pattern.empty())
                patterns.push_back(pattern);
            if (semicolon == std::string::npos)
                break;
            from = semicolon + 1;
        }
        pairs.push_back({parts[i], patterns});
    }
    return pairs;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/note" with "txt" becomes
    // "/a.b/note.txt", while "/a/note.md" stays as it is.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path;
    return path + "." + (extension.front() == '.' ? extension.substr(1) : extension);
}

} // namespace korvane
