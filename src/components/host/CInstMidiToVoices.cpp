/*
 * Assigns incoming notes to a limited pool of voices and sends the resulting voice events from
 * output 0. NoteOn re-attacks, adds or steals a voice; NoteOff gives it to a waiting note or
 * releases it; ReleaseVoice removes it once the engine is done with it. The order of m_voices
 * decides which voice is stolen next, and m_stolen works as a stack of waiting notes. Both lists
 * are changed under the engine lock.
 */
#include "components/host/CInstMidiToVoices.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace korvane {

namespace {

const ComponentNames kNames{"MidiToVoices", "Converts Midi note events to Voice events"};

constexpr int kNoteOn = 144;
constexpr int kNoteOff = 128;
enum Input { kMax = 1, kHold = 2, kRetriggerNew = 3, kRetriggerOld = 4 };

// Voice ids of every MidiToVoices in the process; 0 means no voice.
std::atomic<int> g_nextVoiceId = 1;

bool IsNote(int note)
{
    return note >= 0 && note < 128;
}

} // namespace

CInstMidiToVoices::CInstMidiToVoices(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
    if (synth)
        synth->AddMidiToVoices(this);
}

CInstMidiToVoices::~CInstMidiToVoices()
{
    // Done here because a virtual call made from a base destructor would no longer reach this
    // class's overrides.
    LeaveEngineOnce();
}

void CInstMidiToVoices::LeaveEngine()
{
    LeaveProcesses();
    if (CSynth* synth = GetSynth())
        synth->RemoveMidiToVoices(this);
    CInstNamed::LeaveEngine();
}

// Clears the listener pointer only where it names this component, so other components'
// registrations stay. Without this a live process would keep a pointer to a component that has
// left.
void CInstMidiToVoices::LeaveProcesses()
{
    CSynth* synth = GetSynth();
    if (!synth)
        return;
    CEngineLock lock;
    for (CSoundProcess* process : synth->GetLiveProcesses()) {
        if (process->m_pVoiceReleaseListener == this)
            process->m_pVoiceReleaseListener = nullptr;
    }
}

void CInstMidiToVoices::DetachLinks()
{
    CInstNamed::DetachLinks();
    Reset();
    LeaveProcesses();
    if (CSynth* synth = GetSynth())
        synth->RemoveMidiToVoices(this);
}

void CInstMidiToVoices::AttachLinks()
{
    CInstNamed::AttachLinks();
    if (CSynth* synth = GetSynth())
        synth->AddMidiToVoices(this);
}

void CInstMidiToVoices::Reset()
{
    CEngineLock lock;
    m_voices.clear();
    m_stolen.clear();
    m_held.fill(false);
}

bool CInstMidiToVoices::ReadFlag(int input)
{
    return m_inputs[input]->R2L_GetBoolean(NewUniqueId());
}

std::vector<CInstMidiToVoices::Voice>::iterator CInstMidiToVoices::FindVoice(int note)
{
    return std::find_if(m_voices.begin(), m_voices.end(), [note](const Voice& v) { return v.note == note; });
}

// A note-on with velocity 0 counts as a note-off: status 144, note 60, velocity 0 ends note 60.
// Notes outside 0 to 127 are dropped first, which keeps the m_held index and the narrowing to
// uint8_t in range.
void CInstMidiToVoices::L2R_MidiEvent(int, int status, int, int data1, int data2, int)
{
    if (!IsNote(data1))
        return;
    if (status == kNoteOn && data2 != 0)
        NoteOn(data1, static_cast<float>(data2));
    else if (status == kNoteOff || status == kNoteOn)
        NoteOff(data1, static_cast<float>(data2));
}

void CInstMidiToVoices::NoteOn(int note, float velocity)
{
    m_held[static_cast<std::size_t>(note)] = true;
    CEngineLock lock;
    OutputConnector& out = *m_outputs[0];
    // A note that still has a voice, even one already releasing, is attacked again on the same id
    // and keeps its place in the list.
    if (auto voice = FindVoice(note); voice != m_voices.end()) {
        out.L2R_VoiceAttack(NewUniqueId(), voice->id, note, velocity);
        return;
    }
    // Max is read at each new note, so a lowered value cuts no sounding voice; it only makes later
    // notes steal.
    const auto max = static_cast<std::uint32_t>(datapins::PullInt(*this, kMax));
    if (m_voices.size() < max) {
        const Voice voice{g_nextVoiceId++, static_cast<std::uint8_t>(note), velocity};
        m_voices.push_back(voice);
        out.L2R_VoiceNew(NewUniqueId(), voice.id, note, velocity, this);
        UpdateDebugText();
        return;
    }
    // Reached with an empty list when Max is 0: there is nothing to steal and the note is ignored.
    if (m_voices.empty())
        return;
    // The oldest voice keeps its id, takes the new note and moves to the back as the newest. With
    // Max 2 and voices 1=60, 2=64, note 67 leaves 2=64, 1=67.
    Voice voice = m_voices.front();
    m_voices.erase(m_voices.begin());
    const int old = voice.note;
    voice.note = static_cast<std::uint8_t>(note);
    voice.velocity = velocity;
    m_voices.push_back(voice);
    // Only a note whose key is still down can wait for its voice; one that was merely fading out
    // is forgotten.
    if (m_held[static_cast<std::size_t>(old)] && ReadFlag(kHold))
        m_stolen.push_back(old);
    if (ReadFlag(kRetriggerNew))
        out.L2R_VoiceAttack(NewUniqueId(), voice.id, note, velocity);
    else
        out.L2R_VoiceUpdate(NewUniqueId(), voice.id, note, velocity);
    UpdateDebugText();
}

void CInstMidiToVoices::NoteOff(int note, float velocity)
{
    m_held[static_cast<std::size_t>(note)] = false;
    CEngineLock lock;
    // A note that ends while waiting must not get a voice back later.
    if (auto stolen = std::find(m_stolen.begin(), m_stolen.end(), note); stolen != m_stolen.end())
        m_stolen.erase(stolen);
    auto found = FindVoice(note);
    if (found != m_voices.end()) {
        OutputConnector& out = *m_outputs[0];
        // The most recently stolen note returns first. Its voice goes to the front, so it is the
        // next to be stolen: when 67 ends in the example above, the list is 1=60, 2=64 again.
        if (!m_stolen.empty()) {
            const int back = m_stolen.back();
            m_stolen.pop_back();
            Voice voice = *found;
            m_voices.erase(found);
            voice.note = static_cast<std::uint8_t>(back);
            m_voices.insert(m_voices.begin(), voice);
            if (ReadFlag(kRetriggerOld))
                out.L2R_VoiceAttack(NewUniqueId(), voice.id, back, velocity);
            else
                out.L2R_VoiceUpdate(NewUniqueId(), voice.id, back, velocity);
        } else {
            out.L2R_VoiceRelease(NewUniqueId(), found->id, note, velocity);
        }
    }
    UpdateDebugText();
}

void CInstMidiToVoices::ReleaseVoice(int voiceId)
{
    CEngineLock lock;
    std::erase_if(m_voices, [voiceId](const Voice& v) { return v.id == voiceId; });
    UpdateDebugText();
}

void CInstMidiToVoices::ReleaseVoice(std::uint32_t voiceId, int)
{
    ReleaseVoice(static_cast<int>(voiceId));
}

void CInstMidiToVoices::L2R_MidiAllNotesOff(int, int)
{
    CEngineLock lock;
    // Iterates over a copy, since a release sent from here may lead back to ReleaseVoice, which
    // erases from m_voices.
    for (const Voice& voice : std::vector<Voice>(m_voices))
        m_outputs[0]->L2R_VoiceRelease(NewUniqueId(), voice.id, voice.note, 0.0f);
    m_stolen.clear();
    m_held.fill(false);
    UpdateDebugText();
}

void CInstMidiToVoices::UpdateDebugText()
{
    std::string text;
    char line[64];
    if (!m_stolen.empty()) {
        text += "***** Stolen ***** \r\n";
        for (int note : m_stolen) {
            std::snprintf(line, sizeof line, "note=%d\r\n", note);
            text += line;
        }
    }
    text += "***** Voices ***** \r\n";
    for (const Voice& voice : m_voices) {
        std::snprintf(line, sizeof line, "id=%d note=%d\r\n", voice.id, voice.note);
        text += line;
    }
    // The output is triggered only when the text differs from the last one.
    if (text == m_debugText)
        return;
    m_debugText = std::move(text);
    datapins::FireNew(*this, 0);
}

std::string CInstMidiToVoices::R2L_GetString(int, int, void*)
{
    return m_debugText;
}

} // namespace korvane
