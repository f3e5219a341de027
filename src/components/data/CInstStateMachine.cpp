/*
 * Turns a map text into states and transitions and walks them on integer pushes; a second
 * component watches one integer for a given move. A push at connector 1 goes through ParseMap,
 * which runs a MapParse and takes over its states, and a push at connector 0 goes through Step.
 * m_current and m_initial point into m_states, so they must be replaced whenever that vector is.
 * m_currentId is kept apart from them and can hold an id that no state has.
 */
#include "components/data/CInstStateMachine.h"

#include "components/data/DataPins.h"
#include "components/data/SpiritParsers.h"
#include "platform/CLocaleText.h"

namespace korvane {

namespace {

namespace sp = boost::spirit::classic;

const ComponentNames kStateMachineNames{"State Machine", "Behaves as a state machine defined by a string"};
const ComponentNames kIntTransitionNames{"Int Transition", "Sends a trigger for a specified transition."};

int MatchedInt(const char* first, const char* last)
{
    spirit::Trim(first, last);
    return AtoiC(std::string(first, last));
}

// The working storage of one map parse; each parse has its own, so parses on different threads never mix.
struct MapParse {
    // Held by pointer, so declaring and first stay valid while the vector grows.
    std::vector<std::unique_ptr<CStateMachineState>> created;
    CStateMachineState* declaring = nullptr;
    CStateMachineState* first = nullptr;
    int stateId = 0;
    int eventValue = 0;
    int targetId = 0;

    // The number actions run as soon as their integer matches, before the closing semicolon, so
    // they only store it. The action on the whole statement does the rest: "s5" without its ";"
    // sets stateId but adds no state.
    void OnStateIdParsed(const char* f, const char* l) { stateId = MatchedInt(f, l); }
    void OnEventParsed(const char* f, const char* l) { eventValue = MatchedInt(f, l); }
    void OnTargetParsed(const char* f, const char* l) { targetId = MatchedInt(f, l); }
    void OnStateParsed(const char*, const char*)
    {
        created.push_back(std::make_unique<CStateMachineState>(stateId));
        declaring = created.back().get();
        if (!first)
            first = declaring;
    }
    void OnTransitionParsed(const char*, const char*)
    {
        // Transitions written before the first state have no owner and are dropped.
        if (declaring)
            declaring->AddTransition(eventValue, targetId);
    }

    // map := statement*; statement := "s" int ";" | int "->" int ";". True when the whole text matched.
    bool Parse(const std::string& text)
    {
        auto action = [this](void (MapParse::*handler)(const char*, const char*)) {
            // The handler is captured by value, because action has returned long before the parser
            // calls it.
            return [this, handler](const char* f, const char* l) { (this->*handler)(f, l); };
        };
        const auto integer = spirit::MatchedText(sp::int_p);
        const auto state = (sp::ch_p('s') >> integer[action(&MapParse::OnStateIdParsed)] >>
                            sp::ch_p(';'))[action(&MapParse::OnStateParsed)];
        const auto transition = (integer[action(&MapParse::OnEventParsed)] >> sp::str_p("->") >>
                                 integer[action(&MapParse::OnTargetParsed)] >>
                                 sp::ch_p(';'))[action(&MapParse::OnTransitionParsed)];
        const char* begin = text.data();
        return spirit::ParseWhole(begin, begin + text.size(), *(state | transition));
    }
};

} // namespace

// ---- State Machine ----

CInstStateMachine::CInstStateMachine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kStateMachineNames)
{
    m_states.push_back(std::make_unique<CStateMachineState>(0));
    m_states.back()->AddTransition(1, 2);
    m_states.push_back(std::make_unique<CStateMachineState>(2));
    m_states.back()->AddTransition(1, 0);
    m_current = m_initial = m_states.front().get();
}

void CInstStateMachine::Initialise()
{
    ParseMap(datapins::PullString(*this, 1));
}

void CInstStateMachine::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        Step(wave);
        break;
    case 1:
        ParseMap(m_inputs[1]->R2L_GetString(wave));
        break;
    case 2:
        Reset(wave);
        break;
    default:
        break;
    }
}

int CInstStateMachine::R2L_GetInt(int, int)
{
    return m_currentId;
}

bool CInstStateMachine::R2L_GetBoolean(int, int)
{
    return m_syntax;
}

// m_currentId is left alone: with id 2 current, parsing "s5;" makes state 5 current, yet
// R2L_GetInt goes on answering 2 until a reset or a matching step sets the id.
void CInstStateMachine::ParseMap(const std::string& map)
{
    m_states.clear();
    m_current = m_initial = nullptr;
    MapParse parse;
    m_syntax = parse.Parse(map);
    // Points at the state object itself, which stays in place when the vector owning it is moved
    // below.
    m_current = m_initial = parse.first;
    // The states are in place before the push, so a map pushed again from downstream replaces them cleanly.
    m_states = std::move(parse.created);
    datapins::FireNew(*this, 1);
}

void CInstStateMachine::SetCurrentState(int id)
{
    for (const auto& state : m_states) {
        if (state->m_id == id)
            m_current = state.get();
    }
}

// With the map "s0; 1->2; s2; 0->0;" and state 0 current, the value 1 gives id 2 and fires; a
// second 1 matches nothing in state 2, so nothing changes or fires.
void CInstStateMachine::Step(int wave)
{
    const int value = m_inputs[0]->R2L_GetInt(wave);
    if (!m_current)
        return;
    for (const CStateTransition& transition : m_current->m_transitions) {
        if (transition.m_eventValue == value) {
            // The id is taken even when no state has it; the old state then stays current and its
            // transitions still apply.
            m_currentId = transition.m_targetId;
            SetCurrentState(transition.m_targetId);
            // The push may bring a new map and free the list being walked, so nothing is read from
            // it afterwards.
            datapins::Fire(*this, 0, wave);
            return;
        }
    }
}

void CInstStateMachine::Reset(int wave)
{
    // After a map without states both pointers are null: the id keeps its value and output 0 still
    // fires.
    m_current = m_initial;
    if (m_initial)
        m_currentId = m_initial->m_id;
    datapins::Fire(*this, 0, wave);
}

// ---- Int Transition ----

CInstIntTransition::CInstIntTransition(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kIntTransitionNames)
{
}

void CInstIntTransition::Initialise()
{
    m_previous = datapins::PullInt(*this, 0);
}

// From and To are pulled afresh at each push of input 0. With From 1 and To 3 the pushes 1, 3
// fire, while 1, 2, 3 do not, because m_previous is then 2.
void CInstIntTransition::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    const int from = datapins::PullInt(*this, 1);
    const int to = datapins::PullInt(*this, 2);
    const int value = datapins::PullInt(*this, 0);
    if (m_previous == from && value == to)
        datapins::Fire(*this, 0, wave);
    m_previous = value;
}

} // namespace korvane
