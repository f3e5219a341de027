// The plug-in's real-time calls: audio blocks cut at the offsets of queued host MIDI, host events in and MIDI out,
// the host's time information, suspend and resume.
#include "components/host/HostInfo.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "vst/CPluginEffect.h"

#include <algorithm>

namespace korvane {

namespace {

// The statuses the engine takes from the host; the others (poly pressure, program change, system) are dropped.
bool IsPassedOn(int status)
{
    // The mask removes the channel: 0x93, a note-on for channel 3 counted from 0, is tested as
    // 0x90. Statuses 0xA0, 0xC0 and 0xF0 fall to the default.
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xB0:
    case 0xD0:
    case 0xE0:
        return true;
    default:
        return false;
    }
}

// Marks a host audio call for its lifetime, under the engine lock.
class AudioCall {
public:
    // The old value is kept so that the end of a nested call leaves the flag raised for the outer
    // one.
    explicit AudioCall(bool& flag) : m_flag(flag), m_outer(flag) { m_flag = true; }
    ~AudioCall() { m_flag = m_outer; }
    AudioCall(const AudioCall&) = delete;
    AudioCall& operator=(const AudioCall&) = delete;

private:
    // Must stay the first member. Members are built in order of declaration, so the lock is held
    // before m_outer reads the flag, and it is released only after the destructor has put the flag
    // back.
    CEngineLock m_lock;
    bool& m_flag;
    bool m_outer;
};

} // namespace

void CPluginEffect::process(float** inputs, float** outputs, int frames)
{
    ProcessBlock(inputs, outputs, frames, false);
}

void CPluginEffect::processReplacing(float** inputs, float** outputs, int frames)
{
    ProcessBlock(inputs, outputs, frames, true);
}

void CPluginEffect::ProcessBlock(float** inputs, float** outputs, int frames, bool replacing)
{
    const AudioCall call(m_inAudioCall);
    // Runs before the split, so that a changed sample rate, position or play state holds for the
    // whole block, including its first piece.
    UpdateTimeInfo();
    m_pending.SplitBlock(
        frames, [&](int count, int start) { RunPiece(inputs, outputs, count, start, replacing); },
        [&](const PendingMidiEvent& event) {
            // The status is divided into message and channel, so 0x93 becomes 0x90 and 3, and the
            // data bytes are cut to MIDI's seven bits.
            if (IsPassedOn(event.status))
                m_pSynth->SendMidiToInputs(event.status & 0xF0, event.status & 0x0F, event.data1 & 0x7F,
                                           event.data2 & 0x7F);
        });
}

void CPluginEffect::RunPiece(float** inputs, float** outputs, int count, int start, bool replacing)
{
    // The VST inputs hold one buffer's worth of host samples per piece.
    do {
        // For example, with a limit of 256, a piece of 600 samples would run as 256, 256 and 88,
        // with start moving on by each part.
        const int part = std::min(count, CSynth::kMaxHostInputPiece);
        m_pSynth->ProcessBlock(inputs, outputs, part, start, m_playing, replacing);
        start += part;
        count -= part;
    } while (count > 0);
}

int CPluginEffect::processEvents(vst::VstEvents* events)
{
    const AudioCall call(m_inAudioCall);
    UpdateTimeInfo();
    for (int i = 0; events && i < events->numEvents; ++i) {
        const vst::VstEvent* event = events->events[i];
        // The type must be tested before the cast below: only a MIDI event has the layout that is
        // read there.
        if (!event || event->type != vst::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        m_pending.Push({midi->deltaFrames, static_cast<std::uint8_t>(midi->midiData[0]),
                        static_cast<std::uint8_t>(midi->midiData[1]), static_cast<std::uint8_t>(midi->midiData[2])});
    }
    // MIDI that SendMidiToHost had to hold back leaves here. The queue is emptied before the host
    // is called, so an event queued during that call is kept for the next processEvents.
    if (!m_outgoing.empty()) {
        m_eventBlock.Assign(m_outgoing);
        m_outgoing.clear();
        sendVstEventsToHost(m_eventBlock.Get());
    }
    return 1;
}

void CPluginEffect::SendMidiToHost(int status, int channel, int data1, int data2)
{
    // The same lock covers the audio calls, so another thread waits here until a running one ends
    // and cannot see its m_inAudioCall. The engine may also come here from inside an audio call,
    // so the thread holding the lock must be able to take it again.
    const CEngineLock lock;
    const vst::VstMidiEvent event = vst::MakeMidiEvent(status + channel, data1, data2);
    // A negative answer drops the event. An answer of 1 lets it go out at once during an audio
    // call, and in all remaining cases it is queued.
    if (m_hostMidiAnswer < 0)
        return;
    // Only inside the host's audio call may the event go straight to the host; elsewhere it waits for the next
    // processEvents.
    if (m_hostMidiAnswer == 1 && m_inAudioCall) {
        vst::VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<vst::VstEvent*>(const_cast<vst::VstMidiEvent*>(&event));
        sendVstEventsToHost(&list);
        return;
    }
    m_outgoing.push_back(event);
}

void CPluginEffect::UpdateTimeInfo()
{
    const vst::VstTimeInfo* info = getTimeInfo(kTimeInfoFilter);
    // A host without time information leaves position, tempo, rate and play state as they were.
    if (!info)
        return;
    const bool changed = (info->flags & vst::kVstTransportChanged) != 0;
    if (changed) {
        if (info->flags & vst::kVstTransportPlaying) {
            m_playing = true;
        } else if (m_playing) {
            // Notes are released only on the step from playing to stopped; a repeated stop report
            // finds m_playing already false.
            m_pSynth->AllNotesOffInputs();
            m_playing = false;
        }
    }
    if (changed || m_playing) {
        m_pSynth->m_sampleCounter = static_cast<std::int32_t>(info->samplePos);
        // The position went backwards, as when the host loops from sample 96000 to 48000. The
        // note-offs for held notes may lie in the part that was left, so the notes are released
        // here.
        if (info->samplePos < m_previousSamplePosition)
            m_pSynth->AllNotesOffInputs();
        m_previousSamplePosition = info->samplePos;
    }
    const auto rate = static_cast<float>(info->sampleRate);
    // Without the valid flag the tempo field means nothing, so the last known tempo stays in use.
    const float tempo = (info->flags & vst::kVstTempoValid) ? static_cast<float>(info->tempo) : m_lastTempo;
    if (rate != m_lastSampleRate) {
        m_pSynth->SetSampleRate(static_cast<int>(rate));
        m_lastSampleRate = rate;
    }
    SetTimingInfo(rate, tempo, m_playing);
}

void CPluginEffect::SetTimingInfo(float rate, float tempo, bool playing)
{
    const std::int16_t state = playing ? 1 : 0;
    if (rate == m_lastSampleRate && tempo == m_lastTempo && state == m_lastPlaying)
        return;
    for (CInstCustom* listener : m_timingListeners) {
        if (auto* timing = dynamic_cast<CInstTimingInfo*>(listener))
            timing->SetTiming(rate, tempo, playing ? 1.0f : 0.0f);
    }
    m_lastSampleRate = rate;
    m_lastTempo = tempo;
    m_lastPlaying = state;
}

void CPluginEffect::suspend()
{
    // This flag is what lets the next resume() do its work, and setProgram passes its inverse to
    // the module.
    m_suspended = true;
}

void CPluginEffect::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    if (m_header.synth)
        wantEvents(1);
    // Storing the rate here keeps the next UpdateTimeInfo from setting it again when the host
    // reports the same one.
    if (m_pSynth && getSampleRate() != m_lastSampleRate) {
        m_pSynth->SetSampleRate(static_cast<int>(getSampleRate()));
        m_lastSampleRate = getSampleRate();
    }
}

} // namespace korvane
