#pragma once
// ToolboxWindow: the design environment's toolbox window, as far as the schematic window deals with it: the two
// attach to each other (a window has at most one toolbox, a toolbox at most one window), and modules dropped on
// the toolbox or handed to it by "Add to Toolbox" go to its owner window one by one.
#include "editor/ComponentHandle.h"
#include "platform/window/CWnd.h"

#include <vector>

namespace korvane {

class CSchematicWnd;

// Notification code of a module handed to the toolbox.
constexpr std::uint32_t kToolboxAddModule = 1;

// The WM_NOTIFY record of one module handed to the toolbox.
struct ToolboxModuleNotify {
    NMHDR hdr;
    ComponentHandle module;
    std::uint32_t reserved[3] = {0, 0, 0};
    std::int32_t extra = 0;
};

class ToolboxWindow : public CWnd {
public:
    ToolboxWindow() = default;
    ~ToolboxWindow() override;

    const char* GetRuntimeClassName() const override { return "ToolboxWindow"; }

    // Detaches the attached schematic window, if any, and attaches to the new one (null: none).
    void SetSchematicWindow(CSchematicWnd* window);
    CSchematicWnd* GetSchematicWindow() const { return m_schematicWindow; }
    // The window that takes the toolbox's notifications (else its parent does).
    void SetOwner(CWnd* owner) { m_owner = owner; }

    // Sends the owner one notification per module of the handles, in order, waiting 250 ms (on the window layer's
    // clock) after every element, module or not; then takes the focus and redraws at once.
    void AddModules(const std::vector<ComponentHandle>& handles);

    static constexpr std::uint32_t kAddModuleWaitMs = 250;

private:
    CSchematicWnd* m_schematicWindow = nullptr;
    CWnd* m_owner = nullptr;
};

} // namespace korvane
