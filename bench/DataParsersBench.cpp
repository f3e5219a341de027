// The in-schematic parsers: a Custom Parser over a 10 kB text through a list grammar with actions (throughput, and
// the heap allocations of one parse), the rebuild of a 20-rule grammar, and State Machine steps.
#include "components/data/CInstStateMachine.h"
#include "components/data/ParserRules.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "model/SchematicContainer.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

// Every heap allocation of the program is counted; the replacement pairs malloc with free, which GCC cannot see
// through the inlined standard operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace korvane;

namespace {

// A source whose output 0 answers a set text and integer.
class Source : public CInstCustom {
public:
    Source(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type) : CInstCustom(synth, parent, type, 0, 0) {}
    std::string R2L_GetString(int, int, void*) override { return m_text; }
    int R2L_GetInt(int, int) override { return m_int; }

    std::string m_text;
    int m_int = 0;
};

// An engine root with components placed in its root module and linked output to input.
class Schematic {
public:
    Schematic()
    {
        m_synth = std::make_unique<CSynth>();
        m_stringRecord.AddOutputPin(kKindString, 0, 0, "");
        m_intRecord.AddOutputPin(kKindInt, 0, 0, "");
    }

    template <typename T>
    T& Make(int typeId)
    {
        return Place(std::make_unique<T>(m_synth.get(), Root(), GetComponentTypeRecord(typeId), 0, 0));
    }
    Source& TextSource() { return Place(std::make_unique<Source>(m_synth.get(), Root(), &m_stringRecord)); }
    Source& IntSource() { return Place(std::make_unique<Source>(m_synth.get(), Root(), &m_intRecord)); }
    void Link(CInstCustom& from, int output, CInstCustom& to, int input)
    {
        auto link = std::make_unique<CLink>(Root());
        link->SetStart(from.m_outputs[output].get());
        link->SetEnd(to.m_inputs[input].get());
        Root()->GetContainer()->AddLink(std::move(link));
    }
    // A rule component of the type whose input 0 is linked from the output.
    template <typename T>
    T& Use(CInstCustom& user, int output, int typeId)
    {
        T& rule = Make<T>(typeId);
        Link(user, output, rule, 0);
        return rule;
    }
    // A Rule String with its text, used at the output.
    CInstRuleString& Literal(CInstCustom& user, int output, const std::string& text)
    {
        auto& rule = Use<CInstRuleString>(user, output, 247);
        Source& source = TextSource();
        source.m_text = text;
        Link(source, 0, rule, 1);
        return rule;
    }

private:
    CInstModule* Root() { return m_synth->GetRootModule(); }
    template <typename T>
    T& Place(std::unique_ptr<T> component)
    {
        T& placed = *component;
        Root()->GetContainer()->AddComponent(std::move(component));
        return placed;
    }

    ComponentTypeRecord m_stringRecord;
    ComponentTypeRecord m_intRecord;
    std::unique_ptr<CSynth> m_synth;
};

// list := zero or more of (Integer or capture(one or more alphanumerics)) then ",".
void CustomParserList(benchmark::State& state)
{
    Schematic s;
    auto& parser = s.Make<CInstCustomParser>(243);
    Source& text = s.TextSource();
    s.Link(text, 0, parser, 0);
    auto& star = s.Use<CInstRuleStar>(parser, 0, 248);
    auto& item = s.Use<CInstRuleSequence>(star, 0, 252);
    auto& either = s.Use<CInstRuleOr>(item, 0, 246);
    s.Literal(item, 1, ",");
    s.Use<CInstRuleInteger>(either, 0, 245);
    auto& capture = s.Use<CInstRuleAction>(either, 1, 250);
    auto& plus = s.Use<CInstRulePlus>(capture, 1, 255);
    s.Use<CInstRuleAlnum>(plus, 0, 251);
    parser.Initialise();

    while (text.m_text.size() < 10000)
        text.m_text += "alpha7, 1234 ,beta,  -56,";
    parser.L2R_TriggerId(parser.NewUniqueId(), 0);
    if (!parser.GetSuccess())
        state.SkipWithError("the list grammar does not match its text");

    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations;
        parser.L2R_TriggerId(parser.NewUniqueId(), 0);
        allocations += g_allocations - before;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.m_text.size()));
    // The text pulled through the input is copied twice (the source's answer and the input's concatenation of its
    // links); the grammar itself allocates nothing.
    state.counters["allocs/parse"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(CustomParserList)->Unit(benchmark::kMicrosecond);

// A chain of 10 sequences, each of a literal and the next sequence: 20 rules rebuilt by one fetch.
void RebuildTwentyRules(benchmark::State& state)
{
    Schematic s;
    auto& parser = s.Make<CInstCustomParser>(243);
    CInstCustom* user = &parser;
    int output = 0;
    for (int i = 0; i < 10; ++i) {
        auto& sequence = s.Use<CInstRuleSequence>(*user, output, 252);
        s.Literal(sequence, 0, "k" + std::to_string(i));
        user = &sequence;
        output = 1;
    }
    for (auto _ : state)
        parser.FetchRule();
}
BENCHMARK(RebuildTwentyRules)->Unit(benchmark::kMicrosecond);

void StateMachineSteps(benchmark::State& state)
{
    Schematic s;
    auto& machine = s.Make<CInstStateMachine>(268);
    Source& ctrl = s.IntSource();
    s.Link(ctrl, 0, machine, 0);
    machine.ParseMap("s0; 2->0; 3->0; 1->1; s1; 2->1; 3->1; 1->2; s2; 1->0;");
    ctrl.m_int = 1;
    for (auto _ : state)
        machine.L2R_TriggerId(machine.NewUniqueId(), 0);
    benchmark::DoNotOptimize(machine.GetCurrentStateId());
}
BENCHMARK(StateMachineSteps);

} // namespace
