// A loaded code component is built from its stored texts as a new one is. An Events component does after its design
// is reopened what it did while it was edited: saved and opened again (plain file and schematic archive), copied and
// pasted, and loaded by the plug-in from its export package; a trigger sets a named value, a trigger sends on an
// output, a note-on sends the fixed note, and the string output shows the script's declarations and handlers. A
// stored code record whose machine code was changed loads as the text says, and an undamaged one gives the code it
// holds, bit for bit; a stored program text that does not assemble is read past, and the source plays.
#include "components/code/CInstCode.h"
#include "assembler/CCode.h"
#include "assembler/CVar.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "registry/ConnectionKind.h"
#include "support/PluginEngine.h"
#include "support/QuietMessages.h"
#include "support/RoundTrip.h"
#include "support/StoredCode.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr int kEvents = 155;

// How the design comes back; none: the design as it is being edited.
using Route = std::optional<test::RoundTripRoute>;

const char* RouteName(Route route)
{
    return route ? test::RouteName(*route) : "as edited";
}

// The first code component of a module.
CInstCode* FindCode(CInstModule& module)
{
    const SchematicContainer& container = *module.GetContainer();
    for (int i = 0; i < container.GetComponentCount(); ++i)
        if (auto* code = dynamic_cast<CInstCode*>(container.GetComponent(i)))
            return code;
    return nullptr;
}

// A module holding one Events component with the script, and the same component after the route; what the route
// loaded lives as long as this object.
class ReopenedEvents {
public:
    ReopenedEvents(const std::string& script, Route route)
    {
        CInstModule& top = m_source.AddModule(10, 10);
        CInstModule& module = m_source.AddModule(0, 0, &top);
        auto& code = dynamic_cast<CInstCode&>(m_source.Create(kEvents, 4, 4, &module));
        code.Initialise();
        code.SetSourceText(script);
        if (!route) {
            m_code = &code;
            return;
        }
        m_copy = std::make_unique<test::RoundTripCopy>(m_source.Synth(), top, *route);
        m_code = FindCode(m_copy->Design());
    }

    CInstCode* Code() const { return m_code; }

    // A component taking the code's output (as input 0), in the code's own module.
    test::TestComponent& Probe(int output)
    {
        CInstModule& module = *m_code->GetParent();
        auto probe = std::make_unique<test::TestComponent>(module.GetSynth(), &module, m_probeRecord.get(), 60, 4);
        test::TestComponent& placed = *probe;
        module.GetContainer()->AddComponent(std::move(probe));
        m_source.Link(*m_code, output, placed, 0);
        return placed;
    }

private:
    test::QuietMessages m_quiet;
    test::SchematicBuilder m_source;
    std::unique_ptr<ComponentTypeRecord> m_probeRecord = test::MakeTypeRecord(9000, {{kKindFloat}}, {});
    std::unique_ptr<test::RoundTripCopy> m_copy;
    CInstCode* m_code = nullptr;
};

std::string Number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

struct EventsCase {
    const char* name;
    const char* script;
    // What a user sees of the component, as text.
    std::string (*observe)(ReopenedEvents& design);
    const char* expected;
};

std::string TriggerSetsAValue(ReopenedEvents& design)
{
    CInstCode& code = *design.Code();
    const float before = code.R2L_GetFloat(code.NewUniqueId(), 1);
    code.L2R_TriggerId(code.NewUniqueId(), 0);
    return "level " + Number(before) + " then " + Number(code.R2L_GetFloat(code.NewUniqueId(), 1));
}

std::string TriggerSends(ReopenedEvents& design)
{
    CInstCode& code = *design.Code();
    test::TestComponent& probe = design.Probe(1);
    code.L2R_TriggerId(code.NewUniqueId(), 0);
    code.L2R_TriggerId(code.NewUniqueId(), 0);
    return "triggers sent " + std::to_string(probe.Count("L2R_TriggerId"));
}

std::string NoteOnSendsTheNote(ReopenedEvents& design)
{
    CInstCode& code = *design.Code();
    test::TestComponent& probe = design.Probe(1);
    code.L2R_MidiEvent(code.NewUniqueId(), 0x90, 3, 60, 90, 0);
    code.L2R_MidiEvent(code.NewUniqueId(), 0x80, 3, 60, 0, 0);
    // Status, channel (1 to 16 inside a schematic), key, velocity.
    std::string text = "notes sent:";
    for (const auto& event : probe.m_midiEvents)
        text += " " + std::to_string(event[0]) + "/" + std::to_string(event[1]) + "/" + std::to_string(event[2]) +
                "/" + std::to_string(event[3]);
    return text;
}

std::string StringOutput(ReopenedEvents& design)
{
    CInstCode& code = *design.Code();
    return code.R2L_GetString(code.NewUniqueId(), 0, nullptr);
}

const EventsCase kEventsCases[] = {
    {"TriggerSetsAValue", "floatin go; floatout level; go.trigger(){ level = 0.5; }", TriggerSetsAValue,
     "level 0 then 0.5"},
    {"TriggerSends", "floatin go; floatout back; go.trigger(){ back.trigger(); }", TriggerSends, "triggers sent 2"},
    {"NoteOnSendsTheNote",
     "monoin k; monoout n; k.midievent(status,channel,data1,data2){ n.midievent(noteon); }", NoteOnSendsTheNote,
     "notes sent: 144/1/64/100"},
    {"StringOutput", "floatin go; monoin k; floatout level;\ngo.trigger(){ level = 0.5; }\n"
                     "k.midievent(status,channel,data1,data2){ level = 1; }",
     StringOutput,
     "floatin go;monoin k;floatout level;\r\n***** go.trigger *****\r\nlevel = 0.5;\r\n***** k.midievent *****\r\n"
     "level = 1;"},
};

void PrintTo(const EventsCase& c, std::ostream* os)
{
    *os << c.name;
}

class CInstCodeReopenTest : public ::testing::TestWithParam<std::tuple<EventsCase, Route>> {};

TEST_P(CInstCodeReopenTest, AnEventsComponentDoesWhatItDidWhileEdited)
{
    const auto& [c, route] = GetParam();
    ReopenedEvents design(c.script, route);
    ASSERT_NE(design.Code(), nullptr);
    EXPECT_EQ(design.Code()->GetSourceText(), c.script);
    EXPECT_EQ(c.observe(design), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Routes, CInstCodeReopenTest,
                         ::testing::Combine(::testing::ValuesIn(kEventsCases),
                                            ::testing::Values(Route{}, Route{test::RoundTripRoute::File},
                                                              Route{test::RoundTripRoute::Archive},
                                                              Route{test::RoundTripRoute::Paste},
                                                              Route{test::RoundTripRoute::Package})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    test::CaseName(RouteName(std::get<1>(info.param)));
                         });

// ---- The code a loaded component runs ----

struct SavedCode {
    const char* name;
    int typeId;
    const char* text;
};

// Stream texts are compiled into a plug-in graph before they are saved, so that their stored code is laid out as a
// design's saved while it plays.
const SavedCode kSavedCode[] = {
    {"AssemblerScaled", 22,
     "streamin in; streamout out; float two=2; movaps xmm0,in; mulps xmm0,two; movaps out,xmm0;"},
    {"AssemblerJumps", 22,
     "streamin in; streamout out; float one=1; movaps xmm0,in; mov eax,ecx; and eax,1; cmp eax,0; jz skip;\n"
     "addps xmm0,one;\nskip:\nmovaps out,xmm0;"},
    {"CodeArithmetic", 154, "streamin in; streamout out; out = in*0.5 + 1;"},
    {"CodeArraysHopAndLoop", 154,
     "streamin in; streamout out; float h[2]; float n, k;\nh[1] = h[0]; h[0] = in;\nhop(2){ n = n+1; }\n"
     "k = 0; loop(3){ k = k+1; }\nout = h[0] + h[1] + n*100 + k*1000;"},
    {"CodeTablesAndStages", 154,
     "streamin in; streamout out; float x, t[4] = rand(0,1);\nstage(0){ x = 3; }\nout = sin1(in) + x + t[in] + "
     "log10(in) + min(in, x);"},
    {"Events", 155, "floatin go; monoin k; floatout level;\ngo.trigger(){ level = 0.5; }"},
    {"CodeGEdit", 69, ""},
};

// The stored record's layout given to the rebuilt code: every variable takes the stored one's offset, and the first
// of each name patches its references, as a graph compilation places them.
void LayOutAs(CCode& code, const CCode& stored)
{
    ASSERT_EQ(code.GetVarCount(), stored.GetVarCount());
    for (int i = 0; i < stored.GetVarCount(); ++i) {
        const CVar& var = *stored.GetVar(i);
        code.GetVar(i)->SetDataOffset(var.GetDataOffset());
        if (stored.FindVar(var.GetName()) == &var)
            code.SetVarOffset(var.GetName(), var.GetDataOffset());
    }
}

TEST(CInstCodeLoadTest, AnUndamagedRecordGivesTheCodeItHoldsBitForBit)
{
    for (const SavedCode& saved : kSavedCode) {
        SCOPED_TRACE(saved.name);
        test::PluginEngine engine;
        auto& code = dynamic_cast<CInstCode&>(engine.Schematic().Create(saved.typeId, 10, 10));
        code.Initialise();
        code.SetSourceText(saved.text);
        if (saved.typeId != 155 && code.GetInputCount() > 0) {
            engine.Link(engine.AddInput(), 0, code, 0);
            engine.Link(code, 1, engine.AddOutput(), 0);
            engine.Compile();
        }
        const test::Bytes payload = test::StoredBytes([&](CArchive& ar) { code.SaveData(ar); });
        ASSERT_EQ(payload.at(0), 1);
        // The record as the file holds it, and the code object a load took from it.
        const test::Bytes rest(payload.begin() + 1, payload.end());
        CCode stored;
        const std::size_t after = test::ReadBytes(rest, [&](CArchive& ar) { stored.LoadBin(ar, 86); });
        const test::Bytes record(rest.begin(), rest.end() - static_cast<std::ptrdiff_t>(after));

        auto& loaded = dynamic_cast<CInstCode&>(engine.Schematic().Create(saved.typeId, 10, 40));
        test::ReadBytes(payload, [&](CArchive& ar) { loaded.LoadData(ar, 86); });
        ASSERT_NE(loaded.m_pCode, nullptr);
        LayOutAs(*loaded.m_pCode, stored);
        EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { loaded.m_pCode->SaveBin(ar); }), record);
        EXPECT_EQ(loaded.m_pCode->GetListing(), stored.GetListing());
    }
}

TEST(CInstCodeLoadTest, ChangedMachineCodeInTheRecordLoadsAsTheTextSays)
{
    test::SchematicBuilder schematic;
    auto& code = dynamic_cast<CInstCode&>(schematic.Create(154, 10, 10));
    code.Initialise();
    code.SetSourceText("streamin in; streamout out; out = in*0.5 + 1;");
    const test::Bytes payload = test::StoredBytes([&](CArchive& ar) { code.SaveData(ar); });
    const std::size_t stage = test::StoredStageAt(payload, *code.m_pCode, 1);
    const auto length = static_cast<std::size_t>(code.m_pCode->GetStageLength(1));
    ASSERT_LT(stage, payload.size());
    for (const auto& [at, value] : {std::pair<std::size_t, std::uint8_t>{0, 0xCC}, {1, 0xFF}, {length / 2, 0x00},
                                    {length - 1, 0xC3}}) {
        SCOPED_TRACE(at);
        test::Bytes damaged = payload;
        damaged.at(stage + at) = value;
        auto& loaded = dynamic_cast<CInstCode&>(schematic.Create(154, 10, 40));
        test::ReadBytes(damaged, [&](CArchive& ar) { loaded.LoadData(ar, 86); });
        ASSERT_NE(loaded.m_pCode, nullptr);
        EXPECT_EQ(loaded.m_pCode->GetListing(), code.m_pCode->GetListing());
    }
}

TEST(CInstCodeLoadTest, AStoredProgramTextThatDoesNotAssembleIsReadPastAndTheSourcePlays)
{
    test::PluginEngine engine;
    const std::string source =
        "streamin in; streamout out; float two=2; movaps xmm0,in; mulps xmm0,two; movaps out,xmm0;";
    // The record of the whole text, the program text stopping before the output is written.
    auto& donor = dynamic_cast<CInstCode&>(engine.Schematic().Create(22, 10, 10));
    donor.Initialise();
    donor.SetSourceText(source);
    const test::Bytes payload = test::StoredBytes([&](CArchive& ar) {
        ar << std::uint8_t{1};
        donor.m_pCode->SaveBin(ar);
        ar << source << 20.0f << 18.0f << std::uint8_t{1} << std::uint8_t{1};
        ar << std::string("streamin in; streamout out; float two=2; movaps xmm0,in; no such words; movaps out,xmm0;");
        ar << static_cast<std::uint8_t>(HasSse2 ? 1 : 0) << std::uint8_t{0};
    });
    auto& code = dynamic_cast<CInstCode&>(engine.Schematic().Create(22, 10, 40));
    test::ReadBytes(payload, [&](CArchive& ar) { code.LoadData(ar, 86); });
    code.Initialise();
    engine.Link(engine.AddInput(), 0, code, 0);
    engine.Link(code, 1, engine.AddOutput(), 0);
    engine.Compile();
    test::HostBuffers inputs = test::Ramps(1, 4);
    std::vector<float> doubled = inputs[0];
    for (float& sample : doubled)
        sample *= 2.0f;
    EXPECT_EQ(engine.Run(inputs, 4)[0], doubled);
}

} // namespace
} // namespace korvane
