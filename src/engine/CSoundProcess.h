#pragma once
// CSoundProcess: four voices computed together, one per SSE lane (channel k is lane k of every cell), with the data
// block the generated code works on. The engine's main process carries the monophonic graph; voice sources create
// one process per group of four notes. Each channel watches the envelope stage cells of its voice (release records)
// and becomes free only when all of them have finished their release; a process whose four channels are free at the
// end of a block leaves the engine and deletes itself.
//
// Data block layout (the same in every block of an engine): bytes 0 to 4111 are never assigned; 4112 the gate mask
// (all ones in a channel's lane while its note is held); 4128 the sample counter as a float in lane 0; 4144 the
// active mask (all ones while the channel sounds, held or releasing); component cells from 4160 on, 16 bytes each.
//
// A sound process is created with new and ends through Detach, which deletes it; changes of a live process are made
// under the engine lock.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvane {

class CInstCustom;
class CSynth;
class OutputConnector;
class CSoundProcess;

// One lane of a float cell whose end a channel awaits (normally an envelope's stage cell): the process writes 1.0
// through it when a note starts and 4.0 when it is released; the cell has finished at 4.5 or more.
class CReleaseRecord {
public:
    explicit CReleaseRecord(float* value) : m_pValue(value) {}
    float* m_pValue;
};

// A float in a data block that a Float, Int or Boolean output writes its value through, one per (process, lane).
class FloatBinding {
public:
    FloatBinding(float* value, CSoundProcess* process, int lane) : m_pValue(value), m_pProcess(process), m_lane(lane) {}
    float* m_pValue;
    CSoundProcess* m_pProcess;
    int m_lane;
};

// The voice component that hands out voice tags: told when a channel carrying one of its tags has become free.
class CVoiceReleaseListener {
public:
    virtual ~CVoiceReleaseListener() = default;
    virtual void ReleaseVoice(std::uint32_t tag, int note) = 0;
};

class CSoundProcess {
public:
    static constexpr int kChannelCount = 4;
    static constexpr std::int32_t kDefaultBlockSize = 120000;
    static constexpr std::int32_t kGateMaskOffset = 4112;
    static constexpr std::int32_t kSampleCounterOffset = 4128;
    static constexpr std::int32_t kActiveMaskOffset = 4144;
    static constexpr std::int32_t kFirstCellOffset = 4160;
    // The note of a channel that holds none: outside the stored note range (a note is kept as its low byte), so
    // that every MIDI note can be played.
    static constexpr std::uint16_t kNoNote = 0x100;

    // All channels Free with no note, velocity 100 and tag 0; a zero-filled block of the given size.
    explicit CSoundProcess(CSynth* synth, std::int32_t size = kDefaultBlockSize);
    // The same for a size that a compile laid out: null when the size passed kMaxBlockSize or the block could not be
    // allocated, so that the caller stops its compile instead of writing outside a block.
    static CSoundProcess* TryCreate(CSynth* synth, std::int32_t size);

    // The largest data block a layout may reach: far above what a schematic uses, and small enough that a block, its
    // offsets and the sums of a layout stay in 32 bits.
    static constexpr std::int32_t kMaxBlockSize = 0x10000000;
    // Adds the bytes of cells to the running size of a layout. A sum that would pass kMaxBlockSize leaves the size
    // above it for the rest of the layout (the 16-byte cells that follow cannot bring it back to 32-bit overflow), so
    // the layout's end tells whether every cell fits.
    static void GrowLayout(int* size, std::int64_t bytes);
    static bool LayoutFits(std::int32_t size) { return size >= 0 && size <= kMaxBlockSize; }
    // Outputs still bound into the block remove their bindings, so none writes into freed memory.
    virtual ~CSoundProcess();
    CSoundProcess(const CSoundProcess&) = delete;
    CSoundProcess& operator=(const CSoundProcess&) = delete;

    // Frees the block and allocates a new zero-filled one, 16-byte aligned. A size below kFirstCellOffset is raised
    // to it, so that the fixed cells always fit.
    void SetDataBlockSize(std::int32_t size);
    std::uint8_t* GetDataBlock() const { return m_pBlock; }
    std::int32_t GetDataBlockSize() const { return m_blockSize; }

    // The first channel, in channel order, with that note / free / with that tag; -1 when there is none.
    int FindNote(int note) const;
    int FindFreeChannel() const;
    int FindVoiceTag(std::uint32_t tag) const;

    // The channel becomes On (note and velocity are the caller's). With registration and an engine the process joins
    // the engine's live processes, once.
    void ActivateChannel(int channel, bool registerProcess);
    // On, with note and velocity (low bytes); the channel's release records go to 1.0.
    void StartChannel(int channel, int note, int velocity);
    // As StartChannel, but the release records go to 1.0 only when the channel was Releasing.
    void RestartChannel(int channel, int note, int velocity);
    // Releasing: gate lane 0, the note is kept as the releasing note, the release records go to 4.0.
    void ReleaseChannel(int channel);
    void ReleaseAll();

    bool IsOn(int channel) const { return m_on.at(static_cast<std::size_t>(channel)); }
    bool IsFree(int channel) const { return m_free.at(static_cast<std::size_t>(channel)); }
    bool IsReleasing(int channel) const { return !IsOn(channel) && !IsFree(channel); }

    // Release records of list A (awaited) and list B (only set); nothing is added while m_addReleaseRecords is clear.
    void AddReleaseRecord(float* value, int channel);
    void AddReleaseRecord2(float* value, int channel);
    // Drops every release record of both lists of all four channels.
    void ClearReleaseRecords();
    int GetReleaseRecordCount(int channel) const;
    int GetReleaseRecord2Count(int channel) const;

    // Components that use the process and outputs that hold float bindings into its block; each added once.
    void AddOwner(CInstCustom* owner);
    void AddListener(OutputConnector* listener);
    // Takes every entry of the component out of the owners (an owner that goes away before the process).
    void RemoveOwner(CInstCustom* owner);
    // Takes every entry of the output out of the listeners (an output that goes away while bound).
    void RemoveListener(OutputConnector* listener);
    const std::vector<CInstCustom*>& GetOwners() const { return m_owners; }
    const std::vector<OutputConnector*>& GetListeners() const { return m_listeners; }

    // Release bookkeeping after a block: a channel that is not On and whose awaited cells have all finished
    // becomes Free. When all four channels are Free the process detaches and is deleted.
    void UpdateReleases(int samples);

    // Leaves the engine, tells every owner but the given one that the process goes away, has the listeners remove
    // their bindings and drops all release records. Detach then deletes the process.
    void Detach(CInstCustom* except);
    void Disconnect(CInstCustom* except);

    // Told when a channel carrying a voice tag becomes free; not owned.
    CVoiceReleaseListener* m_pVoiceReleaseListener = nullptr;
    // While clear, AddReleaseRecord and AddReleaseRecord2 add nothing (a Selector clears it for the inputs it does
    // not select).
    bool m_addReleaseRecords = true;
    CSynth* m_pSynth;
    std::array<std::uint16_t, kChannelCount> m_note{};
    std::array<std::uint16_t, kChannelCount> m_releasingNote{};
    std::array<std::uint32_t, kChannelCount> m_voiceTag{};
    std::array<std::uint16_t, kChannelCount> m_velocity{};

private:
    void SetLane(std::int32_t cellOffset, int channel, std::uint32_t bits);
    void SetReleaseRecords(int channel, float value);
    void On(int channel);

    std::array<bool, kChannelCount> m_on{};
    std::array<bool, kChannelCount> m_free{};
    std::unique_ptr<std::uint8_t[]> m_pRawBlock;
    std::uint8_t* m_pBlock = nullptr;
    std::int32_t m_blockSize = 0;
    std::vector<CInstCustom*> m_owners;
    std::vector<OutputConnector*> m_listeners;
    std::array<std::vector<std::unique_ptr<CReleaseRecord>>, kChannelCount> m_releaseRecords;
    std::array<std::vector<std::unique_ptr<CReleaseRecord>>, kChannelCount> m_releaseRecords2;
};

} // namespace korvane
