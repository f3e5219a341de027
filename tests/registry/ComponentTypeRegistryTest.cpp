// The registry's tables after start-up: which ids have records, the type count, the module boundary lookups,
// and the teardown at exit.
#include "registry/ComponentTypeRecord.h"
#include "registry/ComponentTypeRegistry.h"
#include "registry/ConnectorGlyph.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvane {
namespace {

// The expected set of ids, written out independently of the registry. It holds 376 + 54 + 4 = 434
// ids, and the highest, 621, makes the type count 622. Registering or removing a type means
// changing this function and the numbers checked with it.
bool IsRegisteredId(int id)
{
    return (id >= 1 && id <= 376) || (id >= 400 && id <= 453) || id == 608 || id == 613 || id == 618 || id == 621;
}

TEST(ComponentTypeRegistry, HoldsTheRegisteredIdsAndTheTypeCount)
{
    int filled = 0;
    // Walks the whole table, not just up to the type count, so a record in a gap or beyond the
    // last id is noticed as well.
    for (int id = 0; id < kTypeRecordTableSize; ++id) {
        const ComponentTypeRecord* record = GetComponentTypeRecord(id);
        EXPECT_EQ(record != nullptr, IsRegisteredId(id)) << "id " << id;
        if (record) {
            ++filled;
            // A record filed under the wrong slot would pass the null check above; its own id
            // gives it away.
            EXPECT_EQ(record->GetTypeId(), id);
        }
    }
    EXPECT_EQ(filled, 434);
    EXPECT_EQ(GetComponentTypeCount(), 622);
}

TEST(ComponentTypeRegistry, LookupReadsTheLow16BitsAsASignedNumber)
{
    ASSERT_NE(GetComponentTypeRecord(1), nullptr);
    EXPECT_EQ(GetComponentTypeRecord(1)->GetCaption(), "Module");
    EXPECT_EQ(GetComponentTypeRecord(65537), GetComponentTypeRecord(1));
    EXPECT_NE(GetComponentTypeRecord(621), nullptr);
    // As signed 16-bit numbers, 0xFFFF is -1 and 0x8000 is -32768, both below the table. 0x7FFF
    // stays 32767, far past the type count.
    for (int id : {0, 377, 1000, -1, 0xFFFF, 0x8000, 0x7FFF})
        EXPECT_EQ(GetComponentTypeRecord(id), nullptr) << id;
}

TEST(ComponentTypeRegistry, ModuleInputAndOutputTypesByGlyph)
{
    // A 0 for input or output means that no module type exists for that glyph, and the lookup must
    // then return null. Poly is split over two rows: glyph 5 has only an input type and glyph 6
    // only an output type.
    struct Case {
        int glyph;
        int input;
        int output;
    };
    const Case cases[] = {
        {1, 2, 4},     {2, 3, 5},     {3, 91, 92},   {4, 73, 74},   {5, 23, 0},    {6, 0, 24},
        {7, 75, 76},   {8, 60, 61},   {9, 82, 83},   {10, 112, 113}, {14, 80, 81},  {17, 114, 115},
        {20, 122, 123}, {21, 138, 139}, {22, 135, 136}, {0, 0, 0},     {11, 0, 0},    {13, 0, 0},
        {44, 0, 0},    {45, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("glyph " + std::to_string(c.glyph));
        EXPECT_EQ(GetModuleInputTypeRecord(c.glyph), c.input ? GetComponentTypeRecord(c.input) : nullptr);
        EXPECT_EQ(GetModuleOutputTypeRecord(c.glyph), c.output ? GetComponentTypeRecord(c.output) : nullptr);
        // The type found carries a connector of that glyph.
        if (c.input) {
            // A module input passes its signal on into the module, so its connector is an output
            // pin. For Poly this swaps the glyph: type 23 is found under 5, but its output pin
            // shows 6. The module output below is the mirror image, found under 6 with an input
            // pin showing 5.
            EXPECT_EQ(GetComponentTypeRecord(c.input)->GetOutputPin(0)->GetGlyph()->GetId(),
                      c.glyph == 5 ? 6 : c.glyph);
        }
        if (c.output) {
            EXPECT_EQ(GetComponentTypeRecord(c.output)->GetInputPin(0)->GetGlyph()->GetId(),
                      c.glyph == 6 ? 5 : c.glyph);
        }
    }
}

// Looks at records, glyphs and prototypes in both directions, and gives false at the first slot
// still filled.
bool AllTablesEmpty()
{
    for (int i = 0; i < kTypeRecordTableSize; ++i)
        if (GetComponentTypeRecord(i))
            return false;
    for (int i = 0; i < kGlyphTableSize; ++i)
        if (GetConnectorGlyph(i))
            return false;
    for (int i = 0; i < kPrototypeTableSize; ++i)
        if (GetInputPrototype(i) || GetOutputPrototype(i))
            return false;
    return true;
}

// Teardown runs in a child process, so the rest of this program keeps its registry.
TEST(ComponentTypeRegistryDeathTest, TeardownEmptiesEveryTableAndKeepsTheCount)
{
    // In this style the child process starts the test program afresh and runs just this test, so
    // it builds its own registry before tearing it down.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports its verdict through the exit code, 0 for success. _Exit skips exit
    // handlers and static destructors, so nothing else runs after the explicit teardown.
    EXPECT_EXIT(
        {
            FreeTypeRegistryTables();
            std::_Exit(AllTablesEmpty() && GetComponentTypeCount() == 622 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace korvane
