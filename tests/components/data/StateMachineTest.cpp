#include "components/data/CInstStateMachine.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// A State Machine with sources at Ctrl and Map and sinks at both outputs.
struct Machine {
    Machine()
        : machine(dynamic_cast<CInstStateMachine&>(s.Create(268))), ctrl(s.Add({}, {kKindInt})),
          map(s.Add({}, {kKindString})), state(s.Add({kKindInt}, {})), syntax(s.Add({kKindBoolean}, {}))
    {
        s.Link(ctrl, 0, machine, 0);
        s.Link(map, 0, machine, 1);
        s.Link(machine, 0, state, 0);
        s.Link(machine, 1, syntax, 0);
    }
    void Map(const std::string& text)
    {
        map.m_strings[0] = text;
        machine.L2R_TriggerId(machine.NewUniqueId(), 1);
    }
    void Ctrl(int value)
    {
        ctrl.m_ints[0] = value;
        machine.L2R_TriggerId(machine.NewUniqueId(), 0);
    }
    void Init() { machine.L2R_TriggerId(machine.NewUniqueId(), 2); }
    // The states as "id:event>target,...;".
    std::string States() const
    {
        std::string text;
        for (const auto& state : machine.GetStates()) {
            text += std::to_string(state->m_id) + ":";
            for (const CStateTransition& t : state->m_transitions)
                text += std::to_string(t.m_eventValue) + ">" + std::to_string(t.m_targetId) + ",";
            text += ";";
        }
        return text;
    }
    int StateFired() const { return state.Count("L2R_TriggerId"); }

    SchematicBuilder s;
    CInstStateMachine& machine;
    TestComponent& ctrl;
    TestComponent& map;
    TestComponent& state;
    TestComponent& syntax;
};

} // namespace

TEST(StateMachineTest, MapsGiveTheirStatesAndTheSyntaxFlag)
{
    struct Case {
        const char* map;
        bool syntax;
        const char* states;
    };
    const Case cases[] = {
        {"s0; 1->2; 2->0; s2; 0->0;", true, "0:1>2,2>0,;2:0>0,;"},
        {"", true, ""},
        {"  \n ", true, ""},
        {"1->2; s0;", true, "0:;"},
        {"s0 1->2;", false, ""},
        {"s-3;+1->-2;", true, "-3:1>-2,;"},
        // The states declared before a syntax error stay; the cut statement's transition is not added.
        {"s1; 1->1; s2; 3->", false, "1:1>1,;2:;"},
        {"s1; 1 - > 2;", false, "1:;"},
        {"S1;", false, ""},
        // Two declarations with one id are two states.
        {"s4; 1->5; s4; 2->6;", true, "4:1>5,;4:2>6,;"},
    };
    for (const Case& c : cases) {
        Machine m;
        m.Map(c.map);
        EXPECT_EQ(m.machine.GetMapSyntax(), c.syntax) << c.map;
        EXPECT_EQ(m.States(), c.states) << c.map;
        EXPECT_EQ(m.syntax.Count("L2R_TriggerId"), 1) << c.map;
        EXPECT_EQ(m.machine.R2L_GetBoolean(0, 1), c.syntax) << c.map;
    }
}

TEST(StateMachineTest, StepsFollowTheFirstMatchingTransition)
{
    Machine m;
    // The default machine before any map: state 0 on 1 to 2, state 2 on 1 to 0.
    EXPECT_EQ(m.States(), "0:1>2,;2:1>0,;");
    m.Ctrl(1);
    EXPECT_EQ(m.machine.R2L_GetInt(0, 0), 2);

    m.Map("s0; 1->2; 1->3; s2; 5->0; s3;");
    // A new map keeps the shown id until the next step or Init, but steps from its first state.
    EXPECT_EQ(m.machine.GetCurrentStateId(), 2);
    const int fired = m.StateFired();
    m.Ctrl(5);
    EXPECT_EQ(m.StateFired(), fired); // state 0 has no transition on 5
    m.Ctrl(1);
    EXPECT_EQ(m.machine.GetCurrentStateId(), 2);
    EXPECT_EQ(m.StateFired(), fired + 1);
    m.Ctrl(5);
    EXPECT_EQ(m.machine.GetCurrentStateId(), 0);

    // A transition to an undeclared id shows the id but keeps the state.
    m.Map("s0; 1->9; 2->0;");
    m.Ctrl(1);
    EXPECT_EQ(m.machine.GetCurrentStateId(), 9);
    m.Ctrl(2);
    EXPECT_EQ(m.machine.GetCurrentStateId(), 0);

    // Of two states with one id the last is current.
    m.Map("s0; 1->4; s4; 1->7; s4; 1->8;");
    m.Ctrl(1);
    m.Ctrl(1);
    EXPECT_EQ(m.machine.GetCurrentStateId(), 8);
}

TEST(StateMachineTest, InitReturnsToTheFirstDeclaredStateAndFiresEvenWithoutOne)
{
    Machine m;
    m.Map("s3; 1->4; s4;");
    m.Ctrl(1);
    EXPECT_EQ(m.machine.GetCurrentStateId(), 4);
    m.Init();
    EXPECT_EQ(m.machine.GetCurrentStateId(), 3);

    m.Map("");
    const int fired = m.StateFired();
    m.Ctrl(1);
    EXPECT_EQ(m.StateFired(), fired);
    m.Init();
    EXPECT_EQ(m.machine.GetCurrentStateId(), 3);
    EXPECT_EQ(m.StateFired(), fired + 1);
    EXPECT_EQ(m.machine.GetCurrentState(), nullptr);
}

TEST(StateMachineTest, IntTransitionFiresOnlyOnTheGivenEdge)
{
    SchematicBuilder s;
    auto& transition = dynamic_cast<CInstIntTransition&>(s.Create(266));
    TestComponent& value = s.Add({}, {kKindInt});
    TestComponent& from = s.Add({}, {kKindInt});
    TestComponent& to = s.Add({}, {kKindInt});
    TestComponent& sink = s.Add({kKindTrigger}, {});
    s.Link(value, 0, transition, 0);
    s.Link(from, 0, transition, 1);
    s.Link(to, 0, transition, 2);
    s.Link(transition, 0, sink, 0);
    from.m_ints[0] = 1;
    to.m_ints[0] = 2;

    struct Push {
        int value;
        bool fires;
    };
    // The first push compares against -1; from 3 to 2 does not fire, nor 2 again.
    const Push pushes[] = {{1, false}, {2, true}, {2, false}, {3, false}, {2, false}, {1, false}, {2, true}};
    for (const Push& p : pushes) {
        const int before = sink.Count("L2R_TriggerId");
        value.m_ints[0] = p.value;
        transition.L2R_TriggerId(77, 0);
        EXPECT_EQ(sink.Count("L2R_TriggerId") - before, p.fires ? 1 : 0) << p.value;
    }
    EXPECT_EQ(sink.m_received.back().wave, 77);
    // Pushes at From and To do nothing.
    transition.L2R_TriggerId(78, 1);
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 2);

    // Initialise takes the previous value from input 0.
    from.m_ints[0] = 5;
    value.m_ints[0] = 5;
    transition.Initialise();
    value.m_ints[0] = 2;
    transition.L2R_TriggerId(79, 0);
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 3);
}
