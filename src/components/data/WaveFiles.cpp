/*
 * Loads wave and vawt files into float blocks and hands their buffers to the components linked at
 * the outputs. Wave File holds one wave, Wave File Array a list of slots kept in a mono or stereo
 * mode, and Wavetable File one block divided into waves of equal size. A load from disk fills a
 * fresh block, swaps it in, fires the outputs and only then releases the old block, so readers can
 * move to the new buffer while the one they held still exists. The samples themselves are stored
 * with the component, and reading them back fires no output here.
 */
#include "components/data/WaveFiles.h"

#include "components/data/DataPins.h"
#include "components/data/WaveDecoding.h"
#include "model/connectors/OutputConnector.h"
#include "platform/Archive.h"
#include "platform/CountText.h"
#include "platform/DiskFile.h"
#include "platform/NativePath.h"
#include "registry/ConnectionKind.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace korvane {

using namespace datapins;

namespace {

const ComponentNames kWaveFileNames{"Wave File", "Loads and stores a wave file"};
const ComponentNames kWaveFileArrayNames{
    "Wave File Array",
    "An array of wave files. Set the size of the array then load a wave into each of the slots.\nAll waves in the "
    "array must have the same number of channels. You can specify mono or stereo as an input (default stereo). "
    "Files that are loaded which do not match the required number of channels will be converted."};
const ComponentNames kWavetableFileNames{"Wavetable File", ""};

// Stored samples: an int32 count, then the floats (a count of 0 stands for no wave).
void SaveFloats(CArchive& ar, const WaveBlock& wave)
{
    // Counts floats over all channels, not frames: 100 stereo frames are stored as 200.
    ar << static_cast<std::int32_t>(wave.Count());
    if (wave.Count() > 0)
        ar.Write(wave.Floats(), wave.Count() * sizeof(float));
}

// Reads count stored floats into a new wave block; a count the record cannot hold fails the load.
WaveBlock LoadFloats(CArchive& ar, std::int32_t count, int channels, const char* what)
{
    // Tested before the cast to size_t below, which would turn -1 into an enormous count.
    if (count < 0)
        CArchive::ThrowFormatError(std::string(what) + ": negative stored count");
    CheckStoredCount(ar, count, sizeof(float), what);
    WaveBlock wave = WaveBlock::Make(static_cast<std::size_t>(count), channels);
    if (!wave)
        CArchive::ThrowFormatError(std::string(what) + ": no memory for the stored samples");
    ar.Read(wave.Floats(), static_cast<std::size_t>(count) * sizeof(float));
    return wave;
}

} // namespace

// ---- Wave File ----

CInstWaveFile::CInstWaveFile(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kWaveFileNames)
{
}

CInstWaveFile::~CInstWaveFile()
{
    // A virtual call made from here still reaches this class's LeaveEngine. From the base
    // destructor it would not, and m_wave would already be gone.
    LeaveEngineOnce();
}

void CInstWaveFile::LeaveEngine()
{
    // Readers let go of the buffer before the base class leaves; the floats stay until m_wave is
    // released.
    m_wave.DetachReaders();
    CInstNamed::LeaveEngine();
}

void CInstWaveFile::Initialise()
{
    FireNew(*this, 0);
}

void CInstWaveFile::SetStatus(int status, int wave)
{
    // Set before the push, because a component reached through output 4 pulls the status back
    // through R2L_GetInt.
    m_status = status;
    Fire(*this, 4, wave);
}

void CInstWaveFile::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) == 1)
        Load(wave);
}

void CInstWaveFile::Load(int wave)
{
    m_reader = std::make_unique<CRiffWaveFile>();
    const std::string path = PullString(*this, 0);
    // A failed open, like a failed decode further down, changes the status but leaves the wave
    // held so far and its numbers on the outputs.
    if (m_reader->Open(path, CRiffWaveFile::kModeRead) != CRiffWaveFile::kOk) {
        SetStatus(wavedata::kBadFile, wave);
        return;
    }
    // Pushed before decoding starts: Decode runs within this call, so listeners see the loading
    // status first and the result after it.
    SetStatus(wavedata::kLoading, wave);
    m_path = path;
    const WaveFormat& format = *m_reader->GetFormat();
    WaveBlock fresh;
    const wavedata::Status status = wavedata::Decode(*m_reader, wavedata::Layout::AsFile, format.channels, fresh);
    if (status != wavedata::kLoaded) {
        SetStatus(status, wave);
        return;
    }
    // Rate, channels, count and wave are all in place before the first output fires, since a
    // component reached by one push may pull from the other outputs too.
    m_samplesPerSec = static_cast<int>(format.samplesPerSec);
    m_channels = format.channels;
    m_sampleCount = static_cast<int>(fresh.Count());
    WaveBlock previous = std::exchange(m_wave, std::move(fresh));
    for (int output = 0; output < 4; ++output)
        Fire(*this, output, wave);
    // Released only after the pushes, when readers have had the chance to fetch the new buffer;
    // one that still holds the old buffer is told now.
    previous.Release();
    SetStatus(wavedata::kLoaded, wave);
}

MemBuffer* CInstWaveFile::R2L_GetMem(int /*wave*/, int connector)
{
    return ConnectorIndex(connector) == 0 ? m_wave.record.get() : nullptr;
}

int CInstWaveFile::R2L_GetInt(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 1:
        return m_samplesPerSec;
    case 2:
        return m_channels;
    case 3:
        // The length per channel: 88200 floats over 2 channels answer 44100. Before a wave is
        // loaded the channel count may be 0, which answers 0 instead of dividing.
        return m_channels != 0 ? m_sampleCount / m_channels : 0;
    case 4:
        return m_status;
    default:
        return 0;
    }
}

void CInstWaveFile::SaveData(CArchive& ar)
{
    // LoadData reads in this same order: rate, channels, float count, floats. The path is not
    // stored, so the wave comes back without its file.
    ar << static_cast<std::int32_t>(m_samplesPerSec) << static_cast<std::int32_t>(m_channels);
    SaveFloats(ar, m_wave);
}

void CInstWaveFile::LoadData(CArchive& ar, int /*version*/)
{
    const std::int32_t rate = ar.ReadInt();
    const std::int32_t channels = ar.ReadInt();
    const std::int32_t count = ar.ReadInt();
    // The record is read into locals first. If LoadFloats throws, the component keeps its earlier
    // wave and numbers.
    WaveBlock loaded;
    if (count != 0)
        loaded = LoadFloats(ar, count, channels, "Wave File");
    m_samplesPerSec = rate;
    m_channels = channels;
    m_sampleCount = count;
    m_status = count != 0 ? wavedata::kLoaded : wavedata::kEmpty;
    m_wave = std::move(loaded);
}

// ---- Wave File Array ----

CInstWaveFileArray::CInstWaveFileArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kWaveFileArrayNames)
{
}

CInstWaveFileArray::~CInstWaveFileArray()
{
    LeaveEngineOnce();
}

void CInstWaveFileArray::LeaveEngine()
{
    for (const WaveBlock& slot : m_slots)
        slot.DetachReaders();
    CInstNamed::LeaveEngine();
}

void CInstWaveFileArray::Initialise()
{
    FireNew(*this, 0);
}

void CInstWaveFileArray::RefreshArray()
{
    // m_array holds plain pointers into the slots' buffers, so it must be rebuilt after each
    // change to m_slots and before a push lets readers at it. An empty slot gives a null entry,
    // which keeps the indices equal to the slot numbers.
    m_array.clear();
    for (const WaveBlock& slot : m_slots)
        m_array.push_back(slot.record.get());
}

void CInstWaveFileArray::L2R_TriggerId(int wave, int connector)
{
    // Inputs 0, 3 and 4 (size, index and path) are pulled when an action needs them, so a push at
    // one of them does nothing. Resize and Delete fire with a new wave, while Load and SetMono
    // pass the incoming one on.
    switch (ConnectorIndex(connector)) {
    case 1:
        Resize();
        break;
    case 2:
        Delete();
        break;
    case 5:
        Load(wave);
        break;
    case 6:
        SetMono(wave);
        break;
    default:
        break;
    }
}

void CInstWaveFileArray::Resize()
{
    // An input of -3 counts as 0, and one above kMaxSlots as kMaxSlots.
    const auto count = static_cast<std::size_t>(std::clamp(PullInt(*this, 0), 0, kMaxSlots));
    if (count == m_slots.size())
        return;
    std::vector<WaveBlock> removed;
    // The cut slots are moved out first so that their buffers outlive the resize and the push.
    // Going from 5 slots to 3 moves out slots 3 and 4; resizing alone would free them while
    // m_array still points to them.
    if (count < m_slots.size()) {
        removed.assign(std::make_move_iterator(m_slots.begin() + static_cast<std::ptrdiff_t>(count)),
                       std::make_move_iterator(m_slots.end()));
    }
    m_slots.resize(count);
    RefreshArray();
    FireNew(*this, 0);
    // removed goes here, telling its readers.
}

void CInstWaveFileArray::Delete()
{
    const int index = PullInt(*this, 3);
    if (index < 0 || static_cast<std::size_t>(index) >= m_slots.size())
        return;
    // Only the content goes. The slot stays as an empty one, so the waves after it keep their
    // indices.
    WaveBlock previous = std::move(m_slots[static_cast<std::size_t>(index)]);
    RefreshArray();
    FireNew(*this, 0);
    previous.Release();
}

void CInstWaveFileArray::Load(int wave)
{
    CRiffWaveFile reader;
    if (reader.Open(PullString(*this, 4), CRiffWaveFile::kModeRead) != CRiffWaveFile::kOk)
        return;
    const int index = PullInt(*this, 3);
    const int channels = reader.GetFormat()->channels;
    // An index outside the array or a file with more than two channels is ignored: nothing changes
    // and nothing fires.
    if (index < 0 || static_cast<std::size_t>(index) >= m_slots.size() || channels > 2)
        return;
    // A file whose channel count equals m_mode is taken as it is. A stereo file in mono mode is
    // mixed, and a mono file in stereo mode is doubled, so 500 samples become 1000 floats.
    wavedata::Layout layout = wavedata::Layout::AsFile;
    if (channels == 2 && m_mode == 1)
        layout = wavedata::Layout::MixToMono;
    else if (channels == 1 && m_mode == 2)
        layout = wavedata::Layout::DoubleToStereo;
    WaveBlock fresh;
    if (wavedata::Decode(reader, layout, m_mode, fresh) != wavedata::kLoaded)
        return;
    WaveBlock previous = std::exchange(m_slots[static_cast<std::size_t>(index)], std::move(fresh));
    RefreshArray();
    Fire(*this, 0, wave);
    previous.Release();
}

void CInstWaveFileArray::SetMono(int wave)
{
    const bool mono = m_inputs[6]->R2L_GetBoolean(NewUniqueId());
    const int mode = mono ? 1 : 2;
    if (mode == m_mode)
        return;
    // All slots are rebuilt aside first. If memory runs out for one of them, the method returns
    // with the old mode and the old slots untouched.
    std::vector<WaveBlock> rebuilt(m_slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const WaveBlock& slot = m_slots[i];
        if (!slot)
            continue;
        const float* in = slot.Floats();
        // Six stereo floats become 3 mono ones, and 3 mono floats become 6. Mixing, out[1] is the
        // mean of in[2] and in[3]; doubling, out[4] and out[5] both take in[2]. A change to mono
        // and back therefore leaves both sides equal.
        const std::size_t count = mono ? slot.Count() / 2 : slot.Count() * 2;
        rebuilt[i] = WaveBlock::Make(count, mode);
        if (!rebuilt[i])
            return;
        float* out = rebuilt[i].Floats();
        for (std::size_t n = 0; n < count; ++n)
            out[n] = mono ? (in[2 * n] + in[2 * n + 1]) * 0.5f : in[n / 2];
    }
    m_mode = mode;
    Replace(std::move(rebuilt), wave);
}

void CInstWaveFileArray::Replace(std::vector<WaveBlock> slots, int wave)
{
    // The old slots live on in previous until the push is done, the same order as in Load.
    std::vector<WaveBlock> previous = std::exchange(m_slots, std::move(slots));
    RefreshArray();
    Fire(*this, 0, wave);
    previous.clear();
}

MemArrayValue* CInstWaveFileArray::R2L_GetMemArray(int /*wave*/, int /*connector*/)
{
    // Points to the component's own array, whose content changes with the next RefreshArray.
    return m_slots.empty() ? nullptr : &m_array;
}

std::string CInstWaveFileArray::R2L_GetString(int /*wave*/, int /*connector*/, void* /*context*/)
{
    if (m_slots.empty())
        return "Empty wave array";
    std::string text = std::to_string(m_slots.size()) + " Waves\r\nindex\tbytes\tsamples\tchannels\r\n";
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        text += std::to_string(i) + "\t\t";
        const MemBuffer* record = m_slots[i].record.get();
        if (!record) {
            text += "<empty>";
        } else {
            // Samples are counted per channel: 800 bytes with 2 channels give 800 / 8 = 100.
            const int channels = record->GetChannels();
            const auto bytes = static_cast<int>(record->GetSize());
            // A channel count of 0 would divide by zero: such a slot counts its floats.
            const int samples = channels != 0 ? bytes / (channels * 4) : bytes / 4;
            text += std::to_string(bytes) + "\t" + std::to_string(samples) + "\t" + std::to_string(channels);
        }
        text += "\r\n";
    }
    return text;
}

void CInstWaveFileArray::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(m_mode) << static_cast<std::int32_t>(m_slots.size());
    // An empty slot is written as a count of 0, so the others return to the same indices.
    for (const WaveBlock& slot : m_slots)
        SaveFloats(ar, slot);
}

void CInstWaveFileArray::LoadData(CArchive& ar, int version)
{
    // The slots held before go first (their readers told); a load fires nothing.
    std::vector<WaveBlock> previous = std::exchange(m_slots, {});
    RefreshArray();
    previous.clear();
    // Records up to version 84 hold no mode, so reading one there would swallow the slot count;
    // m_mode then stays as it is. A stored value other than 1 counts as stereo.
    if (version > 84)
        m_mode = ar.ReadInt() == 1 ? 1 : 2;
    const std::int32_t count = ar.ReadInt();
    if (count < 0 || count > kMaxSlots)
        CArchive::ThrowFormatError("Wave File Array: stored slot count " + std::to_string(count) + " out of range");
    // Each slot takes at least its own int32 count in the record, which bounds the slot count
    // before the vector is allocated.
    CheckStoredCount(ar, count, sizeof(std::int32_t), "Wave File Array");
    // Filled aside: if a slot fails to load, m_slots and m_array both remain empty and still
    // match.
    std::vector<WaveBlock> slots(static_cast<std::size_t>(count));
    for (WaveBlock& slot : slots) {
        const std::int32_t values = ar.ReadInt();
        if (values != 0)
            slot = LoadFloats(ar, values, m_mode, "Wave File Array");
    }
    m_slots = std::move(slots);
    RefreshArray();
}

// ---- Wavetable File ----

bool ReadVawtFile(const std::string& path, VawtTable& table, std::string* error)
{
    // Each refusal answers false and gives its reason only when the caller passed a string. The
    // table is written after all values are read, so a refused file leaves it unchanged.
    const auto refuse = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    try {
        CDiskFile file(ToNativePath(path), CDiskFile::Mode::Read);
        std::uint8_t header[12];
        const std::size_t got = file.Read(header, sizeof header);
        // The tag is tested before the length, so a short file of another kind is reported as not
        // being vawt, and only one that starts with the tag as cut off. The size is read at byte 4
        // and the count at byte 8; the last two header bytes are not used.
        if (got < 4 || std::memcmp(header, "vawt", 4) != 0)
            return refuse("it does not begin with \"vawt\"");
        if (got != sizeof header)
            return refuse("the file ends inside its vawt header");
        std::int32_t size = 0;
        std::int16_t count = 0;
        std::memcpy(&size, header + 4, 4);
        std::memcpy(&count, header + 8, 2);
        // Both fields, not only their product: two negative ones would give a positive total and hand out
        // negative sizes.
        if (size < 0)
            return refuse("its wave size " + std::to_string(size) + " is negative");
        if (count < 0)
            return refuse("its wave count " + std::to_string(count) + " is negative");
        // Multiplied in 64 bits, since 100000 * 30000 already exceeds an int32. The total is
        // compared with the bytes left in the file before memory is asked for.
        const std::int64_t total = static_cast<std::int64_t>(size) * count;
        if (static_cast<std::uint64_t>(total) * sizeof(float) > file.Remaining())
            return refuse("it is truncated: " + CountText(count, "wave") + " of " + CountText(size, "value") +
                          " need " + CountText(total * static_cast<std::int64_t>(sizeof(float)), "byte") +
                          ", the file holds " + std::to_string(file.Remaining()));
        WaveBlock values = WaveBlock::Make(static_cast<std::size_t>(total), 0);
        if (!values)
            return refuse("there is no memory for its " + std::to_string(total) + " values");
        const std::size_t bytes = static_cast<std::size_t>(total) * sizeof(float);
        if (file.Read(values.Floats(), bytes) != bytes)
            return refuse("the file ends inside its values");
        table.waveSize = size;
        table.waveCount = count;
        table.values = std::move(values);
        return true;
    } catch (const CFileException& e) {
        return refuse(e.what());
    }
}

CInstWavetableFile::CInstWavetableFile(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kWavetableFileNames)
{
}

CInstWavetableFile::~CInstWavetableFile()
{
    LeaveEngineOnce();
}

void CInstWavetableFile::LeaveEngine()
{
    m_wave.DetachReaders();
    CInstNamed::LeaveEngine();
}

void CInstWavetableFile::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) == 1)
        Load(wave);
}

void CInstWavetableFile::Load(int wave)
{
    const std::string path = PullString(*this, 0);
    VawtTable table;
    // There is no status output here: a refused file keeps the earlier table and fires nothing.
    if (!ReadVawtFile(path, table))
        return;
    m_path = path;
    m_waveSize = table.waveSize;
    m_waveCount = table.waveCount;
    // Output 0 takes its kind before the pushes below; LoadData sets the same kind when a stored
    // table comes back.
    m_outputs[0]->SetType(kKindMemMono);
    WaveBlock previous = std::exchange(m_wave, std::move(table.values));
    for (int output = 0; output < 3; ++output)
        Fire(*this, output, wave);
    previous.Release();
}

MemBuffer* CInstWavetableFile::R2L_GetMem(int /*wave*/, int connector)
{
    return ConnectorIndex(connector) == 0 ? m_wave.record.get() : nullptr;
}

int CInstWavetableFile::R2L_GetInt(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 1:
        return m_waveSize;
    case 2:
        return m_waveCount;
    default:
        return 0;
    }
}

void CInstWavetableFile::SaveData(CArchive& ar)
{
    // The wave count is not stored; LoadData works it out from the size and the float count.
    ar << static_cast<std::int32_t>(m_waveSize);
    SaveFloats(ar, m_wave);
}

void CInstWavetableFile::LoadData(CArchive& ar, int /*version*/)
{
    const std::int32_t size = ar.ReadInt();
    const std::int32_t total = ar.ReadInt();
    WaveBlock loaded;
    if (total != 0)
        loaded = LoadFloats(ar, total, 0, "Wavetable File");
    m_waveSize = size;
    // A size of 2048 with 131072 floats gives 64 waves. A size of 0 or less gives 0 and avoids the
    // division.
    m_waveCount = size > 0 ? total / size : 0;
    if (total != 0)
        m_outputs[0]->SetType(kKindMemMono);
    m_wave = std::move(loaded);
}

} // namespace korvane
