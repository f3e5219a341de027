// Mapping a component to its counterpart in another copy of a module: through nested modules, out of an attached
// module to its owner and into the copy's attached module, built on the way when it was never built.
#include "editor/ComponentHandle.h"
#include "model/modules/CAttachedModule.h"
#include "platform/EditorSettings.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A component with an attachment switched on whose module (two components) it builds when asked.
class AttachingComponent : public test::TestComponent {
public:
    AttachingComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
        : TestComponent(synth, parent, type, x, y), m_holder(this, nullptr, 0)
    {
    }
    bool HasAttachedModule() override { return true; }
    CAttachedModule* GetAttachedModuleHolder() override { return &m_holder; }
    void EnsureAttachedModule() override
    {
        ++m_builds;
        auto module = std::make_unique<CInstModule>(GetSynth(), nullptr, GetComponentTypeRecord(kModuleTypeId), 0, 0);
        for (int x : {2, 10})
            module->GetContainer()->AddComponent(std::make_unique<TestComponent>(GetSynth(), module.get(), m_pType, x, 2));
        m_holder.Attach(std::move(module));
    }

    CAttachedModule m_holder;
    int m_builds = 0;
};

class ComponentHandleCopiesTest : public ::testing::Test {
protected:
    // One copy: a component, a component with an attachment, a sub-module holding two components.
    struct Copy {
        CInstModule* module;
        test::TestComponent* first;
        AttachingComponent* owner;
        CInstModule* sub;
        test::TestComponent* inner;
    };

    Copy MakeCopy(int x)
    {
        ComponentTypeRecord* record = m_schematic.Record(500, {}, {});
        Copy copy{};
        copy.module = &m_schematic.AddModule(x, 2);
        copy.first = &m_schematic.PlaceIn(*copy.module, record, 2, 2);
        auto owner = std::make_unique<AttachingComponent>(&m_schematic.Synth(), copy.module, record, 10, 2);
        copy.owner = owner.get();
        copy.module->GetContainer()->AddComponent(std::move(owner));
        copy.sub = &m_schematic.AddModule(20, 2, copy.module);
        m_schematic.PlaceIn(*copy.sub, record, 2, 2);
        copy.inner = &m_schematic.PlaceIn(*copy.sub, record, 8, 2);
        return copy;
    }

    test::QuietMessages m_quiet;
    test::SchematicBuilder m_schematic;
};

TEST_F(ComponentHandleCopiesTest, TheCopyPathLeadsToTheSamePlaceInTheOtherCopy)
{
    const Copy a = MakeCopy(2);
    const Copy b = MakeCopy(40);
    const ComponentHandle fromRoot(a.module);
    const ComponentHandle toRoot(b.module);
    EXPECT_EQ(ComponentHandle(a.inner).MapToCopy(fromRoot, toRoot).GetComponent(), b.inner);
    EXPECT_EQ(ComponentHandle(a.first).MapToCopy(fromRoot, toRoot).GetComponent(), b.first);
    EXPECT_EQ(ComponentHandle(a.sub).MapToCopy(fromRoot, toRoot).GetComponent(), b.sub);
    // The root itself maps to the other root; a root that is not above the component maps to nothing.
    EXPECT_EQ(fromRoot.MapToCopy(fromRoot, toRoot), toRoot);
    EXPECT_TRUE(ComponentHandle(a.inner).MapToCopy(toRoot, fromRoot).IsNull());
    EXPECT_TRUE(ComponentHandle().MapToCopy(fromRoot, toRoot).IsNull());
    // A path that leads nowhere in the other copy.
    EXPECT_TRUE(ComponentHandle(a.inner).MapToCopy(fromRoot, ComponentHandle(b.first)).IsNull());
    ComponentHandle(b.inner).RemoveFromParent();
    EXPECT_TRUE(ComponentHandle(a.inner).MapToCopy(fromRoot, toRoot).IsNull());
    ComponentHandle(b.inner).ReinsertIntoParent();
    EXPECT_EQ(ComponentHandle(a.inner).MapToCopy(fromRoot, toRoot).GetComponent(), b.inner);
    // No attachment was crossed.
    EXPECT_EQ(a.owner->m_holder.m_keepModule, 0);
    EXPECT_EQ(b.owner->m_builds, 0);
}

TEST_F(ComponentHandleCopiesTest, RecordComponentsOfASubModuleMapToTheCopysOwn)
{
    const EditorSettings saved = GetEditorSettings();
    GetEditorSettings().m_animateModules = false;
    const Copy a = MakeCopy(2);
    const Copy b = MakeCopy(40);
    for (CInstModule* sub : {a.sub, b.sub}) {
        ComponentHandle(sub).ToggleFrontPanelRecord();
        ComponentHandle(sub).TogglePropertiesRecord();
    }
    const ComponentHandle fromRoot(a.module);
    const ComponentHandle toRoot(b.module);
    const ComponentHandle from(a.sub);
    const ComponentHandle to(b.sub);
    const std::pair<ComponentHandle, ComponentHandle> records[] = {
        {from.GetFrontPanelRecordGui(), to.GetFrontPanelRecordGui()},
        {from.GetPropertiesRecordGui(), to.GetPropertiesRecordGui()},
        {from.GetFrontPanelRecordItem2(), to.GetFrontPanelRecordItem2()},
        {from.GetFrontPanelRecordItem3(), to.GetFrontPanelRecordItem3()},
        {from.GetPropertiesRecordItem2(), to.GetPropertiesRecordItem2()},
    };
    for (const auto& [source, copy] : records) {
        ASSERT_FALSE(source.IsNull());
        EXPECT_EQ(source.MapToCopy(fromRoot, toRoot), copy);
    }
    // With the copy's record off there is nothing to map to.
    ComponentHandle(b.sub).ToggleFrontPanelRecord();
    EXPECT_TRUE(from.GetFrontPanelRecordGui().MapToCopy(fromRoot, toRoot).IsNull());
    GetEditorSettings() = saved;
}

TEST_F(ComponentHandleCopiesTest, AttachedModulesAreCrossedAndBuiltOnTheWay)
{
    const Copy a = MakeCopy(2);
    const Copy b = MakeCopy(40);
    a.owner->EnsureAttachedModule();
    CInstCustom* inside = a.owner->m_holder.GetModule()->GetContainer()->GetComponent(1);
    ASSERT_EQ(b.owner->m_holder.GetModule(), nullptr);

    const ComponentHandle mapped =
        ComponentHandle(inside).MapToCopy(ComponentHandle(a.module), ComponentHandle(b.module));
    ASSERT_NE(b.owner->m_holder.GetModule(), nullptr);
    EXPECT_EQ(b.owner->m_builds, 1);
    EXPECT_EQ(mapped.GetComponent(), b.owner->m_holder.GetModule()->GetContainer()->GetComponent(1));
    EXPECT_EQ(b.owner->m_holder.m_keepModule, 1);
    EXPECT_EQ(a.owner->m_holder.m_keepModule, 1);

    // Once built, the copy's module is used as it is.
    ComponentHandle(inside).MapToCopy(ComponentHandle(a.module), ComponentHandle(b.module));
    EXPECT_EQ(b.owner->m_builds, 1);
    // The owner itself maps like any component.
    EXPECT_EQ(ComponentHandle(a.owner).MapToCopy(ComponentHandle(a.module), ComponentHandle(b.module)).GetComponent(),
              b.owner);
}

TEST_F(ComponentHandleCopiesTest, MarkingTheAttachedOwnerMarksTheInnermostAttachment)
{
    const Copy a = MakeCopy(2);
    a.owner->EnsureAttachedModule();
    CInstModule* attached = a.owner->m_holder.GetModule();
    EXPECT_TRUE(ComponentHandle(attached->GetContainer()->GetComponent(0)).MarkAttachedOwner());
    EXPECT_EQ(a.owner->m_holder.m_keepModule, 1);
    EXPECT_FALSE(ComponentHandle(a.inner).MarkAttachedOwner());
    EXPECT_FALSE(ComponentHandle().MarkAttachedOwner());
}

} // namespace
} // namespace korvane
