/*
 * The readers turn a stream of sample indices into samples by generating assembly text that
 * reaches the wave through pointers held in fields. Fetching happens on the data side, on link
 * changes, triggers and attachment, and replaces those fields under the engine lock while the text
 * stays as it is. The text is rebuilt and the graph recompiled only when a reader that follows the
 * channel count meets a different one. Dropping a wave nulls its pointer, which the text tests
 * before reading, so the outputs keep their last values.
 */
#include "components/stream/WaveReaders.h"

#include "components/stream/StreamText.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "registry/ConnectionKind.h"
#include "runtime/EngineLock.h"

#include <cmath>

namespace korvane {

using namespace streamtext;

namespace {

const char* const kCells = "float waveindex=0;\r\nfloat protected=0;\r\nfloat zero=0;\r\n";
// Pops in the reverse order of the pushes in SkipWithoutPointer. Those pushes come before the
// jump, so the stack balances on both paths.
const char* const kEnd = "end:\r\npop ebx;\r\npop eax;\r\n";

// Skips to "end:" while the field at the address holds a null pointer; eax and ebx are saved.
std::string SkipWithoutPointer(const std::string& field)
{
    return "push eax;\r\npush ebx;\r\nmov eax," + field + ";\r\nmov eax,[eax];\r\ncmp eax,0;\r\njz end;";
}

// eax := the address of the entry at the integer in eax, for frames of 4 or 8 bytes, in the samples at the field.
std::string EntryAddress(int channels, const std::string& samplesField)
{
    // A stereo frame is two floats, so index 5 lies 40 bytes in, against 20 bytes for mono. ebx is
    // overwritten as scratch.
    return std::string(channels == 2 ? "shl eax,3;\r\n" : "shl eax,2;\r\n") + "mov ebx,eax;\r\nmov eax," +
           samplesField + ";\r\nmov eax,[eax];\r\nadd eax,ebx;\r\n";
}

// Loads the entry at [eax] into the outputs of lane #: a stereo frame into out0 and out1, a mono sample into out0
// or into both.
std::string StoreEntry(int channels, int outputs)
{
    if (channels == 2)
        return "fld [eax];\r\nfstp out0[#];\r\nadd eax,4;\r\nfld [eax];\r\nfstp out1[#];\r\n";
    // fst leaves the value on the FPU stack for the second store and fstp pops it; two pops would
    // unbalance the stack.
    if (outputs == 2)
        return "fld [eax];\r\nfst out0[#];\r\nfstp out1[#];\r\n";
    return "fld [eax];\r\nfstp out0[#];\r\n";
}

} // namespace

// The index is clamped before it is converted, so the integer can't leave the wave: with last
// index 99, 150.7 reads entry 99, -3 reads entry 0 and 2.5 reads entry 2. A NaN index becomes the
// last index, since minps returns its second operand in that case. minps also needs its memory
// operand 16-byte aligned, which m_lastIndexLanes is.
std::string WaveReadText(const CWaveAccess& wave, int channels, int outputs)
{
    const std::string samples = AddressText(&wave.m_pSamples);
    return std::string(kCells) + SkipWithoutPointer(samples) + "mov eax," + AddressText(wave.m_lastIndexLanes) +
           ";\r\nmovaps xmm0,in1;\r\nminps xmm0,[eax];\r\nmaxps xmm0,zero;\r\nmovaps protected,xmm0;\r\n" +
           PerLane("fld protected[#];\r\nfistp waveindex[#];\r\n") +
           PerLane("mov eax,waveindex[#];\r\n" + EntryAddress(channels, samples) + StoreEntry(channels, outputs)) +
           kEnd;
}

// ---- Single-wave readers ----

CInstWaveRead::CInstWaveRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstWaveRead(synth, parent, type, x, y, 1)
{
}

CInstWaveRead::CInstWaveRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                             int channels)
    : CWaveComponent(synth, parent, type, x, y), m_channels(channels)
{
    // Needs m_channels set first, as it selects the frame size in the text.
    BuildText();
}

void CInstWaveRead::BuildText()
{
    m_text = WaveReadText(m_wave, m_channels, GetOutputCount());
    Assemble();
}

std::string CInstWaveRead::GetDisplayName()
{
    return "Wave Read";
}

std::string CInstWaveRead::GetDescription()
{
    return "Reads one sample from a mono wave file";
}

void CInstWaveRead::Initialise()
{
    L2R_ReLink(NewUniqueId(), 1);
    FetchWave();
}

void CInstWaveRead::L2R_ReLink(int wave, int connector)
{
    // Input 0 carries the wave, not a stream, so the kind question goes to the index input alone.
    if (ConnectorIndex(connector) == 1)
        AskInputForKind(wave, 1, kKindPoly);
}

void CInstWaveRead::InputLinksChanged(int /*index*/)
{
    FetchWave();
}

void CInstWaveRead::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) == 0)
        FetchWave();
}

void CInstWaveRead::AttachLinks()
{
    CWaveComponent::AttachLinks();
    FetchWave();
}

void CInstWaveRead::DetachLinks()
{
    CWaveComponent::DetachLinks();
    // Clears the sample pointer, so a program still running skips its reads.
    m_wave.Drop();
}

void CInstWaveRead::OnRefresh()
{
    Initialise();
}

void CInstWaveRead::FetchWave()
{
    // The text's channel count sets the frame size, not the wave's, so that the last index matches
    // the step the code takes.
    m_wave.Take(PullWave(), m_channels == 2 ? 2 : 1);
}

CInstWaveReadStereo::CInstWaveReadStereo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstWaveRead(synth, parent, type, x, y, 2)
{
}

std::string CInstWaveReadStereo::GetDescription()
{
    return "Reads two samples for left and right channels from a stereo wave file";
}

CInstWaveReadMonoStereo::CInstWaveReadMonoStereo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                 int x, int y)
    : CInstWaveRead(synth, parent, type, x, y, 1)
{
}

std::string CInstWaveReadMonoStereo::GetDescription()
{
    return "Reads samples from a wave and sends them to the left and right channels. If the supplied wave is mono "
           "the same sample is sent to each channel.";
}

void CInstWaveReadMonoStereo::FetchWave()
{
    MemBuffer* buffer = PullWave();
    // Held from the exchange of the wave to the recompile, so that the old text does not run on a
    // wave with another frame size. Take locks again inside, which means the lock must allow
    // nesting.
    CEngineLock lock;
    const int channels = buffer && buffer->GetChannels() == 2 ? 2 : 1;
    // Past this point the wave is new and not null, so buffer can be used without another check.
    if (!m_wave.Take(buffer, channels) || !m_wave.Get())
        return;
    const int recordChannels = buffer->GetChannels();
    if (recordChannels == m_channels)
        return;
    m_channels = recordChannels;
    BuildText();
    if (CSynth* synth = GetSynth())
        synth->Recompile(false);
}

// ---- Array readers ----

CWaveArrayReader::CWaveArrayReader(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                   int channels, bool followsChannels)
    : CInstDynBase2(synth, parent, type, x, y), m_channels(channels), m_followsChannels(followsChannels)
{
    // Wave 0 is a ramp from 0 to 255/256, wave 1 the positive half of a sine. Index 256 of wave 0
    // lies just past the filled part: read as a stereo frame it takes floats 512 and 513, the last
    // two of the 514 in the array.
    for (int i = 0; i < kPlaceholderFloats; ++i) {
        m_placeholders[0][i] = static_cast<float>(i) / 256.0f;
        m_placeholders[1][i] = static_cast<float>(std::sin(3.1415 * i / 256.0));
    }
    m_samplePointers = {m_placeholders[0], m_placeholders[1]};
    m_lastIndices = {256.0f, 128.0f};
    m_records = {nullptr, nullptr};
    m_pSamplePointers = m_samplePointers.data();
    m_pLastIndices = m_lastIndices.data();
    for (float& lane : m_waveCount)
        lane = 1.0f;
    m_text = ProgramText();
    Assemble();
}

CWaveArrayReader::~CWaveArrayReader()
{
    LeaveEngineOnce();
}

void CWaveArrayReader::LeaveEngine()
{
    LeaveAll();
    CInstDynBase2::LeaveEngine();
}

// The text holds the addresses of the two pointer fields, not of the arrays they point to, so
// FetchWaves can swap in new arrays without new text. For each lane it picks a wave, copies that
// wave's pointer and last index, clamps the sample index to them and loads the entry.
std::string CWaveArrayReader::ProgramText() const
{
    const bool masked = m_followsChannels;
    const std::string pointers = AddressText(&m_pSamplePointers);
    const std::string lastIndices = AddressText(&m_pLastIndices);
    std::string text = "float waveindex=0;\r\nfloat base=0;\r\nfloat offset=0;\r\nfloat max=0;\r\n"
                       "float protected=0;\r\nfloat zero=0;\r\n";
    if (masked)
        text += "float quib=0;\r\n";
    text += SkipWithoutPointer(pointers) + "mov eax," + AddressText(m_waveCount) +
            ";\r\nmovaps xmm0,in1;\r\nminps xmm0,[eax];\r\nmaxps xmm0,zero;\r\nmovaps waveindex,xmm0;\r\n";
    // eax still points at m_waveCount here. The mask in xmm1 is set where 0 <= WIndex <= count -
    // 1, tested on the unrounded input: with three waves 1.6 reads wave 2, but 2.4 is out of range
    // and gives 0. Without masking, 2.4 would be clamped to wave 2. xmm1 has to survive until the
    // masking at the end, so the text in between leaves it alone.
    if (masked)
        text += "movaps xmm1,in1;\r\nmovaps xmm3,[eax];\r\nmovaps quib,xmm3;\r\ncmpps xmm1,quib,2;\r\n"
                "movaps xmm2,in1;\r\ncmpps xmm2,zero,5;\r\nandps xmm1,xmm2;\r\n";
    // Rounds in place, so the cell holds integers from here on. Pointers and floats are both 4
    // bytes in this code, so one byte offset serves both arrays below.
    text += PerLane("fld waveindex[#];\r\nfistp waveindex[#];\r\n");
    // The wave's sample pointer is copied as the integer it is; its last index as a float.
    text += PerLane("mov eax,waveindex[#];\r\nshl eax,2;\r\nmov ebx,eax;\r\nmov eax," + pointers +
                    ";\r\nmov eax,[eax];\r\nadd eax,ebx;\r\nmov eax,[eax];\r\nmov base[#],eax;\r\nmov eax," +
                    lastIndices + ";\r\nmov eax,[eax];\r\nadd eax,ebx;\r\nfld [eax];\r\nfstp max[#];\r\n");
    // Each lane may read a different wave, so the limit is the per-lane max and not one shared
    // value.
    text += "movaps xmm0,in2;\r\nminps xmm0,max;\r\nmaxps xmm0,zero;\r\nmovaps protected,xmm0;\r\n" +
            PerLane("fld protected[#];\r\nfistp offset[#];\r\n");
    // Expanded by hand because the lanes are not alike: each needs its own skip label, and in the
    // masked text lane 3's label is placed later.
    for (char lane = '0'; lane <= '3'; ++lane) {
        std::string read = "mov eax,base[#];\r\ncmp eax,0;\r\njz skip#;\r\nmov ebx,eax;\r\nmov eax,offset[#];\r\n" +
                           std::string(m_channels == 2 ? "shl eax,3;\r\n" : "shl eax,2;\r\n") + "add eax,ebx;\r\n" +
                           StoreEntry(m_channels, masked ? 2 : 1);
        // Wave Array Read masks after lane 3's label, so an empty slot in lane 3 skips the masking too.
        if (!masked || lane != '3')
            read += "skip#:\r\n";
        for (char& c : read)
            if (c == '#')
                c = lane;
        text += read;
    }
    if (masked)
        text += "movaps xmm4,out0;\r\nmovaps xmm5,out1;\r\nandps xmm4,xmm1;\r\nandps xmm5,xmm1;\r\n"
                "movaps out0,xmm4;\r\nmovaps out1,xmm5;\r\nskip3:\r\n";
    return text + kEnd;
}

void CWaveArrayReader::InputLinksChanged(int index)
{
    if (index == 0)
        FetchWaves();
}

void CWaveArrayReader::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) == 0)
        FetchWaves();
}

void CWaveArrayReader::AttachLinks()
{
    CInstDynBase2::AttachLinks();
    FetchWaves();
}

void CWaveArrayReader::DetachLinks()
{
    CInstDynBase2::DetachLinks();
    CEngineLock lock;
    // Must come before the records are nulled, since it walks them. The arrays keep their size, so
    // the pointer fields stay valid and each lane finds a null wave and skips.
    LeaveAll();
    std::fill(m_samplePointers.begin(), m_samplePointers.end(), nullptr);
    std::fill(m_lastIndices.begin(), m_lastIndices.end(), 0.0f);
    std::fill(m_records.begin(), m_records.end(), nullptr);
}

// A buffer in two slots is removed twice, matching the one AddReader per slot in FetchWaves.
void CWaveArrayReader::LeaveAll()
{
    for (MemBuffer* record : m_records)
        if (record)
            record->RemoveReader(this);
}

void CWaveArrayReader::ClearArrays()
{
    m_records.clear();
    m_samplePointers.clear();
    m_lastIndices.clear();
    // A null here makes the program jump to its end before it uses any wave index.
    m_pSamplePointers = nullptr;
    m_pLastIndices = nullptr;
    for (float& lane : m_waveCount)
        lane = 0.0f;
}

void CWaveArrayReader::OnMemReleased(MemBuffer* buffer)
{
    CEngineLock lock;
    // Goes on after a match, because one buffer may fill several slots. Slots are emptied, not
    // erased, so the other waves keep their index.
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i] == buffer) {
            m_records[i] = nullptr;
            m_samplePointers[i] = nullptr;
            m_lastIndices[i] = 0.0f;
        }
    }
}

void CWaveArrayReader::FetchWaves()
{
    // The array is pulled before the lock is taken; only the exchange runs under it.
    const MemArrayValue* array = GetInputCount() > 0 ? m_inputs[0]->R2L_GetMemArray(NewUniqueId()) : nullptr;
    CEngineLock lock;
    LeaveAll();
    if (!array || array->empty()) {
        ClearArrays();
        return;
    }
    bool rebuild = false;
    if (m_followsChannels) {
        int channels = 0;
        // With mixed waves the last one that is not null decides the channel count.
        for (const MemBuffer* record : *array)
            if (record)
                channels = record->GetChannels();
        if (channels > 0 && channels != m_channels) {
            m_channels = channels;
            rebuild = true;
        }
    }
    std::vector<MemBuffer*> records;
    std::vector<float*> pointers;
    std::vector<float> lastIndices;
    for (MemBuffer* record : *array) {
        // Counts in stereo frames if either the wave or the text is stereo. A mono wave of 1000
        // samples under a stereo text therefore ends at index 499, since each read takes two
        // floats.
        const int frameFloats = record && (record->GetChannels() == 2 || m_channels == 2) ? 2 : 1;
        // A buffer below one frame counts as an empty slot.
        if (record && (!record->GetData() || LastFrameIndex(*record, frameFloats) < 0))
            record = nullptr;
        records.push_back(record);
        pointers.push_back(record ? record->GetFloats() : nullptr);
        lastIndices.push_back(record ? static_cast<float>(LastFrameIndex(*record, frameFloats)) : 0.0f);
        if (record)
            record->AddReader(this);
    }
    // The array is not empty here, so the subtraction can't wrap; three waves give 2, the highest
    // index.
    for (float& lane : m_waveCount)
        lane = static_cast<float>(array->size() - 1);
    m_records = std::move(records);
    m_samplePointers = std::move(pointers);
    m_lastIndices = std::move(lastIndices);
    // The old addresses died with the old arrays, so both fields are taken again after the moves.
    m_pSamplePointers = m_samplePointers.data();
    m_pLastIndices = m_lastIndices.data();
    // The lock is still held, so the new channel count and the new text take effect together.
    if (!rebuild)
        return;
    m_text = ProgramText();
    Assemble();
    if (CSynth* synth = GetSynth())
        synth->Recompile(false);
}

CInstWaveArrayRead::CInstWaveArrayRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CWaveArrayReader(synth, parent, type, x, y, 2, true)
{
}

std::string CInstWaveArrayRead::GetDisplayName()
{
    return "Wave Array Read";
}

std::string CInstWaveArrayRead::GetDescription()
{
    return "Reads samples from a wave array. You can specify the index of the wave as well as the sample index "
           "within that wave.";
}

CInstWaveArrayMonoRead::CInstWaveArrayMonoRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                               int y)
    : CWaveArrayReader(synth, parent, type, x, y, 1, false)
{
}

std::string CInstWaveArrayMonoRead::GetDisplayName()
{
    return "Wave Array Mono Read";
}

std::string CInstWaveArrayMonoRead::GetDescription()
{
    return "Reads samples from an array of mono waves.";
}

} // namespace korvane
