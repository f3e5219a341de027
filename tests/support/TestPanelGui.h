#pragma once
// A panel GUI (front panel or properties panel) for module tests: it keeps what the module tells it and answers
// what the test sets.
#include "model/modules/ModulePanelGui.h"
#include "drawing/MouseMessage.h"
#include "platform/graphics/Graphics.h"
#include "support/TestComponent.h"

#include <array>
#include <vector>

namespace korvane::test {

// A panel GUI that keeps what the module tells it.
class TestPanelGui : public TestComponent, public ModulePanelGui {
public:
    TestPanelGui(SchematicBuilder& schematic, CInstModule& module, bool properties)
        : TestComponent(&schematic.Synth(), &module, nullptr), m_properties(properties)
    {
    }
    CInstCustom* GetPanelComponent() override { return this; }
    bool IsPropertiesPanel() override { return m_properties; }
    int GetModuleWidth() override { return m_moduleWidth; }
    int GetModuleHeight() override { return m_moduleHeight; }
    void SetModuleSize(int width, int height) override
    {
        m_moduleWidth = width;
        m_moduleHeight = height;
        m_sizes.push_back({width, height});
    }
    float GetPanelWidth() override { return m_rect[2]; }
    float GetPanelHeight() override { return m_rect[3]; }
    void SetPanelRect(float x, float y, float width, float height, bool) override
    {
        m_rect[0] = x;
        m_rect[1] = y;
        m_rect[2] = width;
        m_rect[3] = height;
    }
    void UpdateLayout() override { ++m_layouts; }
    float GetPanelLeft() override { return m_rect[0]; }
    float GetPanelTop() override { return m_rect[1]; }
    // Records the call as a rectangle outline of the panel so drawing tests see where and in which order.
    void DrawPanel(graphics::Graphics* graphics, float x, float y, float zoom, const graphics::RectF* clip,
                   bool cached) override;
    bool HitTest(float x, float y) override
    {
        m_hitTests.push_back({x, y});
        return m_hitAnswer;
    }
    using TestComponent::HitTest;
    int GetMouseCursor(float x, float y) override
    {
        m_cursorQueries.push_back({x, y});
        return m_cursorAnswer;
    }
    std::uint8_t GetEdgeFlags() override { return m_edgeFlags; }
    void OnMouse(MouseMessage& message) override { m_mouse.push_back(message); }
    bool HasFrameMargin() override { return m_frameMargin; }
    bool IsEmpty() override { return m_empty; }
    bool HoldsMouseCapture() override { return m_holdsCapture; }
    bool CollectGuiObjects(ComponentList& list) override
    {
        list.insert(list.end(), m_guiObjects.begin(), m_guiObjects.end());
        return !list.empty();
    }
    void CollectWirelessOutputs(ComponentList& list) override
    {
        list.insert(list.end(), m_wirelessOutputs.begin(), m_wirelessOutputs.end());
    }
    std::uint8_t GetVisibleFlag() override { return m_visible; }
    void SetVisibleFlag(std::uint8_t visible) override { m_visible = visible; }
    void SetMouseMovesDefault(bool on) override { m_mouseMovesDefault = on; }
    float GetViewX() override { return m_view[0]; }
    float GetViewY() override { return m_view[1]; }
    void SetViewPosition(float x, float y) override
    {
        m_view[0] = x;
        m_view[1] = y;
    }

    bool m_properties;
    int m_moduleWidth = 6;
    int m_moduleHeight = 3;
    float m_rect[4] = {1, 1, 2, 1};
    int m_layouts = 0;
    bool m_frameMargin = true;
    bool m_empty = false;
    bool m_holdsCapture = false;
    // What the collections answer.
    ComponentList m_guiObjects;
    ComponentList m_wirelessOutputs;
    std::uint8_t m_visible = 1;
    bool m_mouseMovesDefault = false;
    float m_view[2] = {};
    // Every module size set, in order (the animation's steps).
    std::vector<std::array<int, 2>> m_sizes;
    // What the last DrawPanel was given.
    float m_drawnAt[3] = {};
    bool m_hadClip = false;
    bool m_cached = false;
    bool m_hitAnswer = false;
    int m_cursorAnswer = -1;
    std::uint8_t m_edgeFlags = 0x0F;
    std::vector<std::array<float, 2>> m_hitTests;
    std::vector<std::array<float, 2>> m_cursorQueries;
    std::vector<MouseMessage> m_mouse;
    graphics::RectF m_clip;
};

} // namespace korvane::test
