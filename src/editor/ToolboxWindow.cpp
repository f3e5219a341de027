/*
 * Links a toolbox and a schematic window both ways and passes modules to the owner one at a time
 * as WM_NOTIFY messages.
 */
#include "editor/ToolboxWindow.h"

#include "editor/CSchematicWnd.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

ToolboxWindow::~ToolboxWindow()
{
    SetSchematicWindow(nullptr);
}

void ToolboxWindow::SetSchematicWindow(CSchematicWnd* window)
{
    // The old window lets go first; attaching the same window again therefore clears its pointer
    // and then sets it back.
    if (m_schematicWindow)
        m_schematicWindow->SetToolbox(nullptr);
    m_schematicWindow = window;
    if (window)
        window->SetToolbox(this);
}

void ToolboxWindow::AddModules(const std::vector<ComponentHandle>& handles)
{
    CWnd* owner = m_owner ? m_owner : GetParent();
    WindowSystem& system = GetWindowSystem() ? *GetWindowSystem() : WindowSystem::Get();
    for (const ComponentHandle& handle : handles) {
        // Asked anew for each handle, because handling an earlier notification may have destroyed
        // the owner.
        if (handle.IsModule() && owner && system.IsAlive(owner)) {
            ToolboxModuleNotify record;
            record.hdr = {this, static_cast<std::uintptr_t>(GetDlgCtrlID()), kToolboxAddModule};
            record.module = handle;
            owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
        }
        system.Sleep(kAddModuleWaitMs);
    }
    if (IsCreated()) {
        SetFocus();
        Invalidate(true);
        UpdateWindow();
    }
}

} // namespace korvane
