// The toolbox window's side of its link with the schematic window, and modules handed to it.
#include "editor/CSchematicWnd.h"
#include "editor/ToolboxWindow.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

class ToolboxWindowTest : public ::testing::Test, protected test::EditorFixture {
protected:
    ToolboxWindowTest()
    {
        // The id 77 comes back in the notifications as wParam and idFrom.
        m_toolbox.Create(&Owner(), {0, 0, 120, 300}, WS_CHILD | WS_VISIBLE, 77);
        System().PumpMessages();
    }
    // The window is destroyed here, while the fixture that supplies its owner and the window
    // system still exists; base classes are destroyed only after this body.
    ~ToolboxWindowTest() override { m_toolbox.DestroyWindow(); }

    ToolboxWindow m_toolbox;
};

TEST_F(ToolboxWindowTest, AToolboxAndASchematicWindowAttachToEachOther)
{
    CSchematicWnd first;
    CSchematicWnd second;
    m_toolbox.SetSchematicWindow(&first);
    EXPECT_EQ(m_toolbox.GetSchematicWindow(), &first);
    EXPECT_EQ(first.GetToolbox(), &m_toolbox);

    // The toolbox goes straight to the second window without being detached, so this one call must
    // also clear the first window's pointer.
    m_toolbox.SetSchematicWindow(&second);
    EXPECT_EQ(first.GetToolbox(), nullptr);
    EXPECT_EQ(second.GetToolbox(), &m_toolbox);

    m_toolbox.SetSchematicWindow(nullptr);
    EXPECT_EQ(second.GetToolbox(), nullptr);
    EXPECT_EQ(m_toolbox.GetSchematicWindow(), nullptr);
}

TEST_F(ToolboxWindowTest, EitherSideGoingAwayLeavesNoPointerBehind)
{
    auto window = std::make_unique<CSchematicWnd>();
    m_toolbox.SetSchematicWindow(window.get());
    // The window goes first here; in the block below the toolbox goes first. Each destructor has
    // to clear the other side's pointer.
    window.reset();
    EXPECT_EQ(m_toolbox.GetSchematicWindow(), nullptr);

    CSchematicWnd kept;
    {
        ToolboxWindow toolbox;
        toolbox.SetSchematicWindow(&kept);
    }
    EXPECT_EQ(kept.GetToolbox(), nullptr);
}

TEST_F(ToolboxWindowTest, EachModuleIsNotifiedAndEveryElementWaits)
{
    CInstModule& first = AddModule(2, 2);
    test::TestComponent& component = AddComponent({1}, {1}, 10, 10);
    CInstModule& second = AddModule(20, 2);
    std::vector<ComponentHandle> seen;
    // The handle is read inside the callback, by treating the header as the start of a
    // ToolboxModuleNotify. That holds only while each notification sent here is of that type.
    Owner().m_onNotify = [&](const NMHDR& header) {
        seen.push_back(reinterpret_cast<const ToolboxModuleNotify&>(header).module);
    };
    const std::uint64_t start = System().Now();
    m_toolbox.AddModules({ComponentHandle(&first), ComponentHandle(&component), ComponentHandle(&second)});

    const auto& notes = Owner().m_notifications;
    ASSERT_EQ(notes.size(), 2u);
    for (const auto& note : notes) {
        EXPECT_EQ(note.wParam, 77u);
        EXPECT_EQ(note.header.hwndFrom, &m_toolbox);
        EXPECT_EQ(note.header.idFrom, 77u);
        EXPECT_EQ(note.header.code, kToolboxAddModule);
    }
    EXPECT_EQ(notes[0].time, start);
    // Each element takes 250 on the clock, module or not: the first module is sent at 0, the plain
    // component passes at 250, the second module is sent at 500, and the call returns at 750.
    EXPECT_EQ(notes[1].time, start + 500);
    EXPECT_EQ(System().Now(), start + 750);
    EXPECT_EQ(seen, (std::vector<ComponentHandle>{ComponentHandle(&first), ComponentHandle(&second)}));
    EXPECT_EQ(System().GetFocus(), &m_toolbox);
}

TEST_F(ToolboxWindowTest, ANonModuleSendsNothingButStillWaits)
{
    test::TestComponent& component = AddComponent({}, {1});
    const std::uint64_t start = System().Now();
    m_toolbox.AddModules({ComponentHandle(&component), ComponentHandle()});
    EXPECT_TRUE(Owner().m_notifications.empty());
    // The null handle is waited for like the component: 2 * 250 = 500.
    EXPECT_EQ(System().Now(), start + 500);
}

TEST_F(ToolboxWindowTest, TheOwnerTakesTheNotificationsBeforeTheParent)
{
    test::EditorOwnerWindow owner;
    owner.Create(nullptr, {0, 0, 50, 50}, WS_POPUP);
    m_toolbox.SetOwner(&owner);
    m_toolbox.AddModules({ComponentHandle(&AddModule())});
    EXPECT_EQ(owner.m_notifications.size(), 1u);
    EXPECT_TRUE(Owner().m_notifications.empty());
    // The toolbox outlives this local owner, so the pointer is cleared before the owner goes.
    m_toolbox.SetOwner(nullptr);
    owner.DestroyWindow();
}

} // namespace
} // namespace korvane
