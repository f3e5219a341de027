#pragma once
// What a polyphonic section needs initialised per voice lane when a voice starts: the voice source's cell offsets,
// the variables of the section's stream components, the data outputs that feed the section and its envelopes. A
// walk of R2L_InitData through the section fills it.
#include <vector>

namespace korvane {

class CInstCustom;
class CVar;
class OutputConnector;

class BindingContext {
public:
    BindingContext() { Clear(); }

    // Empties every list, sets the frequency, pitch and velocity offsets to none (-1) and sets the collect and
    // watch flags.
    void Clear();
    // True when the component was not among the envelopes yet (it is then appended). While the watch flag is set
    // the component is also appended to the watched envelopes unless it is there already.
    bool RegisterEnvelope(CInstCustom* component);

    // Cell offsets written by the voice source: frequency, pitch, velocity and gate; -1 means none.
    int m_frequencyOffset = -1;
    int m_pitchOffset = -1;
    int m_velocityOffset = -1;
    int m_gateOffset = -1;
    // Variables whose initial values are written per lane.
    std::vector<CVar*> m_variables;
    // Float, Int and Boolean outputs that feed the section.
    std::vector<OutputConnector*> m_dataOutputs;
    // Set on the first walk after the context was cleared, clear on the second.
    bool m_collect = true;
    // Pass id of the clearing walk.
    int m_clearId = -1;
    std::vector<CInstCustom*> m_envelopes;
    std::vector<CInstCustom*> m_watchedEnvelopes;
    // Cleared by the components that route streams while the walk visits a branch they do not select.
    bool m_watch = true;
};

} // namespace korvane
