/*
 * Passes timing into a schematic and reads the latency and plug-in details a schematic sets.
 * Timing Info keeps the last rate, tempo and play state; SetTiming compares new values with them
 * and triggers only the outputs that differ, and the engine's rate changes take the same path
 * through a listener. Delay Compensation pulls its input until a trigger has stored a value. VST
 * Plugin Info stores nothing and reads its inputs on each question.
 */
#include "components/host/HostInfo.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"

namespace korvane {

using datapins::FireNew;
using datapins::PullInt;
using datapins::PullString;

namespace {

const ComponentNames kTimingNames{"Timing Info",
                                  "Provides information relating to timing when your VST is used inside a host.\n"
                                  "The BPM input is provided so that you can test your schematic with a particular "
                                  "tempo value"};
const ComponentNames kDelayNames{"Delay Compensation",
                                 "Allows you to send delay compensation to a host in an exported plugin. In line "
                                 "with the VST SDK, the delay time is expressed as a number of samples.\nYou should "
                                 "only use this component once per plugin"};
const ComponentNames kInfoNames{"VST Plugin Info",
                                "Provides default VST plugin information for a module. This is optional but is "
                                "helpful if you want to use the same information every time you export a plugin. "
                                "Any data not provided will use the global setting"};

constexpr float kDefaultSampleRate = 44100.0f;

bool Linked(CInstCustom& component, int input)
{
    return component.m_inputs[input]->GetLinkCount() > 0;
}

} // namespace

// ---- Timing Info ----

CInstTimingInfo::CInstTimingInfo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kTimingNames),
      m_sampleRate(synth ? synth->GetSampleRate() : kDefaultSampleRate)
{
    if (synth)
        synth->AddSampleRateListener(this);
}

CInstTimingInfo::~CInstTimingInfo()
{
    // Called while the object is still a CInstTimingInfo: from a base destructor, a virtual call
    // would no longer reach the LeaveEngine below, and the engine would keep a listener that is
    // gone.
    LeaveEngineOnce();
}

void CInstTimingInfo::LeaveEngine()
{
    if (CSynth* synth = GetSynth())
        synth->RemoveSampleRateListener(this);
    CInstNamed::LeaveEngine();
}

// Each value is stored before its output fires, so that whoever reads the output back during the
// trigger gets the new one. At 44100 and stopped, SetTiming(48000, -1, 1) fires outputs 0 and 2. A
// further call with playing at 0.5 fires nothing, as any value above 0 counts as playing.
void CInstTimingInfo::SetTiming(float sampleRate, float tempo, float playing)
{
    if (sampleRate != -1.0f && sampleRate != m_sampleRate) {
        m_sampleRate = sampleRate;
        FireNew(*this, 0);
    }
    if (tempo != -1.0f && tempo != m_tempo) {
        m_tempo = tempo;
        FireNew(*this, 1);
    }
    if (playing != -1.0f && (playing > 0.0f) != m_playing) {
        m_playing = playing > 0.0f;
        FireNew(*this, 2);
    }
}

void CInstTimingInfo::OnSampleRateChanged()
{
    // The two values of -1 leave tempo and play state alone, so at most output 0 fires.
    if (CSynth* synth = GetSynth())
        SetTiming(synth->GetSampleRate(), -1.0f, -1.0f);
}

void CInstTimingInfo::L2R_TriggerId(int wave, int connector)
{
    // The BPM input replaces the stored tempo, and the next tempo given to SetTiming is compared
    // with this one.
    if (ConnectorIndex(connector) == 0)
        m_tempo = m_inputs[0]->R2L_GetFloat(wave);
}

// The play state can be read as a number too, 1 or 0; the boolean read below answers for output 2
// alone and gives false elsewhere.
float CInstTimingInfo::R2L_GetFloat(int, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_sampleRate;
    case 1:
        return m_tempo;
    case 2:
        return m_playing ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

bool CInstTimingInfo::R2L_GetBoolean(int, int connector)
{
    return ConnectorIndex(connector) == 2 && m_playing;
}

void CInstTimingInfo::DetachLinks()
{
    CInstNamed::DetachLinks();
    if (CSynth* synth = GetSynth())
        synth->RemoveSampleRateListener(this);
}

void CInstTimingInfo::AttachLinks()
{
    CInstNamed::AttachLinks();
    if (CSynth* synth = GetSynth()) {
        synth->AddSampleRateListener(this);
        // The rate may have changed while the listener was off, so it is taken again. The base has
        // restored its links by now, and output 0 fires only if the rate differs.
        OnSampleRateChanged();
    }
}

// ---- Delay Compensation ----

CInstDelayCompensation::CInstDelayCompensation(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                               int y)
    : CInstNamed(synth, parent, type, x, y, kDelayNames)
{
}

int CInstDelayCompensation::GetDelay()
{
    // Until the first trigger the input is pulled on every call, so the result follows it. Once a
    // trigger has brought 64, say, the answer stays 64 until the next trigger.
    if (!m_delaySet)
        m_delay = PullInt(*this, 0);
    return m_delay;
}

void CInstDelayCompensation::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    m_delay = m_inputs[0]->R2L_GetInt(wave);
    m_delaySet = true;
}

// ---- VST Plugin Info ----

CInstVstPluginInfo::CInstVstPluginInfo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kInfoNames)
{
}

// Tells whether a type was given at all, which IsEffect cannot show: it only compares the pulled
// number with 0.
bool CInstVstPluginInfo::HasType() { return Linked(*this, 0); }
bool CInstVstPluginInfo::IsEffect() { return PullInt(*this, 0) == 0; }
std::string CInstVstPluginInfo::GetPluginName() { return PullString(*this, 1); }
std::string CInstVstPluginInfo::GetVendor() { return PullString(*this, 2); }
std::string CInstVstPluginInfo::GetVersionText()
{
    // A linked 120 gives "120". The link is tested first so that an unlinked input is not reported
    // as a version number.
    return Linked(*this, 3) ? std::to_string(PullInt(*this, 3)) : std::string();
}
std::string CInstVstPluginInfo::GetFolder() { return PullString(*this, 4); }
std::string CInstVstPluginInfo::GetPluginId() { return PullString(*this, 5); }
// As with HasType, the link shows whether the setting was given; GetSse reads only its value.
bool CInstVstPluginInfo::HasSse() { return Linked(*this, 6); }
bool CInstVstPluginInfo::GetSse() { return m_inputs[6]->R2L_GetBoolean(NewUniqueId()); }

} // namespace korvane
