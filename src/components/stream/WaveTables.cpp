/*
 * A wave table is a stack of versions of one cycle, each row holding one harmonic more than the
 * row before until the spectrum is complete. The builder takes points from its input, transforms
 * them once and transforms back once per row, then offers the table as a memory buffer. The reader
 * picks a row from the frequency of each lane and interpolates between two neighbouring entries of
 * that row. It reaches the table through m_pTable, which is exchanged under the engine lock and is
 * null when there is no usable table.
 */
#include "components/stream/WaveTables.h"

#include "components/data/DataPins.h"
#include "components/data/FftRoutines.h"
#include "components/stream/StreamText.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "runtime/CFloatBuffer.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <array>

namespace korvane {

using namespace streamtext;

namespace {

const ComponentNames kWaveTableNames{
    "Wave Table", "Creates a 256x256 bandlimited wavetable from an array of points defininig the shape of the wave"};

// Must stay the base-2 logarithm of the row length: 2^8 = 256.
constexpr int kLog2Length = 8;

} // namespace

// ---- Wave Table ----

void BuildBandLimitedRows(const float* points, int count, float* table)
{
    // Points beyond the row length are ignored and missing ones count as 0. With a count of 0,
    // points may be null, and the table comes out all zero.
    constexpr int n = CInstWaveTable::kRowLength;
    std::array<double, n> re{}, im{};
    for (int i = 0; i < std::min(count, n); ++i)
        re[static_cast<std::size_t>(i)] = points[i];
    FftSplitComplex(1, kLog2Length, re.data(), im.data());
    std::array<double, n> rowRe{}, rowIm{};
    for (int j = 0; j < CInstWaveTable::kRows; ++j) {
        rowRe.fill(0.0);
        rowIm.fill(0.0);
        // Bin k and its mirror n - k belong to the same harmonic, and keeping both makes the
        // result real, so only rowRe is stored. Row 3 keeps bins 1 to 3 and 253 to 255. Bin 0 is
        // left out, so no row has a constant offset and row 0 is silent. From row 128 on, all the
        // other bins are present.
        for (int k = 1; k <= std::min(j, n - 1); ++k) {
            rowRe[static_cast<std::size_t>(k)] = re[static_cast<std::size_t>(k)];
            rowIm[static_cast<std::size_t>(k)] = im[static_cast<std::size_t>(k)];
            rowRe[static_cast<std::size_t>(n - k)] = re[static_cast<std::size_t>(n - k)];
            rowIm[static_cast<std::size_t>(n - k)] = im[static_cast<std::size_t>(n - k)];
        }
        FftSplitComplex(-1, kLog2Length, rowRe.data(), rowIm.data());
        for (int i = 0; i < n; ++i)
            table[j * n + i] = static_cast<float>(rowRe[static_cast<std::size_t>(i)]);
    }
}

CInstWaveTable::CInstWaveTable(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kWaveTableNames),
      m_record(std::make_unique<MemBuffer>(m_table, kTableBytes, 0))
{
}

CInstWaveTable::~CInstWaveTable()
{
    LeaveEngineOnce();
}

void CInstWaveTable::LeaveEngine()
{
    // Readers let go first, while the record and the table still exist.
    m_record->DetachDataReaders();
    CInstNamed::LeaveEngine();
}

void CInstWaveTable::Initialise()
{
    Build(NewUniqueId());
}

void CInstWaveTable::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) == 1)
        Build(wave);
}

MemBuffer* CInstWaveTable::R2L_GetMem(int /*wave*/, int /*connector*/)
{
    return m_record.get();
}

void CInstWaveTable::Build(int wave)
{
    const float* points = nullptr;
    int count = 0;
    // A float array takes precedence and a graph is the fallback; with neither, the table is
    // filled with zeros.
    if (GetInputCount() > 0) {
        if (const FloatArrayValue* array = m_inputs[0]->R2L_GetFloatArray(NewUniqueId())) {
            points = array->data();
            count = static_cast<int>(array->size());
        } else if (const CFloatBuffer* graph = m_inputs[0]->R2L_GetGraph(NewUniqueId())) {
            points = graph->GetData();
            count = points ? graph->GetCount() : 0;
        }
    }
    BuildBandLimitedRows(points, count, m_table);
    // Fires only after the table is complete.
    if (GetOutputCount() > 1)
        datapins::Fire(*this, 1, wave);
}

// ---- Wave Table Read ----

CInstWaveTableRead::CInstWaveTableRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    m_text = ProgramText(HasSse2);
    Assemble();
}

CInstWaveTableRead::~CInstWaveTableRead()
{
    LeaveEngineOnce();
}

void CInstWaveTableRead::LeaveEngine()
{
    Take(nullptr);
    CInstDynBase2::LeaveEngine();
}

std::string CInstWaveTableRead::ProgramText(bool sse2) const
{
    std::string text = "float var=0.0;\r\nfloat one=1.0;\r\nfloat waveIndex=0.0;\r\nfloat mult=256;\r\n"
                       "float half=-0.5;\r\nfloat h=0.5;\r\nfloat max=255;\r\nfloat iLower=0.0;\r\n"
                       "float iUpper=0.0;\r\nfloat fRest=0.0;\r\nfloat fUpper=0.0;\r\nfloat fLower=0.0;\r\n";
    if (sse2)
        text += "int tff=255;\r\nint iOne=1;\r\n";
    // ebx keeps the table's address through to the lookups, so nothing in between may change it.
    // Without a table the jump leaves out0 as it was.
    text += "push eax;\r\npush ebx;\r\nmov eax," + AddressText(&m_pTable) +
            ";\r\nmov eax,[eax];\r\ncmp eax,0;\r\njz end;mov ebx,eax;\r\n";
    // The row: the nearest integer to min(1/f, 255) - 0.5, times 1024 bytes.
    text += "movaps xmm0,in0;\r\nrcpps xmm0,xmm0;\r\nminps xmm0,max;\r\naddps xmm0,half;\r\n";
    // The row number is the count of harmonics that fit below half the sample rate. At f = 0.03,
    // 1/f is 33.3, less 0.5 rounds to 33, and harmonic 33 lies at 0.99. The byte offset is 33 x
    // 1024 = 33792. Masking with 255 keeps a negative frequency inside the table as well.
    if (sse2)
        text += "cvtps2dq xmm2,xmm0;\r\npand xmm2,tff;\r\npslld xmm2,10;\r\nmovaps waveIndex,xmm2;\r\n";
    else
        text += "movaps waveIndex,xmm0;\r\n" + PerLane("fld waveIndex[#];\r\nfistp waveIndex[#];\r\n") +
                PerLane("mov eax,waveIndex[#];\r\nand eax,255;\r\nshl eax,10;\r\nmov waveIndex[#],eax;\r\n");
    // The position p = (phase + Phase) x 256.
    text += PhaseAccumulator("h") + "addps xmm0,in1;\r\nmulps xmm0,mult;\r\nmovaps out0,xmm0;\r\n";
    // Leaves round(p) - p - 0.5, a value from -1 to 0. For p = 10.3 that is 10 - 10.3 - 0.5 =
    // -0.8. The fRest cell briefly holds the rounded integer before the result replaces it.
    const std::string restByFist = "fld out0[#];\r\nfist fRest[#];\r\nfild fRest[#];\r\nfxch;\r\nfsub;\r\n"
                                   "fld half[0];\r\nfadd;\r\nfstp fRest[#];\r\n";
    if (sse2) {
        text += "cvtps2dq xmm2,xmm0;\r\nmovaps iLower,xmm2;\r\npaddd xmm2,iOne;\r\nmovaps iUpper,xmm2;\r\n";
        // Lane 0 reaches the same value through frndint, without the detour through memory.
        text += "fld out0[0];\r\nfrndint;\r\nfld out0[0];\r\nfsub;\r\nfld half[0];\r\nfadd;\r\nfstp fRest[0];\r\n";
        for (char lane = '1'; lane <= '3'; ++lane) {
            std::string rest = restByFist;
            std::replace(rest.begin(), rest.end(), '#', lane);
            text += rest;
        }
    } else {
        text += PerLane("fld out0[#];\r\nfistp iLower[#];\r\nmov eax,iLower[#];\r\nadd eax,1;\r\nmov iUpper[#],eax;\r\n");
        text += PerLane(restByFist);
    }
    // Masking the entry number closes the cycle: the upper neighbour of entry 255 is entry 0, and
    // -1 reads entry 255.
    const std::string lookup = "and eax,255;\r\nshl eax,2;\r\nadd eax,ebx;\r\nadd eax,waveIndex[#];\r\nfld [eax];\r\n";
    // Computes lower + (lower - upper) x fRest; the negative fRest turns this into a normal blend.
    // For p = 10.3 it is 0.2 of entry 10 plus 0.8 of entry 11. out0 held p until now, so it is
    // overwritten last.
    text += PerLane("mov eax,iLower[#];\r\n" + lookup + "fstp fLower[#];\r\nmov eax,iUpper[#];\r\n" + lookup +
                    "fstp fUpper[#];\r\nfld fLower[#];\r\nfld fLower[#];\r\nfld fUpper[#];\r\nfsub;\r\n"
                    "fld fRest[#];\r\nfmul;\r\nfadd;\r\nfstp out0[#];\r\n");
    return text + "end:\r\npop ebx;\r\npop eax;\r\n";
}

std::string CInstWaveTableRead::GetDisplayName()
{
    return "Wave Table Read";
}

std::string CInstWaveTableRead::GetDescription()
{
    return "Generates a bandlimited Custom wave using a 256*256 sample wave table and linear interpolation";
}

void CInstWaveTableRead::Take(MemBuffer* buffer)
{
    // The code reads whole rows of the table: a smaller buffer is no table.
    if (buffer && (!buffer->GetData() || buffer->GetSize() < static_cast<std::uint32_t>(CInstWaveTable::kTableBytes)))
        buffer = nullptr;
    CEngineLock lock;
    // Compared after the size check, so an undersized buffer counts as no change when no table is
    // held.
    if (buffer == m_record.Get())
        return;
    m_record.Hold(buffer);
    m_pTable = buffer ? buffer->GetFloats() : nullptr;
}

void CInstWaveTableRead::FetchTable()
{
    Take(GetInputCount() > 2 ? m_inputs[2]->R2L_GetMem(NewUniqueId()) : nullptr);
}

void CInstWaveTableRead::Initialise()
{
    FetchTable();
}

void CInstWaveTableRead::InputLinksChanged(int /*index*/)
{
    FetchTable();
}

void CInstWaveTableRead::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) == 2)
        FetchTable();
}

void CInstWaveTableRead::AttachLinks()
{
    CInstDynBase2::AttachLinks();
    FetchTable();
}

void CInstWaveTableRead::DetachLinks()
{
    CInstDynBase2::DetachLinks();
    // Nulls m_pTable, so a program still running skips the lookup.
    Take(nullptr);
}

void CInstWaveTableRead::OnMemReleased(MemBuffer* buffer)
{
    if (buffer != m_record.Get())
        return;
    // Forget and the null pointer share one lock, so the program can't start on a table that is
    // going away.
    CEngineLock lock;
    m_record.Forget();
    m_pTable = nullptr;
}

} // namespace korvane
