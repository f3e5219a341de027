/*
 * Keeps the aligned data block that compiled code works on, together with the state of its voice
 * channels. Starting a channel sets its lanes in the active and gate masks; releasing it clears
 * only the gate, and UpdateReleases clears the active lane once the channel's release records have
 * run out. When every channel is free the process unregisters, tells its owners and listeners, and
 * deletes itself, so it must live on the heap wherever UpdateReleases or Detach can be called.
 */
#include "engine/CSoundProcess.h"

#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "model/CInstCustom.h"
#include "model/connectors/OutputConnector.h"
#include "platform/AddOnce.h"
#include "platform/Array.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace korvane {

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;
// These are written to and compared with the floats behind the release records. The release value
// must stay below the finished one, or a channel would be freed at the first UpdateReleases after
// its release.
constexpr float kStartValue = 1.0f;
constexpr float kReleaseValue = 4.0f;
constexpr float kFinishedValue = 4.5f;

std::size_t Channel(int channel)
{
    if (channel < 0 || channel >= CSoundProcess::kChannelCount)
        throw CInvalidArgException("sound process channel " + std::to_string(channel) + " out of range");
    return static_cast<std::size_t>(channel);
}

} // namespace

CSoundProcess::CSoundProcess(CSynth* synth, std::int32_t size) : m_pSynth(synth)
{
    m_note.fill(kNoNote);
    m_velocity.fill(100);
    m_free.fill(true);
    SetDataBlockSize(size);
}

CSoundProcess::~CSoundProcess()
{
    // The list is moved out first, so a listener that calls RemoveListener in return does not
    // alter the vector being walked. Owners are not told here; Disconnect does that.
    const std::vector<OutputConnector*> listeners = std::move(m_listeners);
    m_listeners.clear();
    for (OutputConnector* listener : listeners)
        listener->RemoveBindings(this);
}

// Null means either that the size was refused or that memory ran out. An exception other than
// bad_alloc still reaches the caller.
CSoundProcess* CSoundProcess::TryCreate(CSynth* synth, std::int32_t size)
{
    if (!LayoutFits(size))
        return nullptr;
    try {
        return new CSoundProcess(synth, size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CSoundProcess::GrowLayout(int* size, std::int64_t bytes)
{
    // Past the limit, the size stays one cell above it whatever else is added through here.
    constexpr std::int64_t kAbove = static_cast<std::int64_t>(kMaxBlockSize) + 16;
    *size = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(*size) + bytes, kAbove));
}

void CSoundProcess::SetDataBlockSize(std::int32_t size)
{
    m_blockSize = std::max(size, kFirstCellOffset);
    // The old block goes before the new one is allocated, so the two never take up memory
    // together. Pointers taken into the old block are invalid from here on.
    m_pRawBlock.reset();
    m_pRawBlock = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(m_blockSize) + 16); // zero-filled
    const std::uintptr_t raw = reinterpret_cast<std::uintptr_t>(m_pRawBlock.get());
    // Moves up to the next multiple of 16: a remainder of 8 adds 8, and the outer modulo turns the
    // 16 of an aligned address into 0. The shift is at most 15, which the 16 spare bytes cover.
    m_pBlock = m_pRawBlock.get() + ((16 - raw % 16) % 16);
}

int CSoundProcess::FindNote(int note) const
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (m_note[static_cast<std::size_t>(channel)] == note)
            return channel;
    return -1;
}

int CSoundProcess::FindFreeChannel() const
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (m_free[static_cast<std::size_t>(channel)])
            return channel;
    return -1;
}

int CSoundProcess::FindVoiceTag(std::uint32_t tag) const
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (m_voiceTag[static_cast<std::size_t>(channel)] == tag)
            return channel;
    return -1;
}

void CSoundProcess::SetLane(std::int32_t cellOffset, int channel, std::uint32_t bits)
{
    // A cell holds one 32-bit lane per channel, so channel 2 lies 8 bytes into it. Copying the
    // bits lets mask patterns be stored without reading them as floats.
    std::memcpy(m_pBlock + cellOffset + 4 * channel, &bits, 4);
}

void CSoundProcess::SetReleaseRecords(int channel, float value)
{
    for (const auto* list : {&m_releaseRecords[Channel(channel)], &m_releaseRecords2[Channel(channel)]})
        for (const std::unique_ptr<CReleaseRecord>& record : *list)
            *record->m_pValue = value;
}

void CSoundProcess::On(int channel)
{
    const std::size_t c = Channel(channel);
    m_free[c] = false;
    m_on[c] = true;
    SetLane(kActiveMaskOffset, channel, kAllOnes);
    SetLane(kGateMaskOffset, channel, kAllOnes);
}

void CSoundProcess::ActivateChannel(int channel, bool registerProcess)
{
    On(channel);
    if (!registerProcess || m_pSynth == nullptr)
        return;
    CEngineLock lock;
    // ActivateChannel may run for several channels of one process, so the search keeps it from
    // being registered twice.
    const std::vector<CSoundProcess*>& live = m_pSynth->GetLiveProcesses();
    if (std::find(live.begin(), live.end(), this) == live.end())
        m_pSynth->AddSoundProcess(this);
}

void CSoundProcess::StartChannel(int channel, int note, int velocity)
{
    On(channel);
    m_note[Channel(channel)] = static_cast<std::uint16_t>(note & 0xFF);
    m_velocity[Channel(channel)] = static_cast<std::uint16_t>(velocity & 0xFF);
    SetReleaseRecords(channel, kStartValue);
}

void CSoundProcess::RestartChannel(int channel, int note, int velocity)
{
    // Must be read before On, which changes the channel's flags. A channel that was not releasing
    // keeps its envelope position and takes only the new note and velocity.
    const bool wasReleasing = IsReleasing(channel);
    On(channel);
    m_note[Channel(channel)] = static_cast<std::uint16_t>(note & 0xFF);
    m_velocity[Channel(channel)] = static_cast<std::uint16_t>(velocity & 0xFF);
    if (wasReleasing)
        SetReleaseRecords(channel, kStartValue);
}

void CSoundProcess::ReleaseChannel(int channel)
{
    const std::size_t c = Channel(channel);
    // Only the gate lane is cleared. The active lane stays set and m_free stays false, so the
    // channel can sound out its release and is not handed to a new note meanwhile.
    SetLane(kGateMaskOffset, channel, 0);
    // Saved before m_note is cleared, because UpdateReleases reports this note to the voice
    // listener.
    m_releasingNote[c] = m_note[c];
    m_note[c] = kNoNote;
    m_on[c] = false;
    m_free[c] = false;
    SetReleaseRecords(channel, kReleaseValue);
}

void CSoundProcess::ReleaseAll()
{
    // Idle channels lose their free mark here too; with no release records they get it back at the
    // next UpdateReleases.
    for (int channel = 0; channel < kChannelCount; ++channel)
        ReleaseChannel(channel);
}

void CSoundProcess::AddReleaseRecord(float* value, int channel)
{
    // The record keeps the pointer, not the number, so the float must outlive it.
    if (m_addReleaseRecords)
        m_releaseRecords[Channel(channel)].push_back(std::make_unique<CReleaseRecord>(value));
}

void CSoundProcess::AddReleaseRecord2(float* value, int channel)
{
    if (m_addReleaseRecords)
        m_releaseRecords2[Channel(channel)].push_back(std::make_unique<CReleaseRecord>(value));
}

int CSoundProcess::GetReleaseRecordCount(int channel) const
{
    return static_cast<int>(m_releaseRecords[Channel(channel)].size());
}

int CSoundProcess::GetReleaseRecord2Count(int channel) const
{
    return static_cast<int>(m_releaseRecords2[Channel(channel)].size());
}

void CSoundProcess::AddOwner(CInstCustom* owner)
{
    AddOnce(m_owners, owner);
}

void CSoundProcess::AddListener(OutputConnector* listener)
{
    AddOnce(m_listeners, listener);
}

void CSoundProcess::RemoveOwner(CInstCustom* owner)
{
    std::erase(m_owners, owner);
}

void CSoundProcess::RemoveListener(OutputConnector* listener)
{
    std::erase(m_listeners, listener);
}

// The process may have deleted itself when this returns, so the caller must not touch it again
// without knowing that it survived. Only the first record list decides when a channel is finished.
void CSoundProcess::UpdateReleases(int /*samples*/)
{
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const std::size_t c = Channel(channel);
        // A value that is not a number counts as finished, as does a channel that awaits nothing.
        const bool done = std::all_of(m_releaseRecords[c].begin(), m_releaseRecords[c].end(),
                                      [](const std::unique_ptr<CReleaseRecord>& record) {
                                          // With a limit of 4.5, a value of 4.4 keeps the channel
                                          // waiting and 4.5 ends it.
                                          return !(*record->m_pValue < kFinishedValue);
                                      });
        // A channel still held stays taken even when it has no records, for which all_of is true.
        if (!done || m_on[c])
            continue;
        m_free[c] = true;
        SetLane(kActiveMaskOffset, channel, 0);
        if (m_pVoiceReleaseListener != nullptr && m_voiceTag[c] != 0)
            m_pVoiceReleaseListener->ReleaseVoice(m_voiceTag[c], m_releasingNote[c]);
        m_releaseRecords[c].clear();
    }
    // Kept outside the loop and last, since Detach destroys the object whose members the loop
    // reads.
    if (std::all_of(m_free.begin(), m_free.end(), [](bool free) { return free; }))
        Detach(nullptr);
}

void CSoundProcess::Disconnect(CInstCustom* except)
{
    // Being declared outside the if, the lock is held until the function ends, through the
    // callbacks as well.
    std::optional<CEngineLock> lock;
    if (m_pSynth != nullptr) {
        lock.emplace();
        m_pSynth->RemoveSoundProcess(this);
    }
    // The lists are emptied before anyone is told, so that a component that calls back finds them empty.
    const std::vector<CInstCustom*> owners = std::move(m_owners);
    m_owners.clear();
    // The excepted owner gets no callback and has to drop its own pointer to this process.
    for (CInstCustom* owner : owners)
        if (owner != except)
            owner->OnSoundProcessGone(this);
    const std::vector<OutputConnector*> listeners = std::move(m_listeners);
    m_listeners.clear();
    for (OutputConnector* listener : listeners)
        listener->RemoveBindings(this);
    ClearReleaseRecords();
}

void CSoundProcess::ClearReleaseRecords()
{
    for (int channel = 0; channel < kChannelCount; ++channel) {
        m_releaseRecords[Channel(channel)].clear();
        m_releaseRecords2[Channel(channel)].clear();
    }
}

void CSoundProcess::Detach(CInstCustom* except)
{
    // Disconnect empties the listener list, so the destructor that follows does not tell the
    // listeners a second time.
    Disconnect(except);
    delete this;
}

} // namespace korvane
