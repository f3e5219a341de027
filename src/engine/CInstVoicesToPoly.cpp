/*
 * Ties voice ids to sound process channels. A new voice goes to StartVoice with its id as the tag;
 * later attack, update and release events find the channel again by searching the tags through
 * ForVoice, and do nothing when no process carries the id. Voice 0 is ignored throughout.
 */
#include "engine/CInstVoicesToPoly.h"

#include "engine/CInstPolyToMono.h"
#include "engine/CSoundProcess.h"
#include "runtime/EngineLock.h"

#include <optional>

namespace korvane {

std::string CInstVoicesToPoly::GetDisplayName()
{
    return "Voices to Poly";
}

std::string CInstVoicesToPoly::GetDescription()
{
    return "Converts Voice events to poly data";
}

void CInstVoicesToPoly::L2R_MidiEvent(int, int, int, int, int, int) {}

void CInstVoicesToPoly::L2R_MidiAllNotesOff(int, int) {}

void CInstVoicesToPoly::L2R_VoiceNew(int, int voice, int note, float velocity, CInstCustom* source, int)
{
    if (voice == 0)
        return;
    std::optional<CEngineLock> lock;
    if (m_pSynth)
        lock.emplace();
    if (m_consumers.empty())
        return;
    // The velocity loses its fraction, 99.7 becoming 99. A source that is no CVoiceReleaseListener
    // yields null here.
    StartVoice(note, static_cast<int>(velocity), static_cast<std::uint32_t>(voice),
               dynamic_cast<CVoiceReleaseListener*>(source));
}

template <typename Action>
void CInstVoicesToPoly::ForVoice(int voice, Action action)
{
    if (voice == 0)
        return;
    std::optional<CEngineLock> lock;
    if (m_pSynth)
        lock.emplace();
    // Walks a copy, so an action may change m_processes, but it must not delete a process still to
    // come.
    for (CSoundProcess* process : std::vector<CSoundProcess*>(m_processes)) {
        const int channel = process->FindVoiceTag(static_cast<std::uint32_t>(voice));
        if (channel >= 0)
            action(*process, channel);
    }
}

// With restart set, the release records are reset only on a channel that was releasing; otherwise
// they are reset every time.
void CInstVoicesToPoly::Retrigger(int voice, int note, float velocity, bool restart)
{
    ForVoice(voice, [&](CSoundProcess& process, int channel) {
        if (restart)
            process.RestartChannel(channel, note, static_cast<int>(velocity));
        else
            process.StartChannel(channel, note, static_cast<int>(velocity));
        for (CInstCustom* consumer : m_consumers)
            consumer->SetVoiceValue(NewUniqueId(), &process, channel);
    });
}

void CInstVoicesToPoly::L2R_VoiceAttack(int, int voice, int note, float velocity, int)
{
    Retrigger(voice, note, velocity, false);
}

void CInstVoicesToPoly::L2R_VoiceUpdate(int, int voice, int note, float velocity, int)
{
    Retrigger(voice, note, velocity, true);
}

void CInstVoicesToPoly::L2R_VoiceRelease(int, int voice, int note, float, int)
{
    ForVoice(voice, [&](CSoundProcess& process, int channel) {
        // Slopes are set before ReleaseChannel overwrites the release values.
        for (CInstCustom* consumer : m_consumers) {
            if (auto* section = dynamic_cast<CInstPolyToMono*>(consumer))
                section->ResetReleaseSlopes(&process, channel);
        }
        // ReleaseChannel saves m_note as the releasing note, so the new note must be stored first;
        // only the low byte is kept, 300 becoming 44.
        process.m_note[static_cast<std::size_t>(channel)] = static_cast<std::uint16_t>(note & 0xFF);
        process.ReleaseChannel(channel);
    });
}

} // namespace korvane
