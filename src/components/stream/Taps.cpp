/*
 * Each program here writes samples straight into fields of its component, whose addresses are
 * baked into the assembly text, and the data side reads those fields later. CStreamTap keeps a
 * component known to the engine: the derived constructor and AttachLinks add it, DetachLinks and
 * LeaveEngine remove it. A derived constructor has to set m_text, call Assemble and only then
 * Register. In the full Mono to Graph, ring position, length and graph size are changed together
 * under the engine lock, because the ring program and the copy into the graph rely on them
 * agreeing.
 */
#include "components/stream/Taps.h"

#include "components/data/DataPins.h"
#include "engine/CSoundCardOutput.h"
#include "engine/CSynth.h"
#include "registry/ConnectionKind.h"
#include "runtime/AddressText.h"
#include "runtime/EngineLock.h"

#include <algorithm>

namespace korvane {

using streamtext::AddressText;

namespace {

const char* const kMonoToGraphDescription = "Creates a graph from a mono signal. Use this to look at a signal on a "
                                            "display";

} // namespace

// The wrap test is for equality: with length 1024, position 1023 writes entry 1023, becomes 1024
// and is reset to 0. A position already past the length would not be reset there, and the mask
// alone would keep the write inside the ring. So mask must be a power of two minus 1, no larger
// than the ring's last index.
std::string MonoRingText(const float* ring, int mask, const std::int32_t* position, const std::int32_t* length)
{
    const std::string at = "mov eax," + AddressText(position) + ";\r\n";
    return at + "mov eax,[eax];\r\nand eax," + std::to_string(mask) + ";\r\nshl eax,2;\r\nadd eax," +
           AddressText(ring) + ";\r\nfld in0[0];\r\nfstp [eax];\r\n" + at + "inc [eax];\r\nmov eax," +
           AddressText(length) + ";\r\npush ebx;\r\nmov ebx,[eax];\r\n" + at + "mov eax,[eax];\r\ncmp eax,ebx;\r\n"
           "jnz end;" + at + "mov [eax],0;\r\nend:\r\npop ebx;\r\n";
}

// ---- Taps ----

CStreamTap::CStreamTap(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, Registration add,
                       Registration remove)
    : CKindAskingStream(synth, parent, type, x, y, kKindMono, false), m_pTapSynth(GetSynth()), m_add(add),
      m_remove(remove)
{
}

// Called while the object is still a CStreamTap, so a virtual LeaveEngine call made from here
// reaches the override below, with m_remove still alive.
CStreamTap::~CStreamTap()
{
    LeaveEngineOnce();
}

void CStreamTap::LeaveEngine()
{
    // Uses the engine remembered at construction, so add and remove address the same one.
    if (m_pTapSynth)
        (m_pTapSynth->*m_remove)(this);
    CKindAskingStream::LeaveEngine();
}

void CStreamTap::Register()
{
    if (m_pTapSynth)
        (m_pTapSynth->*m_add)(this);
}

// Mirror image of AttachLinks: the tap leaves the engine before its links go, and joins it only
// after they are back.
void CStreamTap::DetachLinks()
{
    if (m_pTapSynth)
        (m_pTapSynth->*m_remove)(this);
    CKindAskingStream::DetachLinks();
}

void CStreamTap::AttachLinks()
{
    CKindAskingStream::AttachLinks();
    Register();
}

void CStreamTap::L2R_ReLinkStream(int wave, int /*connector*/)
{
    CSynth* synth = GetSynth();
    if (!synth)
        return;
    if (IsPluginOnlyMode()) {
        synth->CompileOutput(wave);
        return;
    }
    // With neither driver active output stays null, the cast of null gives null, and nothing is
    // recompiled.
    CSoundCardOutput* output = nullptr;
    if (ActiveDriver == SoundDriver::Asio)
        output = synth->m_pAsioOut;
    else if (ActiveDriver == SoundDriver::DirectSound)
        output = synth->m_pDirectSoundOut;
    // The output component checks that it has a device selected.
    if (auto* component = dynamic_cast<CInstCustom*>(output))
        component->L2R_ReLinkStream(wave, 0);
}

// A tap has no stream output whose consumers could be asked, so it answers for itself.
bool CStreamTap::L2R_AmIRunning(int /*wave*/, int /*connector*/)
{
    return true;
}

// ---- Mono to Graph ----

CInstMonoToGraph::CInstMonoToGraph(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CStreamTap(synth, parent, type, x, y, &CSynth::AddMonoToGraph, &CSynth::RemoveMonoToGraph)
{
    m_text = MonoRingText(m_ring, kRingSize - 1, &m_position, &m_length);
    Assemble();
    Register();
}

std::string CInstMonoToGraph::GetDisplayName()
{
    return "Mono to Graph";
}

std::string CInstMonoToGraph::GetDescription()
{
    return kMonoToGraphDescription;
}

void CInstMonoToGraph::Initialise()
{
    L2R_ReLink(NewUniqueId(), 0);
    Resize(NewUniqueId());
}

void CInstMonoToGraph::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 1:
        Resize(wave);
        break;
    case 2:
        Capture(wave);
        break;
    default:
        break;
    }
}

void CInstMonoToGraph::Resize(int wave)
{
    // A missing NS input counts as 0 and becomes 1; a request for 20000 becomes 16384. The length
    // is thus at least one sample and fits the ring.
    const int length = std::clamp(GetInputCount() > 1 ? m_inputs[1]->R2L_GetInt(wave) : 0, 1, kRingSize);
    CEngineLock lock;
    m_graph.SetSize(length);
    // Starting again at 0 keeps the position below the new length. Left at 900 with a length of
    // 512, it would miss the equality test that wraps it.
    m_position = 0;
    m_length = length;
}

// The entry at the position is the next to be overwritten, hence the oldest. With length 4 and
// position 1 the graph receives entries 1, 2, 3 and then 0. The inner block releases the lock
// before the output fires.
void CInstMonoToGraph::Capture(int wave)
{
    {
        CEngineLock lock;
        const int position = std::clamp(m_position, 0, m_length);
        float* graph = m_graph.GetData();
        std::copy(m_ring + position, m_ring + m_length, graph);
        std::copy(m_ring, m_ring + position, graph + (m_length - position));
    }
    datapins::Fire(*this, 0, wave);
}

CFloatBuffer* CInstMonoToGraph::R2L_GetGraph(int /*wave*/, int /*connector*/)
{
    return &m_graph;
}

CInstMonoToGraphShort::CInstMonoToGraphShort(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CKindAskingStream(synth, parent, type, x, y, kKindMono, false)
{
    // The pass-through follows the ring program's end label, so it runs whether or not the
    // position wrapped.
    m_text = MonoRingText(m_ring, 2047, &m_position, &m_length) + "movaps xmm0,in0;\r\nmovaps out0,xmm0;\r\n";
    Assemble();
}

std::string CInstMonoToGraphShort::GetDisplayName()
{
    return "Mono to Graph";
}

std::string CInstMonoToGraphShort::GetDescription()
{
    return kMonoToGraphDescription;
}

// Copies at each read and in ring order, so the entries are not rotated to put the oldest first.
CFloatBuffer* CInstMonoToGraphShort::R2L_GetGraph(int /*wave*/, int /*connector*/)
{
    std::copy_n(m_ring, m_graph.GetCount(), m_graph.GetData());
    return &m_graph;
}

// ---- Mono to Float ----

CInstMonoToFloat::CInstMonoToFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CStreamTap(synth, parent, type, x, y, &CSynth::AddMonoToFloat, &CSynth::RemoveMonoToFloat)
{
    m_text = "mov eax," + AddressText(&m_value) + ";\r\nfld in0[0];\r\nfstp [eax];\r\n";
    Assemble();
    Register();
}

std::string CInstMonoToFloat::GetDisplayName()
{
    return "Mono to Float";
}

std::string CInstMonoToFloat::GetDescription()
{
    return "";
}

float CInstMonoToFloat::R2L_GetFloat(int /*wave*/, int /*connector*/)
{
    // Returns the stored copy, so the value handed out is exactly the one later compared, even if
    // the stream writes m_value in between.
    m_delivered = m_value;
    return m_delivered;
}

void CInstMonoToFloat::L2R_TriggerId(int wave, int /*connector*/)
{
    if (m_value != m_delivered)
        datapins::Fire(*this, 0, wave);
}

} // namespace korvane
