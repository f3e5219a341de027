/*
 * Turns MIDI notes into voices, each one a channel of a CSoundProcess, and provides the cells from
 * which the voices read frequency, pitch, velocity and gate. A note-on runs through AllocateVoice
 * to StartVoice, which uses a free channel or adds a process; a note-off goes to ReleaseNote,
 * which puts it aside while the pedal is down. vCompile has to fill m_consumers first, as no note
 * starts a voice without them. The first three cells are written per lane by R2L_InitDataAt, while
 * generated code keeps the gate cell up to date.
 */
#include "engine/CInstMidiToPoly.h"

#include "engine/BindingContext.h"
#include "engine/CCompileTarget.h"
#include "engine/CInstPolyToMono.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "engine/VoiceSource.h"
#include "runtime/EngineLock.h"
#include "runtime/SharedTables.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace korvane {

namespace {
constexpr int kNoteOff = 128;
constexpr int kNoteOn = 144;
constexpr int kController = 176;
constexpr int kSustainController = 64;
constexpr int kPedalDown = 127;
constexpr int kOutputCount = 4;
constexpr int kGateOutput = 3;
constexpr float kVelocityScale = 0.007874016f;

int StoredNote(int note)
{
    // Keeps the low byte, so 60 stays 60 and 316 also becomes 60. Starting and searching both use
    // this form, so they agree.
    return note & 0xFF;
}
} // namespace

float VoiceFrequency(CSynth* synth, int note)
{
    // The result is a fraction of half the sample rate: 440 Hz at 44100 gives 440 / 22050, about
    // 0.02. Without a synth, 44100 is assumed.
    const float halfRate = synth ? synth->GetSampleRate() * 0.5f : 22050.0f;
    // The clamp keeps the index inside the table, since a stored note can be as high as 255.
    const double hz = NoteFrequencies[std::clamp(note, 0, kNoteCount - 1)];
    return static_cast<float>(hz) / halfRate;
}

float VoicePitch(int note)
{
    return static_cast<float>(note);
}

float VoiceVelocity(int velocity)
{
    // Velocity 127 gives about 1.0 and 64 about 0.504.
    return static_cast<float>(velocity) * kVelocityScale;
}

CInstMidiToPoly::CInstMidiToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y), m_pSynth(GetSynth())
{
    if (m_pSynth) {
        // Two separate registrations, which LeaveEngine and OnRemove both have to undo.
        m_pSynth->AddPolySource(this);
        m_pSynth->AddWirelessSource(this);
    }
}

CInstMidiToPoly::~CInstMidiToPoly()
{
    LeaveEngineOnce();
}

void CInstMidiToPoly::LeaveEngine()
{
    // Voices are detached while the component is still registered, before the base class leaves
    // the engine.
    ResetVoices();
    if (m_pSynth) {
        m_pSynth->RemovePolySource(this);
        m_pSynth->RemoveWirelessSource(this);
    }
    CInstCustom::LeaveEngine();
}

std::string CInstMidiToPoly::GetDisplayName()
{
    return "MIDI to Poly";
}

std::string CInstMidiToPoly::GetDescription()
{
    return "Converts MIDI notes to multi-channel frequency and pitch data";
}

// ---- MIDI ----

void CInstMidiToPoly::L2R_MidiEvent(int /*wave*/, int status, int channel, int data1, int data2, int /*connector*/)
{
    // Stays empty without a synth; once taken, the lock is held until the function returns.
    std::optional<CEngineLock> lock;
    if (m_pSynth)
        lock.emplace();
    // The status has to arrive without channel bits: 145 would match no case. The channel is a
    // parameter of its own.
    switch (status) {
    case kNoteOff:
        ReleaseNote(channel, data1, data2);
        break;
    case kNoteOn:
        // By MIDI convention, a note-on with velocity 0 is a note-off.
        if (data2 == 0) {
            ReleaseNote(channel, data1, 0);
            break;
        }
        // A note struck again under the pedal first gets its waiting note-off; otherwise
        // AllocateVoice could find the old voice and ignore the new note.
        if (m_sustain)
            CarryOutDeferred(StoredNote(data1));
        AllocateVoice(channel, data1, data2);
        break;
    case kController:
        if (data1 != kSustainController)
            break;
        if (data2 == kPedalDown && !m_sustain)
            m_sustain = true;
        else if (m_sustain)
            CarryOutDeferred(-1);
        break;
    default:
        break;
    }
}

void CInstMidiToPoly::CarryOutDeferred(int note)
{
    // A negative note selects every record. With 60, 64 and 60 waiting, note 60 takes two of them
    // and leaves 64; the order is kept in both lists.
    std::vector<MidiEventRecord> matching;
    std::vector<MidiEventRecord> kept;
    for (const MidiEventRecord& record : m_deferred)
        (note < 0 || StoredNote(record.note) == note ? matching : kept).push_back(record);
    m_deferred = std::move(kept);
    const bool sustain = m_sustain;
    // Lowered for the loop, because ReleaseNote would otherwise put the same note-offs back into
    // m_deferred.
    m_sustain = false;
    for (const MidiEventRecord& record : matching)
        ReleaseNote(record.channel, record.note, record.velocity);
    // Only the pedal's own release lifts it; a note-on's carried-out note-offs leave it down.
    m_sustain = note < 0 ? false : sustain;
}

void CInstMidiToPoly::ReleaseNote(int channel, int note, int velocity)
{
    if (m_sustain) {
        m_deferred.push_back({static_cast<std::int16_t>(kNoteOff), static_cast<std::int16_t>(channel),
                              static_cast<std::int16_t>(note), static_cast<std::int16_t>(velocity)});
        return;
    }
    // Voices are found by note alone, so the MIDI channel plays no part. A process without the
    // note returns a negative index and is passed over.
    for (CSoundProcess* process : m_processes) {
        const int held = process->FindNote(StoredNote(note));
        if (held >= 0)
            process->ReleaseChannel(held);
    }
}

void CInstMidiToPoly::AllocateVoice(int /*channel*/, int note, int velocity)
{
    if (m_consumers.empty())
        return;
    const int stored = StoredNote(note);
    // A note sounds at most once: if some process already holds it, the new note-on is ignored.
    for (CSoundProcess* process : m_processes) {
        if (process->FindNote(stored) >= 0)
            return;
    }
    StartVoice(stored, velocity, 0, nullptr);
}

void CInstMidiToPoly::StartVoice(int note, int velocity, std::uint32_t tag, CVoiceReleaseListener* listener)
{
    for (CSoundProcess* process : m_processes) {
        const int free = process->FindFreeChannel();
        if (free < 0)
            continue;
        // Note and velocity must be in place before the consumers set up the lane, because
        // LaneValue reads them from the process.
        process->m_note.at(static_cast<std::size_t>(free)) = static_cast<std::uint16_t>(note);
        process->m_velocity.at(static_cast<std::size_t>(free)) = static_cast<std::uint16_t>(velocity & 0xFF);
        process->m_voiceTag.at(static_cast<std::size_t>(free)) = tag;
        process->ActivateChannel(free, true);
        if (m_pSynth) {
            // All consumers set up the lane before the first one runs its code. Each call takes a
            // new id, so guards left by an earlier call do not skip it.
            for (CInstCustom* consumer : m_consumers)
                consumer->InitVoiceLane(NewUniqueId(), process, free);
            for (CInstCustom* consumer : m_consumers)
                consumer->RunVoiceCodeOnCopy(NewUniqueId(), process, free);
        }
        return;
    }
    // AddProcess may add nothing, in which case the note is dropped. The size check keeps the
    // lines below from changing an older process.
    const std::size_t before = m_processes.size();
    AddProcess(note, velocity);
    if (m_processes.size() > before) {
        m_processes.back()->m_voiceTag[0] = tag;
        m_processes.back()->m_pVoiceReleaseListener = listener;
    }
}

void CInstMidiToPoly::AddProcess(int note, int velocity)
{
    StartVoiceProcess(*this, m_pSynth, m_consumers, m_processes, [&](CSoundProcess& process) {
        // The first note of a new process takes channel 0, which is why StartVoice writes its tag
        // to m_voiceTag[0].
        process.m_note[0] = static_cast<std::uint16_t>(note);
        process.m_velocity[0] = static_cast<std::uint16_t>(velocity & 0xFF);
        process.ActivateChannel(0, true);
    });
}

void CInstMidiToPoly::L2R_MidiAllNotesOff(int /*wave*/, int /*connector*/)
{
    std::optional<CEngineLock> lock;
    if (m_pSynth)
        lock.emplace();
    for (CSoundProcess* process : m_processes)
        process->ReleaseAll();
}

// ---- Compile ----

void CInstMidiToPoly::vCompile(int wave, std::uint8_t* /*dataBlock*/)
{
    if (wave == m_collectId)
        return;
    m_collectId = wave;
    // Replaces the earlier list, so components that are no longer reached drop out.
    m_consumers = CollectVoiceConsumers(*this, m_pSynth, wave);
}

void CInstMidiToPoly::ReBindSection(int wave, std::uint8_t* dataBlock)
{
    for (CInstCustom* consumer : m_consumers) {
        // Consumers of other classes are left alone. A section is compiled under the caller's wave
        // before its lanes are watched again under a new id.
        if (auto* section = dynamic_cast<CInstPolyToMono*>(consumer)) {
            section->vCompile(wave, dataBlock);
            section->RewatchLanes(NewUniqueId());
        }
    }
}

void CInstMidiToPoly::R2L_AllocateOffsets(int wave, int* offset, int /*connector*/)
{
    if (wave == m_allocId)
        return;
    m_allocId = wave;
    // Four cells of 16 bytes, each with four lanes: starting at 16 they lie at 16, 32, 48 and 64,
    // and the offset ends at 80.
    m_outOffsets.clear();
    for (int i = 0; i < kOutputCount; ++i) {
        m_outOffsets.push_back(*offset);
        *offset += 16;
    }
}

void CInstMidiToPoly::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                  int connector)
{
    // Only the gate needs code, and only in stage 1. The id is stored after this test, so arriving
    // through another output does not use up the wave.
    if (ConnectorIndex(connector) != kGateOutput || stage != 1 || wave == m_compileId)
        return;
    m_compileId = wave;
    const int gate = R2L_GetOffset(kGateOutput);
    // The store is appended only if the load was, since alone it would write whatever the register
    // held.
    if (target->AppendCellInstruction(buffer, position, CCompileTarget::kLoadCell, CSoundProcess::kGateMaskOffset))
        target->AppendCellInstruction(buffer, position, CCompileTarget::kStoreCell, gate);
}

void CInstMidiToPoly::R2L_InitData(int /*wave*/, BindingContext* context, int /*connector*/)
{
    // Before the offset walk there are no cells to report, and the context is left as it was.
    if (m_outOffsets.size() < kOutputCount)
        return;
    context->m_frequencyOffset = m_outOffsets[0];
    context->m_pitchOffset = m_outOffsets[1];
    context->m_velocityOffset = m_outOffsets[2];
    context->m_gateOffset = m_outOffsets[3];
}

float CInstMidiToPoly::LaneValue(int output, const CSoundProcess& process, int lane) const
{
    const int note = process.m_note.at(static_cast<std::size_t>(lane));
    // R2L_InitDataAt turns the gate away before calling this, so the default case serves velocity.
    switch (output) {
    case 0:
        return VoiceFrequency(m_pSynth, note);
    case 1:
        return VoicePitch(note);
    default:
        return VoiceVelocity(process.m_velocity.at(static_cast<std::size_t>(lane)));
    }
}

void CInstMidiToPoly::R2L_InitDataAt(int /*wave*/, CSoundProcess* process, int lane, int connector)
{
    const int output = ConnectorIndex(connector);
    if (output >= kGateOutput || output >= static_cast<int>(m_outOffsets.size()))
        return;
    const float value = LaneValue(output, *process, lane);
    // With a cell at 32, lane 3 is written at byte 44. memcpy puts the float into the byte block
    // without an aliasing cast.
    std::memcpy(process->GetDataBlock() + m_outOffsets[static_cast<std::size_t>(output)] + 4 * lane, &value, 4);
}

int CInstMidiToPoly::R2L_GetOffset(int connector)
{
    const int index = ConnectorIndex(connector);
    const int size = static_cast<int>(m_outOffsets.size());
    if (index < size)
        return m_outOffsets[static_cast<std::size_t>(index)];
    ShowMessage("CInstMidiToPoly::R2L_GetOffset> m_outOffsets.GetSize()=" + std::to_string(size) +
                " outIndex=" + std::to_string(index));
    // Reached when the offset walk has not run yet; -1 is not a usable address.
    return -1;
}

std::string CInstMidiToPoly::R2L_GetString(int /*wave*/, int /*connector*/, void* /*context*/)
{
    if (m_processes.empty())
        return "No Sound Processes";
    std::string text = "Sound Processes = " + std::to_string(m_processes.size()) + "\n";
    int number = 1;
    for (const CSoundProcess* process : m_processes) {
        // Counts channels that are not free rather than those that are on; the report lists the
        // two states separately.
        int used = 0;
        for (int channel = 0; channel < CSoundProcess::kChannelCount; ++channel)
            used += process->IsFree(channel) ? 0 : 1;
        text += "\n***** Process " + std::to_string(number++) + " : Notes = " + std::to_string(used) + " ****\n\n";
        for (int channel = 0; channel < CSoundProcess::kChannelCount; ++channel) {
            // Shown from 1, although the process counts its channels from 0.
            text += "Channel " + std::to_string(channel + 1) + " ";
            text += "midi=" + std::to_string(process->m_note.at(static_cast<std::size_t>(channel))) + " ";
            text += std::string("note=") + (process->IsOn(channel) ? "On" : "Off") + " ";
            text += std::string("channel=") + (process->IsFree(channel) ? "Free" : "Used") + " ";
            text += "releases=" + std::to_string(process->GetReleaseRecordCount(channel)) + "\n";
        }
    }
    return text;
}

// ---- Processes and registration ----

void CInstMidiToPoly::OnSoundProcessGone(CSoundProcess* process)
{
    // Only the pointer is dropped; the process is not deleted here, and an unknown one changes
    // nothing.
    std::erase(m_processes, process);
}

void CInstMidiToPoly::ResetVoices()
{
    std::optional<CEngineLock> lock;
    if (m_pSynth)
        lock.emplace();
    // The list is moved out first, so a call to OnSoundProcessGone during Detach cannot alter the
    // vector being walked.
    const std::vector<CSoundProcess*> processes = std::move(m_processes);
    m_processes.clear();
    for (CSoundProcess* process : processes)
        process->Detach(this);
}

void CInstMidiToPoly::OnRemove()
{
    if (m_pSynth) {
        m_pSynth->RemovePolySource(this);
        m_pSynth->RemoveWirelessSource(this);
    }
    // The component may come back through OnRestore, so it must not keep pointers to its old
    // consumers. Registering again does not refill the list; notes start voices only after the
    // next vCompile.
    m_consumers.clear();
}

void CInstMidiToPoly::OnRestore()
{
    if (m_pSynth) {
        m_pSynth->AddPolySource(this);
        m_pSynth->AddWirelessSource(this);
    }
}

} // namespace korvane
