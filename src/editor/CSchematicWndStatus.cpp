// The schematic window's CPU meter, shown in pane 3 of the status bar the environment attaches.
#include "editor/CSchematicWnd.h"

#include "platform/window/StatusBar.h"

#include <algorithm>
#include <cstdio>

namespace korvane {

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
