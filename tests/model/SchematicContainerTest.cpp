// The schematic container's editing, statistics and walks.
#include "engine/CSynth.h"
#include "model/CListSelectorBase.h"
#include "model/modules/CAttachedModule.h"
#include "model/persistence/SchematicStatistics.h"
#include "support/MidiLoopback.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

using S = SchematicStatistics;

TEST(SchematicContainerTest, RemovingAndInsertingRenumbers)
{
    SchematicBuilder schematic;
    TestComponent& a = schematic.Add({}, {});
    TestComponent& b = schematic.Add({}, {});
    TestComponent& c = schematic.Add({}, {});
    // Removal hands the component back as an owning pointer, so a stays alive in held and its
    // reference can still be read after the reinsertion. The two that remain close the gap: b goes
    // from 1 to 0, c from 2 to 1.
    std::unique_ptr<CInstCustom> held = schematic.Container().RemoveComponent(&a);
    EXPECT_EQ(b.GetIndex(), 0);
    EXPECT_EQ(c.GetIndex(), 1);
    // No position is passed. a returns to index 0, where it was before, instead of being appended
    // behind c, and the other two shift up by one again.
    schematic.Container().InsertComponent(std::move(held));
    EXPECT_EQ(a.GetIndex(), 0);
    EXPECT_EQ(b.GetIndex(), 1);
    EXPECT_EQ(c.GetIndex(), 2);
}

TEST(SchematicContainerTest, EmptyContainerCountsOnlyItself)
{
    SchematicBuilder schematic;
    S record;
    // Counting starts at level 4, as if reached from deeper in a schematic. The container itself
    // makes one more level, so the deepest level becomes 4 + 1 = 5, while the current level has to
    // be back at 4 afterwards, or whatever is counted next would start too deep.
    record[S::kLevel] = 4;
    schematic.Container().CountStatistics(record);
    EXPECT_EQ(record[S::kLevel], 4);
    EXPECT_EQ(record[S::kDeepestLevel], 5);
    for (S::Counter counter : {S::kLinks, S::kModules, S::kPrimitives, S::kAttachedLinks, S::kAttachedModules,
                               S::kAttachedPrimitives, S::kAttachedLevel, S::kSyncedModules})
        EXPECT_EQ(record[counter], 0) << counter;
}

// A value component that carries an attached module.
class ValueWithModule : public TestComponent {
public:
    using TestComponent::TestComponent;
    // Answers true even while m_holder is still empty, so the holder has to be filled before a
    // walk that relies on this answer.
    bool HasAttachedModule() override { return true; }
    CAttachedModule* GetAttachedModuleHolder() override { return m_holder.get(); }
    std::unique_ptr<CAttachedModule> m_holder;
};

TEST(SchematicContainerTest, AttachedModuleContentsCountApart)
{
    SchematicBuilder schematic;
    ComponentTypeRecord* record = schematic.Record(500, {{kKindFloat}}, {{kKindFloat}});
    CInstModule& outer = schematic.AddModule();
    CInstModule& first = schematic.AddModule(0, 0, &outer);
    schematic.AddModule(0, 0, &outer);
    auto value = std::make_unique<ValueWithModule>(&schematic.Synth(), &first, record);
    // Taken before the move below: ownership goes to the container, but the object stays at its
    // address, so the reference remains good for setting the holder later.
    ValueWithModule& placed = *value;
    first.GetContainer()->AddComponent(std::move(value));

    // Built with null for both pointers after the synth and added to no container; the holder set
    // on placed further down is what ties it to the schematic.
    auto attached = std::make_unique<CInstModule>(&schematic.Synth(), nullptr, nullptr, 0, 0);
    std::vector<TestComponent*> inside;
    for (int i = 0; i < 3; ++i)
        inside.push_back(&schematic.PlaceIn(*attached, record));
    schematic.Link(*inside[0], 0, *inside[1], 0);
    placed.m_holder = std::make_unique<CAttachedModule>(&placed, std::move(attached), 0);
    // Gives first the same sync id as the module added next, so that the synced count has two
    // modules to find.
    first.m_syncId = 2;
    schematic.AddModule(0, 0, &outer).m_syncId = 2;

    S record0;
    schematic.Synth().CountItems(record0);
    // The four modules are outer, first, its empty sibling and the synced one added last. The
    // attached module itself appears in neither module count; its contents do, as three primitives
    // and one link under the attached counters, which leaves the plain link count at 0.
    EXPECT_EQ(record0[S::kModules], 4);
    EXPECT_EQ(record0[S::kPrimitives], 1);
    EXPECT_EQ(record0[S::kAttachedPrimitives], 3);
    EXPECT_EQ(record0[S::kAttachedLinks], 1);
    EXPECT_EQ(record0[S::kLinks], 0);
    EXPECT_EQ(record0[S::kAttachedModules], 0);
    EXPECT_EQ(record0[S::kDeepestLevel], 4); // root, outer, first, the attached module
    EXPECT_EQ(record0[S::kLevel], 0);
    EXPECT_EQ(record0[S::kSyncedModules], 2);
}

TEST(SchematicContainerTest, PresetManagerSearchAndCollection)
{
    // Stands in for a component that relays to the manager of the parent module; the collection
    // below picks components by this answer.
    class ToParentManager : public TestComponent {
    public:
        using TestComponent::TestComponent;
        bool IsToParentManager() override { return true; }
    };
    SchematicBuilder schematic;
    ComponentTypeRecord* record = schematic.Record(500, {}, {});
    CInstModule& child = schematic.AddModule();
    CInstModule& grandchild = schematic.AddModule(0, 0, &child);
    TestComponent& manager = schematic.PlaceIn(grandchild, record);
    // The manager is registered on the grandchild only. Both searches that follow therefore have
    // to descend: two levels from the root container, one level from child.
    grandchild.m_pPresetManager = &manager;
    EXPECT_EQ(schematic.Container().FindSubModulePresetManager(), &manager);
    EXPECT_EQ(child.FindPresetManager(), &manager);

    // This relay sits in child, which has no manager set on itself, so it is the one the
    // collection from the root must return.
    auto relay = std::make_unique<ToParentManager>(&schematic.Synth(), &child, record);
    CInstCustom* relayPlaced = relay.get();
    child.GetContainer()->AddComponent(std::move(relay));
    auto hidden = std::make_unique<ToParentManager>(&schematic.Synth(), &grandchild, record);
    grandchild.GetContainer()->AddComponent(std::move(hidden));
    ComponentList found;
    schematic.Root().CollectPresetComponents(found);
    // The grandchild has a manager of its own: its relay is not collected.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], relayPlaced);
}

TEST(SchematicContainerTest, BroadcastsAndControlSearchVisitEveryComponent)
{
    class ControlOwner : public TestComponent {
    public:
        using TestComponent::TestComponent;
        bool OwnsControlId(int id) override { return id == 42; }
        void OnViewEnter() override { ++m_entered; }
        int m_entered = 0;
    };
    SchematicBuilder schematic;
    ComponentTypeRecord* record = schematic.Record(500, {}, {});
    // A plain component goes in front of the owner, so the search has to pass one that does not
    // claim the id before it reaches the one that does.
    schematic.Place(record);
    auto owner = std::make_unique<ControlOwner>(&schematic.Synth(), &schematic.Root(), record);
    ControlOwner& placed = *owner;
    schematic.Container().AddComponent(std::move(owner));
    EXPECT_EQ(schematic.Container().FindComponentByControlId(42), &placed);
    EXPECT_EQ(schematic.Container().FindComponentByControlId(7), nullptr);
    schematic.Container().NotifyViewEnter();
    EXPECT_EQ(placed.m_entered, 1);
}

TEST(SchematicContainerTest, ThePcKeyboardGoesToTheFirstMidiInThatCanTakeItDepthFirst)
{
    constexpr int kMidiIn = 144, kPcKeyboard = 0;
    // Declared before the schematic, so it is destroyed after it and outlasts the MIDI components
    // created below.
    MidiLoopbackScope loopback(1, 1);
    SchematicBuilder schematic;
    // A module holding a MIDI In comes first in the root module: its input is the first depth first.
    CInstModule& inner = schematic.AddModule();
    auto& nested = dynamic_cast<CListSelectorBase&>(schematic.Create(kMidiIn, 0, 0, &inner));
    auto& outer = dynamic_cast<CListSelectorBase&>(schematic.Create(kMidiIn));
    SchematicContainer& root = schematic.Container();
    CSynth& synth = schematic.Synth();

    EXPECT_TRUE(root.EnablePcKeyboardInput());
    EXPECT_TRUE(nested.IsSelected(kPcKeyboard));
    EXPECT_FALSE(outer.IsSelected(kPcKeyboard));
    EXPECT_EQ(synth.m_pKeyboardMidiIn, &nested);
    // One input at a time plays the PC keyboard: the other cannot take it while the first holds it.
    EXPECT_FALSE(root.EnablePcKeyboardInput());
    EXPECT_FALSE(outer.IsSelected(kPcKeyboard));

    // The engine's toggle lets the holder go, and brings the keyboard back to the first that can take it.
    synth.TogglePcKeyboardInput();
    EXPECT_FALSE(nested.IsSelected(kPcKeyboard));
    EXPECT_FALSE(synth.HasPcKeyboardInput());
    synth.TogglePcKeyboardInput();
    EXPECT_TRUE(nested.IsSelected(kPcKeyboard));
    EXPECT_EQ(synth.m_pKeyboardMidiIn, &nested);

    // A device entry selected as well leaves the first input first.
    synth.TogglePcKeyboardInput();
    // Selects entry 1 while the keyboard is off, so the next request meets an input that already
    // has another selection and must still choose it.
    nested.ToggleItem(1);
    EXPECT_TRUE(root.EnablePcKeyboardInput());
    EXPECT_EQ(synth.m_pKeyboardMidiIn, &nested);

    // Without a MIDI In nothing is selected.
    SchematicBuilder empty;
    // The module gives the walk something to descend into, yet it holds no input. The request then
    // reports false, and the toggle has to cope with finding nobody to take the keyboard.
    empty.AddModule();
    EXPECT_FALSE(empty.Container().EnablePcKeyboardInput());
    empty.Synth().TogglePcKeyboardInput();
    EXPECT_FALSE(empty.Synth().HasPcKeyboardInput());
}

} // namespace
