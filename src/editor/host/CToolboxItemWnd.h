#pragma once
// CToolboxItemWnd: one component type in the toolbox window, a row showing the type's label. The schematic window
// recognises the toolbox under the pointer by this runtime class. A left press on the row goes to its press handler
// with the point in screen pixels.
#include "editor/host/ToolboxCatalogue.h"
#include "platform/window/CWnd.h"

#include <functional>

namespace korvane {

class CToolboxItemWnd : public CWnd {
public:
    // Pixels from the row's left edge to its label.
    static constexpr float kLabelIndent = 14.0f;

    explicit CToolboxItemWnd(ToolboxEntry entry) : m_entry(std::move(entry)) {}

    const char* GetRuntimeClassName() const override { return "CToolboxItemWnd"; }

    std::int16_t GetTypeId() const { return m_entry.typeId; }
    const std::string& GetLabel() const { return m_entry.label; }
    void SetPressHandler(std::function<void(std::int16_t typeId, POINT screen)> handler)
    {
        m_onPress = std::move(handler);
    }

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }
    void OnLButtonDown(std::uint32_t flags, POINT point) override;

private:
    ToolboxEntry m_entry;
    std::function<void(std::int16_t typeId, POINT screen)> m_onPress;
};

} // namespace korvane
