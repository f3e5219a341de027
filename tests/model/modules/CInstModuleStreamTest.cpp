// Bus entries and float arrays across a module's boundary: two bus sources outside feed the module's input 0, a
// Bus In passes it to a Bus Out inside, and a consumer outside reads the module's output 0. Every request the
// consumer makes goes in through the output, across the inside, and out through the input to the sources, which the
// outer input sums entry by entry; an output with nothing linked inside answers the empty values.
#include "engine/CCompileTarget.h"
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstModule.h"
#include "model/connectors/InputConnector.h"
#include "registry/ConnectionKind.h"
#include "support/QuietMessages.h"
#include "support/StreamSource.h"
#include "support/SummingCode.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kBusIn = 135;
constexpr int kBusOut = 136;
constexpr int kGenericIn = 138;
constexpr int kGenericOut = 139;
constexpr int kFirstOffset = 16;

// A bus source that also answers bus values and can-do queries.
struct BusSource : StreamSource {
    using StreamSource::StreamSource;
    float R2L_BusGetFloat(std::string bus, int, int) override { return bus == "L" ? m_float : 0.0f; }
    std::string R2L_BusGetString(std::string bus, int, int) override { return bus + m_text; }
    bool R2L_GetVstCanDo(int, std::string capability, int) override { return capability == m_canDo; }
    float m_float = 0.0f;
    std::string m_text;
    std::string m_canDo;
};

class ModuleBusTest : public ::testing::Test {
protected:
    ModuleBusTest()
        : m_module(m_schematic.AddModule(10, 10)), m_consumer(m_schematic.Add({kKindBus, kKindBus}, {}))
    {
        CInstCustom& in = m_schematic.Create(kBusIn, 1, 2, &m_module);
        CInstCustom& out = m_schematic.Create(kBusOut, 30, 2, &m_module);
        m_schematic.Create(kBusOut, 30, 6, &m_module);
        ComponentTypeRecord* record = m_schematic.Record(500, {}, {{kKindBus}});
        for (int i = 0; i < 2; ++i) {
            m_sources.push_back(&m_schematic.Emplace<BusSource>(record));
            m_sources.back()->m_busNames = {"L", "R"};
            m_schematic.Link(*m_sources.back(), 0, m_module, 0);
        }
        m_schematic.Link(in, 0, out, 0);
        m_schematic.Link(m_module, 0, m_consumer, 0);
        m_schematic.Link(m_module, 1, m_consumer, 1);
    }

    InputConnector& Reader() { return *m_consumer.m_inputs[0]; }
    InputConnector& Unfed() { return *m_consumer.m_inputs[1]; }
    InputConnector& Junction() { return *m_module.m_inputs[0]; }

    Bytes BusCompile(const std::string& bus, int wave, int stage)
    {
        Bytes buffer(256, 0xCC);
        int position = 0;
        CCompileTarget target(nullptr, static_cast<int>(buffer.size()));
        Reader().R2L_BusCompile(bus, wave, &target, stage, buffer.data(), &position);
        buffer.resize(static_cast<std::size_t>(position));
        return buffer;
    }

    QuietMessages m_quiet;
    SchematicBuilder m_schematic;
    CInstModule& m_module;
    TestComponent& m_consumer;
    std::vector<BusSource*> m_sources;
};

TEST_F(ModuleBusTest, LayoutAndSummingCodeHappenAtTheOuterInput)
{
    int offset = kFirstOffset;
    Reader().R2L_BusAllocateOffsets("L", 1, &offset);
    // Each source lays out its two entries, then the outer input one slot per collected entry.
    EXPECT_EQ(offset, kFirstOffset + 8 * 16);
    EXPECT_EQ(Junction().GetBusCache().m_entryNames, std::vector<std::string>({"L", "R", "L", "R"}));

    const Bytes code = BusCompile("L", 2, 1);
    const int slot = Junction().GetBusCache().m_entryOffsets[0];
    EXPECT_EQ(code, SummingBytes({m_sources[0]->R2L_BusGetOffset("L", 0), m_sources[1]->R2L_BusGetOffset("L", 0)},
                                 slot));
    EXPECT_EQ(Reader().R2L_BusGetOffset("L"), slot);
    EXPECT_EQ(BusCompile("L", 2, 0), Bytes());
    EXPECT_EQ(m_sources[1]->m_busCompiles[1], 1);

    Reader().R2L_BusInitData("L", 3, nullptr, 0);
    Reader().R2L_InitSound("L", 0, nullptr);
    EXPECT_EQ(m_sources[0]->m_busInitCalls, 1);
    EXPECT_EQ(m_sources[1]->m_initSoundCalls, 1);
    EXPECT_TRUE(TakeShownMessages().empty());
}

TEST_F(ModuleBusTest, BusValuesAndCanDoQueriesReachTheSourcesWithTheirName)
{
    m_sources[0]->m_float = 0.25f;
    m_sources[1]->m_float = 0.5f;
    m_sources[0]->m_text = "a";
    m_sources[1]->m_text = "b";
    m_sources[1]->m_canDo = "receiveVstMidiEvent";
    EXPECT_EQ(Reader().R2L_BusGetFloat("L", 1), 0.75f);
    EXPECT_EQ(Reader().R2L_BusGetString("L", 2), "LaLb");
    // First link only, as every can-do query: the first source does not know it.
    EXPECT_FALSE(Reader().R2L_GetVstCanDo(3, "receiveVstMidiEvent"));
    m_sources[0]->m_canDo = "receiveVstMidiEvent";
    EXPECT_TRUE(Reader().R2L_GetVstCanDo(4, "receiveVstMidiEvent"));
}

TEST_F(ModuleBusTest, AnOutputWithNothingInsideAnswersEmptyValues)
{
    int offset = kFirstOffset;
    Unfed().R2L_BusAllocateOffsets("L", 1, &offset);
    EXPECT_EQ(offset, kFirstOffset);
    EXPECT_EQ(Unfed().R2L_BusGetOffset("L"), 0);
    EXPECT_EQ(Unfed().R2L_BusGetFloat("L", 2), 0.0f);
    EXPECT_EQ(Unfed().R2L_BusGetString("L", 3), "");
    EXPECT_FALSE(Unfed().R2L_GetVstCanDo(4, "receiveVstMidiEvent"));
    EXPECT_EQ(m_sources[0]->m_busInitCalls, 0);
    EXPECT_TRUE(TakeShownMessages().empty());
}

TEST(ModuleFloatArrayTest, ArraysOfSeveralOuterSourcesArriveSummedInsideAndOutside)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule(10, 10);
    TestComponent& first = schematic.Add({}, {kKindFloatArray});
    TestComponent& second = schematic.Add({}, {kKindFloatArray});
    TestComponent& consumer = schematic.Add({kKindFloatArray}, {});
    FloatArrayValue a{1.0f, 2.0f, 3.0f};
    FloatArrayValue b{10.0f, 20.0f};
    first.m_floatArrays[0] = &a;
    second.m_floatArrays[0] = &b;
    CInstCustom& in = schematic.Create(kGenericIn, 1, 2, &module);
    CInstCustom& out = schematic.Create(kGenericOut, 30, 2, &module);
    schematic.Link(first, 0, module, 0);
    schematic.Link(in, 0, out, 0);
    schematic.Link(module, 0, consumer, 0);
    // One source: its own array comes out, not a copy.
    EXPECT_EQ(consumer.m_inputs[0]->R2L_GetFloatArray(1), &a);

    schematic.Link(second, 0, module, 0);
    const FloatArrayValue* sum = consumer.m_inputs[0]->R2L_GetFloatArray(2);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(*sum, (FloatArrayValue{11.0f, 22.0f, 3.0f}));
}

} // namespace
