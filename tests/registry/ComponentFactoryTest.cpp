// The component factory: which ids create what, the id rules, and the class table as a whole against the registry.
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "model/modules/CInstModule.h"
#include "model/SchematicContainer.h"
#include "registry/ComponentFactoryTable.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ComponentTypeRegistry.h"
#include "support/TestComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

using namespace korvane;
using namespace korvane::test;

namespace {

// Each test runs against its own schematic, because gtest builds a new fixture object for every
// test. Make asks the root module's factory for a component and takes ownership of the raw pointer
// it returns. The component therefore belongs to the test and not to the schematic, even when the
// factory has also tied it to the root's boundary.
class ComponentFactoryTest : public ::testing::Test {
protected:
    // Returns null when the factory has nothing for the id. The last two arguments, 3 and 4, are
    // the grid position that OnlyTheLow16BitsCount finds again in m_x and m_y.
    std::unique_ptr<CInstCustom> Make(int typeId)
    {
        CInstModule& root = m_schematic.Root();
        return std::unique_ptr<CInstCustom>(root.ComponentFactory(&m_schematic.Synth(), &root, typeId, 3, 4));
    }

    SchematicBuilder m_schematic;
};

TEST_F(ComponentFactoryTest, IdsOutsideTheTableWithoutRecordOrWithoutClassGiveNothing)
{
    // 622 equals the type count, so it is one past the last id, and 377 falls in a gap without a
    // record. 14, 39, 429 and 430 do have records but still give nothing, so a record alone is not
    // enough to create a component.
    for (int id : {0, -1, 622, 1000, 377, 14, 39, 429, 430})
        EXPECT_EQ(Make(id), nullptr) << id;
}

TEST_F(ComponentFactoryTest, OnlyTheLow16BitsCount)
{
    // 65537 is 0x10001, and its low 16 bits are 1, the module's id. The component then reports the
    // reduced id 1, not the number passed in.
    std::unique_ptr<CInstCustom> module = Make(65537);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsModule());
    EXPECT_EQ(module->GetTypeId(), 1);
    EXPECT_EQ(module->m_x, 3);
    EXPECT_EQ(module->m_y, 4);
}

TEST_F(ComponentFactoryTest, ModuleInputsAndOutputsJoinTheBoundaryOfTheFactorysModule)
{
    // Creating the component is enough to change the root: it gains an input of the View kind, and
    // its inner input 0 is this very component.
    std::unique_ptr<CInstCustom> view = Make(60);
    ASSERT_NE(dynamic_cast<CInstAllIn*>(view.get()), nullptr);
    ASSERT_EQ(m_schematic.Root().GetInputCount(), 1);
    EXPECT_EQ(m_schematic.Root().m_inputs[0]->GetType(), kKindView);
    EXPECT_EQ(m_schematic.Root().GetInnerInput(0), view.get());

    std::unique_ptr<CInstCustom> generic = Make(139);
    ASSERT_NE(dynamic_cast<CInstAllOut*>(generic.get()), nullptr);
    EXPECT_EQ(m_schematic.Root().m_outputs[0]->GetType(), kKindTemplate);
    // A pointer comparison: the component refers to the registry's own record for 139, not to a
    // copy of it.
    EXPECT_EQ(generic->GetTypeRecord(), GetComponentTypeRecord(139));
    // The factory places nothing: the caller appends the component.
    EXPECT_EQ(m_schematic.Container().GetComponentCount(), 0);
    // Runs while view and generic still exist. Both are destroyed at the end of the body, before
    // the fixture's schematic, whose root was tied to them by the factory.
    m_schematic.Root().ClearContents();
}

TEST(ComponentClassTable, EveryRegisteredIdHasAClassEntryOrIsDeliberatelyWithout)
{
    const auto table = GetComponentClassTable();
    const auto without = GetTypesWithoutClass();
    // is_sorted accepts equal neighbours, so a doubled id passes here and is caught by the set
    // insertion in the loop below.
    ASSERT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const auto& a, const auto& b) { return a.typeId < b.typeId; }));
    std::set<int> mapped;
    for (const ComponentClassEntry& entry : table) {
        EXPECT_TRUE(mapped.insert(entry.typeId).second) << "twice: " << entry.typeId;
        EXPECT_NE(GetComponentTypeRecord(entry.typeId), nullptr) << "no record: " << entry.typeId;
        EXPECT_NE(std::string(entry.className), "") << entry.typeId;
        // Compares addresses: the lookup must return the table's own element, not another entry
        // that happens to hold the same id.
        EXPECT_EQ(FindComponentClass(entry.typeId), &entry);
    }
    int registered = 0;
    // The type count is an exclusive upper bound, with 621 as the last id visited. Gaps in the
    // numbering are skipped by the record check.
    for (int id = 1; id < GetComponentTypeCount(); ++id) {
        if (!GetComponentTypeRecord(id))
            continue;
        ++registered;
        const bool isWithout = std::find(without.begin(), without.end(), id) != without.end();
        // Two booleans that differ mean exactly one is true: a registered id has a class entry or
        // is on the list without one. Being in both fails just like being in neither.
        EXPECT_NE(mapped.count(id) != 0, isWithout) << id;
    }
    EXPECT_EQ(registered, 434);
    // Closes the gap the loop leaves. An unregistered or repeated id in the list without classes
    // is not visited above, but it would push this sum past 434.
    EXPECT_EQ(mapped.size() + without.size(), 434u);
    EXPECT_EQ(FindComponentClass(kSupersededTypeId), nullptr);
    EXPECT_STREQ(FindComponentClass(137)->className, "CInstSelector");
}

TEST(ComponentClassTable, SharedClassesKeepOneClassNamePerIdGroup)
{
    // Dereferences the lookup result directly, so the ids passed in must have a class entry.
    const auto className = [](int id) { return std::string(FindComponentClass(id)->className); };
    EXPECT_EQ(className(11), "CInstFloat");
    EXPECT_EQ(className(118), "CInstFloat");
    EXPECT_EQ(className(15), "CInstStreamAdd");
    EXPECT_EQ(className(298), "CInstStreamAdd");
    for (int id = 410; id <= 418; ++id)
        EXPECT_EQ(className(id), "CInstTrigonometric") << id;
    for (int id : {22, 69, 154, 155})
        EXPECT_EQ(className(id), "CInstCode") << id;
    EXPECT_EQ(className(16), "CInstModuleGui");
    EXPECT_EQ(className(401), "CInstWirelessOut");
    EXPECT_EQ(className(419), "CInstWirelessOut");
    // The boundary pairs and the module are the classes that exist so far.
    for (int id : {1, 2, 3, 4, 5, 23, 24, 60, 61, 73, 74, 75, 76, 80, 81, 82, 83, 91, 92, 112, 113, 114, 115, 122, 123,
                   135, 136, 138, 139})
        EXPECT_NE(FindComponentClass(id)->create, nullptr) << id;
}

// Every creator a family registers lands on a named id, once across all families.
TEST(ComponentClassTable, EveryFamilySliceEntryIsTheCreatorOfANamedId)
{
    // Declared outside both loops so that an id claimed by two different families is found, not
    // just a repeat within one slice.
    std::set<int> created;
    for (const ComponentFactorySlice& slice : GetComponentFactorySlices()) {
        for (const ComponentCreatorEntry& creator : slice) {
            EXPECT_TRUE(created.insert(creator.typeId).second) << "two creators: " << creator.typeId;
            const ComponentClassEntry* entry = FindComponentClass(creator.typeId);
            ASSERT_NE(entry, nullptr) << "no class name: " << creator.typeId;
            // The class table must hold the same function pointer that the family supplied for
            // this id.
            EXPECT_EQ(entry->create, creator.create) << creator.typeId;
        }
    }
    const auto table = GetComponentClassTable();
    // The loop checks from slices to table; this count checks the other way. An entry with a
    // creator that came from no slice would make the table's number larger than the set.
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(table.begin(), table.end(),
                                                     [](const ComponentClassEntry& entry) { return entry.create; })),
              created.size());
}

// The families are registered by the program at start; a program that did not register them stops with a message
// that names the fault instead of running on with an empty catalogue.
TEST(ComponentFactorySlices, WithoutRegisteredFamiliesTheLookupFailsLoudly)
{
    // Kept so the same slices can be registered again below. The registration is shared by the
    // whole program, and the other tests depend on it.
    const std::span<const ComponentFactorySlice> registered = GetComponentFactorySlices();
    ASSERT_FALSE(registered.empty());
    RegisterComponentFactorySlices({});
    // Stays empty if the lookup does not throw, so the substring check at the end fails in that
    // case too.
    std::string message;
    try {
        GetComponentFactorySlices();
    } catch (const std::logic_error& error) {
        message = error.what();
    }
    // Placed after the try block and before the check, so the families are back whether the lookup
    // threw the logic_error or returned normally.
    RegisterComponentFactorySlices(registered);
    EXPECT_THAT(message, ::testing::HasSubstr("component families are not registered"));
}

} // namespace
