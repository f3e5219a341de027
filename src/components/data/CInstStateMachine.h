#pragma once
// The State Machine runs a finite state machine written as a map text ("s0; 1->2; 2->0; s2; 0->0;"): an integer
// pushed at Ctrl follows the first matching transition out of the current state, Init returns to the first state
// declared, and output 0 answers the current state's id.
#include "components/data/CInstNamed.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CStateTransition {
public:
    CStateTransition(int eventValue, int targetId) : m_eventValue(eventValue), m_targetId(targetId) {}

    int m_eventValue;
    int m_targetId;
};

class CStateMachineState {
public:
    explicit CStateMachineState(int id) : m_id(id) {}
    virtual ~CStateMachineState() = default;

    void AddTransition(int eventValue, int targetId) { m_transitions.emplace_back(eventValue, targetId); }

    int m_id;
    std::vector<CStateTransition> m_transitions;
};

class CInstStateMachine : public CInstNamed {
public:
    // Starts as state 0 (on 1 to 2) and state 2 (on 1 to 0), in state 0, without parsing.
    CInstStateMachine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void Initialise() override;
    // Connector 0 steps, 1 reads and parses the map, 2 resets.
    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;

    // Replaces the states by those the map declares (those before a syntax error stay), makes the first declared
    // state current and initial, and fires output 1. The current state id is kept.
    void ParseMap(const std::string& map);
    // The last state with the id becomes current; without one the current state stays.
    void SetCurrentState(int id);

    const std::vector<std::unique_ptr<CStateMachineState>>& GetStates() const { return m_states; }
    const CStateMachineState* GetCurrentState() const { return m_current; }
    int GetCurrentStateId() const { return m_currentId; }
    bool GetMapSyntax() const { return m_syntax; }

private:
    void Step(int wave);
    void Reset(int wave);

    std::vector<std::unique_ptr<CStateMachineState>> m_states;
    CStateMachineState* m_current = nullptr;
    CStateMachineState* m_initial = nullptr;
    int m_currentId = 0;
    bool m_syntax = false;
};

// Sends a trigger when the watched integer moves from the From value to the To value.
class CInstIntTransition : public CInstNamed {
public:
    CInstIntTransition(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void Initialise() override;
    void L2R_TriggerId(int wave, int connector) override;

private:
    int m_previous = -1;
};

} // namespace korvane
