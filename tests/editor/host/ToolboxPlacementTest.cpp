// A component placed from the toolbox joins the design as the editor shows it: the engine refreshes and the
// component is attached to the schematic window at once, so one with a window of its own shows it there.
#include "components/data/CInstEditML.h"
#include "editor/CSchematicWnd.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "editor/host/ToolboxPlacement.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/window/HeadlessDialogService.h"
#include "platform/window/HeadlessSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

constexpr std::int16_t kMultiLineEdit = 25;

TEST(ToolboxPlacementTest, APlacedComponentIsAttachedToTheSchematicWindowAtOnce)
{
    test::ScopedSettingsFolder settings;
    test::HeadlessSession session;
    test::TempFolder folder;
    SetDialogService(std::make_unique<HeadlessDialogService>());
    {
        EditorHost host;
        host.Open(folder / "new.kvs");
        ASSERT_TRUE(host.CreateFrame({0, 0, 900, 600}));
        session.System().PumpMessages();
        CSchematicWnd& schematic = host.GetFrame()->GetSchematicWindow();

        ASSERT_TRUE(PlaceFromToolbox(schematic, kMultiLineEdit, schematic.ClientToScreen({200, 150})));
        SchematicContainer& container = *host.GetTopModule().GetContainer();
        ASSERT_EQ(container.GetComponentCount(), 1);
        auto* edit = dynamic_cast<CInstEditML*>(container.GetComponent(0));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(edit->GetEditWindow(), nullptr);
        EXPECT_EQ(edit->GetEditWindow()->GetParent(), &schematic);
    }
    SetDialogService(nullptr);
}

} // namespace
} // namespace korvane
