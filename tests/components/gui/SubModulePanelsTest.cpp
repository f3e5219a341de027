// Sub-module panels: To Child MGUIs draws the panels of the sub-modules first to last and hands them the mouse last
// to first without the stop flag; To Parent MGUI sends their repaints, captures and window areas up to the
// enclosing panel; the children are collected once and again after a refresh, not from modules that gather their
// own; To Parent MGUI leaves its module when it goes.
#include "components/gui/SubModulePanels.h"
#include "components/gui/ViewRecorder.h"
#include "model/links/CLink.h"
#include "model/modules/CAttachedModule.h"
#include "registry/ComponentTypeRegistry.h"
#include "model/SchematicContainer.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using graphics::RectF;

constexpr int kToChild = 187, kToParent = 188, kModuleGui = 16;

class SubModulePanelsTest : public ::testing::Test {
protected:
    SubModulePanelsTest()
    {
        // Module GUI -> top recorder -> To Child MGUIs.
        m_top = &test::AddRecorder(m_panel);
        m_top->m_name = "top";
        m_top->m_journal = &m_journal;
        m_toChild = static_cast<CInstToChildMGuis*>(&m_panel.Create(kToChild));
        m_panel.Link(m_panel.Gui(), 0, *m_top, 0);
        m_panel.Link(*m_top, 0, *m_toChild, 0);
    }
    // A sub-module of the module given (the panel module when null): To Parent MGUI -> its Module GUI ->
    // a recorder.
    test::ViewRecorder& AddChild(const std::string& name, CInstModule* in = nullptr)
    {
        CInstModule& module = m_panel.Builder().AddModule(3, 3, in ? in : &m_panel.Module());
        CInstCustom& gui = m_panel.Builder().Create(kModuleGui, 1, 1, &module);
        CInstCustom& toParent = m_panel.Builder().Create(kToParent, 0, 0, &module);
        m_panel.Link(toParent, 0, gui, 0);
        test::ViewRecorder& recorder = test::AddRecorder(m_panel, &module);
        recorder.m_name = name;
        recorder.m_journal = &m_journal;
        m_panel.Link(gui, 0, recorder, 0);
        m_modules.push_back(&module);
        return recorder;
    }
    void Click()
    {
        MouseMessage message;
        message.m_x = message.m_untransformedX = 7.5f;
        message.m_y = message.m_untransformedY = 7.5f;
        m_panel.Module().OnMouse(message);
    }

    test::PanelSchematic m_panel;
    std::vector<std::string> m_journal;
    test::ViewRecorder* m_top = nullptr;
    CInstToChildMGuis* m_toChild = nullptr;
    std::vector<CInstModule*> m_modules;
};

TEST_F(SubModulePanelsTest, ChildrenDrawFirstToLastAndTakeTheMouseLastToFirstWithoutTheStopFlag)
{
    test::ViewRecorder& first = AddChild("first");
    test::ViewRecorder& second = AddChild("second");
    graphics::Bitmap bitmap(100, 100, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics g(bitmap);
    m_panel.Gui().DrawPanel(&g, 0.0f, 0.0f, 10.0f, nullptr, false);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"top draw", "first draw", "second draw"}));

    m_journal.clear();
    second.m_stopHere = true;
    Click();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"top mouse", "second mouse", "first mouse"}));

    m_journal.clear();
    first.m_hitAnswer = second.m_hitAnswer = true;
    EXPECT_TRUE(m_toChild->L2R_HitTest(true, m_panel.Synth().NewUniqueId(), 0.5f, 0.5f, 0));
    EXPECT_EQ(m_journal, (std::vector<std::string>{"first hit"}));
    first.m_hitAnswer = second.m_hitAnswer = false;
    m_journal.clear();
    EXPECT_FALSE(m_toChild->L2R_HitTest(true, m_panel.Synth().NewUniqueId(), 0.5f, 0.5f, 0));
    EXPECT_EQ(m_journal, (std::vector<std::string>{"first hit", "second hit"}));

    ComponentList objects;
    m_toChild->L2R_GetGuiInsts(m_panel.Synth().NewUniqueId(), &objects, 0);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetParent(), m_modules[0]);
    EXPECT_EQ(objects[1]->GetParent(), m_modules[1]);
}

TEST_F(SubModulePanelsTest, RepaintsCapturesAndWindowAreasGoUpToTheEnclosingPanel)
{
    test::ViewRecorder& child = AddChild("child");
    graphics::Region region(RectF{1, 1, 2, 1});
    child.m_inputs[0]->R2L_InvalidateArea(m_panel.Synth().NewUniqueId(), &region);
    ASSERT_EQ(m_top->m_regions.size(), 1u);
    EXPECT_EQ(m_top->m_regions[0], (RectF{1, 1, 2, 1}));
    child.m_inputs[0]->R2L_Invalidate(m_panel.Synth().NewUniqueId());
    EXPECT_EQ(m_top->m_regions.size(), 2u) << "the child's Module GUI turns the whole view into its region";

    float x = 1, y = 2, w = 3, h = 4;
    EXPECT_TRUE(child.m_inputs[0]->R2L_GetWndArea(m_panel.Synth().NewUniqueId(), x, y, w, h));
    EXPECT_EQ(m_top->m_wndPoints.size(), 1u);

    child.m_inputs[0]->R2L_SetCapture(m_panel.Synth().NewUniqueId());
    CLink* upper = m_toChild->m_inputs[0]->m_links.GetAt(0);
    EXPECT_TRUE(upper->m_flags & CLink::kMouseCapture);
}

TEST_F(SubModulePanelsTest, FromAnAttachedModuleTheWayUpGoesOnThroughItsOwner)
{
    // A value component of the panel module carries a module (its properties panel, without a parent) whose
    // To Parent MGUI feeds its Module GUI, which feeds a recorder.
    CInstCustom& owner = m_panel.AddProbe(2, 2);
    auto attached = std::make_unique<CInstModule>(&m_panel.Synth(), nullptr, GetComponentTypeRecord(1), 0, 0);
    CInstModule& inner = *attached;
    CInstCustom& gui = m_panel.Builder().Create(kModuleGui, 1, 1, &inner);
    CInstCustom& toParent = m_panel.Builder().Create(kToParent, 0, 0, &inner);
    m_panel.Link(toParent, 0, gui, 0);
    test::ViewRecorder& recorder = test::AddRecorder(m_panel, &inner);
    m_panel.Link(gui, 0, recorder, 0);
    CAttachedModule holder(&owner, std::move(attached), 0);

    graphics::Region region(RectF{1, 1, 2, 1});
    recorder.m_inputs[0]->R2L_InvalidateArea(m_panel.Synth().NewUniqueId(), &region);
    ASSERT_EQ(m_top->m_regions.size(), 1u);
    EXPECT_EQ(m_top->m_regions[0], (RectF{1, 1, 2, 1}));
    float x = 1, y = 2, w = 3, h = 4;
    EXPECT_TRUE(recorder.m_inputs[0]->R2L_GetWndArea(m_panel.Synth().NewUniqueId(), x, y, w, h));

    // Let go by its holder, the module belongs to nothing, and nothing goes up.
    std::unique_ptr<CInstModule> released = holder.Attach(nullptr);
    EXPECT_EQ(CInstModule::EnclosingModule(released.get()), nullptr);
}

TEST_F(SubModulePanelsTest, WithoutAnEnclosingPanelNothingGoesUp)
{
    // A To Parent MGUI in a module whose parent gathers no children.
    CInstModule& lone = m_panel.Builder().AddModule(40, 40);
    CInstCustom& gui = m_panel.Builder().Create(kModuleGui, 1, 1, &lone);
    CInstCustom& toParent = m_panel.Builder().Create(kToParent, 0, 0, &lone);
    m_panel.Link(toParent, 0, gui, 0);
    float x = 1, y = 2, w = 3, h = 4;
    EXPECT_FALSE(toParent.R2L_GetWndArea(1, x, y, w, h, 0));
    graphics::Region region(RectF{0, 0, 1, 1});
    toParent.R2L_InvalidateArea(2, &region, 0);
    toParent.R2L_Invalidate(3, 0);
    EXPECT_TRUE(m_top->m_regions.empty());
}

TEST_F(SubModulePanelsTest, ChildrenAreCollectedOnceAgainAfterARefreshAndNotFromModulesThatGatherTheirOwn)
{
    // Without sub-modules: nothing drawn, hit tests false.
    EXPECT_FALSE(m_toChild->L2R_HitTest(true, 1, 0, 0, 0));
    EXPECT_TRUE(m_toChild->Children().empty());

    AddChild("a");
    CInstModule& a = *m_modules[0];
    // A grandchild inside "a" is collected through "a" while "a" gathers nothing of its own.
    AddChild("b", &a);
    ASSERT_EQ(m_toChild->Children().size(), 2u);
    EXPECT_EQ(m_toChild->Children()[1]->GetParent(), m_modules[1]);
    // The list is a cache: a new child appears only after the refresh pass.
    AddChild("c");
    EXPECT_EQ(m_toChild->Children().size(), 2u);
    m_panel.Builder().Root().OnRefresh();
    EXPECT_EQ(m_toChild->Children().size(), 3u);

    // "a" gets its own To Child MGUIs reached from its Module GUI: "b" belongs to it now.
    CInstCustom& innerToChild = m_panel.Builder().Create(kToChild, 5, 5, &a);
    CInstCustom* aGui = a.FindComponentByType(kModuleGui);
    ASSERT_NE(aGui, nullptr);
    m_panel.Link(*aGui, 0, innerToChild, 0);
    m_panel.Builder().Root().OnRefresh();
    ASSERT_EQ(m_toChild->Children().size(), 2u);
    EXPECT_EQ(m_toChild->Children()[1]->GetParent(), m_modules[2]);
    EXPECT_EQ(static_cast<CInstToChildMGuis&>(innerToChild).Children().size(), 1u);
}

TEST_F(SubModulePanelsTest, RegistrationFollowsCreationDetachingAndDeletion)
{
    EXPECT_EQ(m_panel.Module().m_pToChildMGuis, m_toChild);
    m_toChild->DetachLinks();
    EXPECT_EQ(m_panel.Module().m_pToChildMGuis, nullptr);
    m_toChild->AttachLinks();
    EXPECT_EQ(m_panel.Module().m_pToChildMGuis, m_toChild);

    AddChild("a");
    CInstModule& a = *m_modules[0];
    CInstCustom* toParent = a.m_pToParentMGui;
    ASSERT_NE(toParent, nullptr);
    EXPECT_TRUE(toParent->IsToParentMGui());
    toParent->DetachLinks();
    EXPECT_EQ(a.m_pToParentMGui, nullptr);
    toParent->AttachLinks();
    EXPECT_EQ(a.m_pToParentMGui, toParent);
    // Deleted while registered, it leaves no dangling pointer in its module.
    std::unique_ptr<CInstCustom> held = a.GetContainer()->RemoveComponent(toParent);
    a.m_pToParentMGui = held.get();
    held.reset();
    EXPECT_EQ(a.m_pToParentMGui, nullptr);
    m_panel.Module().GetContainer()->RemoveComponent(m_toChild).reset();
    EXPECT_EQ(m_panel.Module().m_pToChildMGuis, nullptr);
}

} // namespace
} // namespace korvane
