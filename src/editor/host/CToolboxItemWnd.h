#pragma once
// CToolboxItemWnd: one component type in the toolbox window, a row showing the type's label. The schematic window
// recognises the toolbox under the pointer by this runtime class.
#include "editor/host/ToolboxCatalogue.h"
#include "platform/window/CWnd.h"

namespace korvane {

class CToolboxItemWnd : public CWnd {
public:
    explicit CToolboxItemWnd(ToolboxEntry entry) : m_entry(std::move(entry)) {}

    const char* GetRuntimeClassName() const override { return "CToolboxItemWnd"; }

    std::int16_t GetTypeId() const { return m_entry.typeId; }
    const std::string& GetLabel() const { return m_entry.label; }

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }

private:
    ToolboxEntry m_entry;
};

} // namespace korvane
