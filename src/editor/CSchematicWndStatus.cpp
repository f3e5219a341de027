// The schematic window's status texts and CPU meter, shown in the status bar the environment attaches.
#include "editor/CSchematicWnd.h"

#include "platform/window/StatusBar.h"
#include "resources/StringResources.h"

#include <algorithm>
#include <cstdio>

namespace korvane {

namespace {

constexpr int kCpuPane = 3;

} // namespace

void CSchematicWnd::SetStatusText(const std::string& text)
{
    if (!m_statusBar)
        return;
    std::string shown = text;
    if (m_syncPaint) {
        shown = "Synchronise Painter On: press Escape to exit";
    } else if (shown.empty()) {
        if (const char* idle = FindResourceString(kIdleMessageString))
            shown = idle;
    }
    m_statusBar->SetWindowText(shown);
}

void CSchematicWnd::ShowCommandPrompt(std::uint32_t commandId)
{
    const char* text = commandId ? FindResourceString(commandId) : nullptr;
    std::string prompt = text ? text : "";
    if (const auto end = prompt.find('\n'); end != std::string::npos)
        prompt.erase(end);
    SetStatusText(prompt);
}

void CSchematicWnd::ShowCpuLoad(float percent)
{
    if (!m_statusBar)
        return;
    char text[32] = "";
    if (percent >= 0.0f)
        std::snprintf(text, sizeof text, "CPU = %.1f%%", static_cast<double>(std::min(percent, 100.0f)));
    m_statusBar->SetPaneText(kCpuPane, text, true);
}

} // namespace korvane
