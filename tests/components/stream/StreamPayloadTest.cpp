// Every stream component type round-trips its stored record: the base record (type id, grid position, caption)
// and no payload of its own, against the bytes written out by hand and back through a component of the same type.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "support/ArchiveBytes.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace korvane {
namespace {

using test::Bytes;

// Every type id a stream class of this folder serves.
const std::int16_t kStreamTypeIds[] = {9,   10,  15,  20,  27,  32,  33,  38,  42,  43,  44,  72,  78,
                                       85,  86,  157, 165, 180, 196, 205, 206, 207, 294, 295, 296, 297,
                                       298, 307, 308, 318, 319, 320, 321, 322, 323, 324, 325, 332};

// The caller owns the component that the factory returns as a raw pointer. It starts at grid
// position (3, 4), unlike the 17 and 200 stored below, so a load that left the position untouched
// would be noticed.
std::unique_ptr<CInstCustom> Create(CSynth& synth, std::int16_t id)
{
    return std::unique_ptr<CInstCustom>(synth.GetRootModule()->ComponentFactory(&synth, synth.GetRootModule(), id, 3, 4));
}

TEST(StreamPayloadTest, EveryTypeStoresTheBaseRecordAndReadsItBack)
{
    test::StartWaveTablesForTests();
    for (std::int16_t id : kStreamTypeIds) {
        // Declared before the component, so the schematic and its engine are destroyed after the
        // component that was created with them.
        test::StreamSchematic saving;
        std::unique_ptr<CInstCustom> original = Create(saving.Synth(), id);
        ASSERT_NE(nullptr, original) << "type " << id;
        EXPECT_EQ(id, original->GetTypeId());
        // 200 does not fit a signed byte: read back as one it would come out as -56. The caption
        // holds a two-byte UTF-8 character, so its bytes must survive unchanged too.
        original->m_x = 17;
        original->m_y = 200;
        original->m_caption = "osc \xC3\xA9 1";
        const Bytes bytes = test::StoredBytes([&](CArchive& ar) { original->SaveBin(ar); });
        // The id is stored low byte first, then one byte each for x and y: type 298 is 0x012A and
        // gives 2A 01 11 C8 before the caption.
        const Bytes expected = test::Concat({{static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(id >> 8),
                                              17, 200},
                                             test::ArchiveString("osc \xC3\xA9 1")});
        EXPECT_EQ(expected, bytes) << "type " << id;

        test::StreamSchematic loading;
        std::unique_ptr<CInstCustom> copy = Create(loading.Synth(), id);
        // The id is consumed here, ahead of LoadBin, which continues at the position bytes. Zero
        // bytes left over shows that loading reads exactly what saving wrote.
        const std::size_t left = test::ReadBytes(bytes, [&](CArchive& ar) {
            EXPECT_EQ(id, static_cast<std::int16_t>(ar.ReadWord()));
            copy->LoadBin(ar, GetFileVersion());
        });
        EXPECT_EQ(0u, left) << "type " << id;
        EXPECT_EQ(17, copy->m_x) << "type " << id;
        EXPECT_EQ(200, copy->m_y) << "type " << id;
        EXPECT_EQ("osc \xC3\xA9 1", copy->m_caption) << "type " << id;
        EXPECT_EQ(original->GetDisplayName(), copy->GetDisplayName()) << "type " << id;
    }
}

TEST(StreamPayloadTest, WithoutAnEngineComponentsAreMadeButNotAssembled)
{
    CInstModule module(nullptr, nullptr, GetComponentTypeRecord(1), 0, 0);
    for (std::int16_t id : kStreamTypeIds) {
        std::unique_ptr<CInstCustom> component(module.ComponentFactory(nullptr, nullptr, id, 0, 0));
        ASSERT_NE(nullptr, component) << "type " << id;
        EXPECT_EQ(nullptr, component->R2L_GetCode(0, 0)) << "type " << id;
        EXPECT_FALSE(component->GetDisplayName().empty()) << "type " << id;
        const Bytes bytes = test::StoredBytes([&](CArchive& ar) { component->SaveBin(ar); });
        // Two bytes of id, one of x and one of y, then whatever caption the component was created
        // with.
        EXPECT_EQ(4u + test::ArchiveString(component->m_caption).size(), bytes.size()) << "type " << id;
    }
}

TEST(StreamPayloadTest, ASchematicOfStreamComponentsReloadsAndPlaysTheSame)
{
    // Stored through the module's own record and read back by the factory: the reloaded graph computes the same.
    test::StartWaveTablesForTests();
    // Only the samples and the stored bytes outlive the block below, so the reloaded graph shares
    // no objects with the first one.
    std::vector<test::Channel> before;
    test::Bytes stored;
    {
        test::StreamSchematic schematic;
        CInstCustom& saw = schematic.Add<CInstCustom>(27);
        CInstCustom& mul = schematic.Add<CInstCustom>(20);
        schematic.Input(saw, 0);
        schematic.Link(saw, 0, mul, 0);
        schematic.Input(mul, 1);
        schematic.Output(mul, 0);
        schematic.Compile();
        before = schematic.Run(64, {test::Channel(64, 0.01f), test::Channel(64, 0.5f)});
        // Without this check two silent runs would compare equal and the test would prove nothing.
        ASSERT_GT(*std::max_element(before[0].begin(), before[0].end()), 0.1f);
        stored = test::StoredBytes([&](CArchive& ar) { schematic.Schematic().Container().SaveBin(ar); });
    }
    test::StreamSchematic reloaded;
    test::ReadBytes(stored, [&](CArchive& ar) { reloaded.Schematic().Container().LoadBin(ar, GetFileVersion()); });
    // The oscillator, the multiplier, two host inputs and one host output.
    EXPECT_EQ(5, reloaded.Schematic().Container().GetComponentCount());
    reloaded.Compile();
    // Exact equality, with no tolerance: both runs start from a fresh compile and get the same 64
    // input samples.
    EXPECT_EQ(before, reloaded.Run(64, {test::Channel(64, 0.01f), test::Channel(64, 0.5f)}));
}

} // namespace
} // namespace korvane
