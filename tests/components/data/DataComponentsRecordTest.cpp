// Every data component type of the value, module, switch, stack, debug, string, file, program and database
// families: made by the factory with its display name, stored with its base record (and payload), read back to the
// same bytes, and made without an engine too.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "support/ArchiveBytes.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvane;
using namespace korvane::test;

namespace {

// One row pairs the id handed to the factory with the exact text GetDisplayName must return for
// it.
struct TypeName {
    std::int16_t typeId;
    const char* displayName;
};

// Rows are told apart by id, not by name: 88 and 117 are both "String", and 120 and 121 have an
// empty name. The checks below therefore print the id when they fail.
const TypeName kTypes[] = {
    {52, "Log Data"},          {68, "Message Log"},          {70, "GUI Test"},
    {90, "Int Sample and Hold"}, {93, "Int Switch"},          {94, "String Select"},
    {97, "Float Switch"},      {100, "Float Sample and Hold"}, {101, "Float Select"},
    {104, "String Sample and Hold"}, {125, "String Switch"},  {204, "Crash"},
    {238, "Float Stack"},      {260, "Debug"},                {271, "Find Files"},
    {277, "Sort String Array"}, {279, "Debug String"},        {286, "Shell Execute"},
    {287, "Text Save"},        {288, "Text Load"},            {351, "DataBase"},
    {352, "Query"},            {353, "Get Fields"},           {354, "Message Box"},
    {431, "ASCII to String"},  {432, "String to ASCII"},      {433, "String Extract"},
    {434, "String Length"},    {435, "String Find"},          {436, "String Split"},
    {437, "String Replace"},   {438, "String to String Array"}, {441, "String Array to String"},
    {449, "Float History"},    {450, "Graph Switch"},
    {11, "Float"},             {17, "Trigger Button"},        {29, "Int"},
    {88, "String"},            {117, "String"},               {118, "Float"},
    {119, "Int"},              {120, ""},                     {121, ""},
    {124, "Child"},            {126, "Sync"},                 {201, "Poly To Poly"},
    {406, "Boolean"},
};

} // namespace

// Saves a component, compares the front of its bytes with a record built by hand, then loads those
// bytes into a second component and saves that one. Equal bytes from both saves mean the load
// restored what the first save wrote.
TEST(DataComponentsRecordTest, EveryTypeIsMadeByTheFactoryAndStoresItsRecord)
{
    for (const TypeName& type : kTypes) {
        SchematicBuilder saving;
        CInstCustom& original = saving.Create(type.typeId, 5, 6);
        EXPECT_EQ(original.GetTypeId(), type.typeId);
        EXPECT_EQ(original.GetDisplayName(), type.displayName) << type.typeId;
        // The accented letter takes two bytes in UTF-8, so the stored string is tested beyond
        // plain ASCII.
        original.m_caption = "c\xC3\xA9";
        const Bytes bytes = StoredBytes([&](CArchive& ar) { original.SaveBin(ar); });
        // The id is stored low byte first, then the two values given to Create. Id 260 is 0x104,
        // so its record begins 4, 1, 5, 6, followed by the caption.
        const Bytes head = Concat({{static_cast<std::uint8_t>(type.typeId & 0xFF),
                                    static_cast<std::uint8_t>(type.typeId >> 8), 5, 6},
                                   ArchiveString("c\xC3\xA9")});
        // The next check copies head.size() bytes from the front, so a shorter record has to stop
        // the test here.
        ASSERT_GE(bytes.size(), head.size());
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head) << type.typeId;

        // The copy is created without the 5 and 6 or the caption, so these can reach its second
        // save only through the loaded bytes.
        SchematicBuilder loading;
        CInstCustom& copy = loading.Create(type.typeId);
        EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) {
                      // LoadBin expects the archive to stand just past the type id, so the id is
                      // read off first.
                      ar.ReadWord();
                      copy.LoadBin(ar, GetFileVersion());
                  }),
                  0u)
            << type.typeId;
        EXPECT_EQ(StoredBytes([&](CArchive& ar) { copy.SaveBin(ar); }), bytes) << type.typeId;
    }
}

TEST(DataComponentsRecordTest, EveryTypeIsMadeWithoutAnEngine)
{
    // The module itself gets a null engine and parent, as do the components it makes below.
    CInstModule module(nullptr, nullptr, GetComponentTypeRecord(1), 0, 0);
    for (const TypeName& type : kTypes) {
        // The factory returns a raw pointer that the caller owns; the unique_ptr deletes it before
        // the next row.
        std::unique_ptr<CInstCustom> component(module.ComponentFactory(nullptr, nullptr, type.typeId, 0, 0));
        ASSERT_NE(component, nullptr) << type.typeId;
        EXPECT_EQ(component->GetDisplayName(), type.displayName) << type.typeId;
    }
}
