#pragma once
// The editor's test bench: a headless window system with its virtual clock, an engine whose root module holds
// typed test components and modules, and an owner window that records the notifications the editor's windows send
// it. Later editor tests extend it.
#include "platform/window/CWnd.h"
#include "platform/window/HeadlessSession.h"
#include "drawing/MouseMessage.h"
#include "support/TestComponent.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korvane::test {

// A top-level window that keeps every WM_NOTIFY it receives (the hook sees the record while the send lasts) and the
// id of every command.
class EditorOwnerWindow : public CWnd {
public:
    struct Notification {
        std::uintptr_t wParam;
        NMHDR header;
        // The window layer's clock when it came.
        std::uint64_t time;
    };

    const char* GetRuntimeClassName() const override { return "EditorOwnerWindow"; }

    std::vector<Notification> m_notifications;
    std::function<void(const NMHDR& record)> m_onNotify;
    std::vector<std::uint32_t> m_commands;

protected:
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnCommand(WPARAM wParam, LPARAM) override
    {
        m_commands.push_back(LOWORD(wParam));
        return true;
    }
};

// A test component that records the mouse messages the editor hands it (handling those of the chosen types),
// answers control hit tests inside an area, and has a display name and a description.
class EditorProbe : public TestComponent {
public:
    struct Delivery {
        int type;
        float x;
        float y;
        float scale;
        int pixelX;
        int pixelY;
        graphics::Graphics* graphics;
    };

    using TestComponent::TestComponent;
    void OnMouse(MouseMessage& message) override;
    bool HitTestControl(float x, float y) override;
    // Each one is recorded in m_received ("SetSize", "OnViewLeave", "OnViewEnter").
    void SetSize(float width, float height) override;
    void OnViewLeave() override { m_received.push_back({"OnViewLeave"}); }
    void OnViewEnter() override { m_received.push_back({"OnViewEnter"}); }
    std::string GetDisplayName() override { return m_displayName; }
    std::string GetDescription() override { return m_description; }

    std::vector<Delivery> m_deliveries;
    std::vector<int> m_handledTypes;
    // The area (grid units from the block origin) where the component has a control, and the points asked.
    graphics::RectF m_controlArea;
    std::vector<graphics::PointF> m_controlQueries;
    std::vector<graphics::PointF> m_sizes;
    std::string m_displayName = "Probe";
    std::string m_description;
};

class EditorFixture {
public:
    // The owner window lies at (100, 100) on the screen, 640 x 480, shown.
    EditorFixture();
    ~EditorFixture();
    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    HeadlessWindowSystem& System() { return m_session.System(); }
    SchematicBuilder& Schematic() { return m_schematic; }
    EditorOwnerWindow& Owner() { return m_owner; }

    // A test component in the root module with one connector per kind (inputs, then outputs) at the grid point.
    TestComponent& AddComponent(std::vector<int> inputKinds, std::vector<int> outputKinds, int x = 0, int y = 0);
    // A probe in the root module with one pin per kind: inputs at (0, 1 + 2i) of the block origin, outputs at
    // (6, 1 + 2i); its block is (x - 1, y, 6, 4). The type record carries the tags.
    EditorProbe& AddProbe(std::vector<int> inputKinds, std::vector<int> outputKinds, int x = 0, int y = 0,
                          std::vector<std::string> tags = {});
    CInstModule& AddModule(int x = 0, int y = 0);
    // The pixel of the window's client area as shown.
    graphics::ARGB Pixel(const CWnd& window, int x, int y) const;

    static constexpr RECT kOwnerRect{100, 100, 740, 580};

private:
    HeadlessSession m_session;
    SchematicBuilder m_schematic;
    EditorOwnerWindow m_owner;
};

} // namespace korvane::test
