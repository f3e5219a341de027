// The bundled example as the editor first shows it: every component's block (value components with their edit
// field, modules with what they show) and every caption label above a block stands clear of every other component's,
// so that a user opening the first design reads each part of it.
#include "editor/CSchematicWnd.h"
#include "editor/ComponentHandle.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "model/CInstCustom.h"
#include "platform/EditorSettings.h"
#include "platform/window/HeadlessSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace korvane {
namespace {

// One rectangle a component takes in the schematic window, with what it is for the failure message.
struct Piece {
    CInstCustom* component = nullptr;
    std::string name;
    graphics::RectF rect;
};

bool Overlap(const graphics::RectF& a, const graphics::RectF& b)
{
    return a.X < b.GetRight() && b.X < a.GetRight() && a.Y < b.GetBottom() && b.Y < a.GetBottom();
}

std::string Describe(const ComponentHandle& handle, const char* part, const graphics::RectF& r, float z)
{
    const CInstCustom& component = *handle.GetComponent();
    std::ostringstream text;
    text << "type " << handle.GetTypeId() << " at (" << static_cast<int>(component.m_x) << ", "
         << static_cast<int>(component.m_y) << ") "
         << (handle.GetCaption().empty() ? "" : "\"" + handle.GetCaption() + "\" ") << part << " (" << r.X / z
         << ", " << r.Y / z << ", " << r.Width / z << " x " << r.Height / z << " units)";
    return text.str();
}

// The block and, where the component has a caption, its label, as the editor lays them out.
std::vector<Piece> Pieces(CSchematicWnd& window)
{
    CSchematicModifier& modifier = window.GetModifier();
    const float z = modifier.GetZoom();
    std::vector<Piece> pieces;
    for (CInstCustom* component : modifier.GetAllComponents()) {
        const ComponentHandle handle(component);
        const graphics::RectF block = handle.GetPixelRect(z);
        pieces.push_back({component, Describe(handle, "block", block, z), block});
        if (!handle.GetCaption().empty()) {
            const graphics::RectF label = handle.GetCaptionBox(&window, z);
            pieces.push_back({component, Describe(handle, "caption", label, z), label});
        }
    }
    return pieces;
}

TEST(ExampleLayoutTest, NoComponentOrCaptionOfPolySawCoversAnother)
{
    test::ScopedSettingsFolder settings;
    test::HeadlessSession session;
    EditorHost host;
    host.Open(std::string(KORVANE_SOURCE_DIR) + "/examples/poly-saw.kvs");
    ASSERT_TRUE(host.CreateFrame({0, 0, 900, 600}));
    const std::vector<Piece> pieces = Pieces(host.GetFrame()->GetSchematicWindow());
    // 22 components, three of them with a caption.
    ASSERT_EQ(pieces.size(), 25u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (pieces[i].component != pieces[j].component) {
                EXPECT_FALSE(Overlap(pieces[i].rect, pieces[j].rect))
                    << pieces[i].name << " covers " << pieces[j].name;
            }
        }
    }
}

} // namespace
} // namespace korvane
