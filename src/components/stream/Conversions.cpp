/*
 * Builds small assembly programs that turn ints into floats, floats into ints, table entries into
 * samples and samples into a graph. The converters store their text in m_text before calling
 * Assemble. The two graph converters write addresses of their own members into it, so generated
 * code and C++ methods share the table, the capture and the position, and the object must not move
 * while that code is in use.
 */
#include "components/stream/Conversions.h"

#include "components/data/DataPins.h"
#include "components/stream/StreamText.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "registry/ConnectionKind.h"

#include <algorithm>
#include <exception>

namespace korvane {

using namespace streamtext;

namespace {

// The call-out of Poly to Graph's program: the component comes in ecx. The program calls it with whatever stack
// alignment it has, so the stack is realigned here.
__attribute__((thiscall, force_align_arg_pointer)) void CallTriggerSecondOutput(CInstCustom* component)
{
    // Nothing may unwind through the generated code.
    try {
        datapins::TriggerSecondOutput(*component);
    } catch (const std::exception&) {
    }
}

} // namespace

std::string PolyIntToPolyText(bool sse2)
{
    return sse2 ? "cvtdq2ps xmm0,in0;\r\nmovaps out0,xmm0;\r\n" : PerLane("fild in0[#];\r\nfstp out0[#];\r\n");
}

// Both forms follow the processor's current rounding mode instead of setting one. Under the
// default, nearest with ties to even, 2.5 becomes 2 and 3.5 becomes 4.
std::string PolyToPolyIntText(bool sse2)
{
    return sse2 ? "cvtps2dq xmm0,in0;\r\nmovaps out0,xmm0;\r\n" : PerLane("fld in0[#];\r\nfistp out0[#];\r\n");
}

// ---- PolyInt to Poly, Poly to PolyInt ----

CInstPolyIntToPoly::CInstPolyIntToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    if (synth) {
        m_text = PolyIntToPolyText(HasSse2);
        Assemble();
    }
}

std::string CInstPolyIntToPoly::GetDisplayName()
{
    return "PolyInt to Poly";
}

std::string CInstPolyIntToPoly::GetDescription()
{
    return "Converts a poly int signal to a poly signal by changing each sample from an int to a float";
}

CKindAskingStream::CKindAskingStream(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                     int kind, bool oncePerWave)
    : CInstDynBase2(synth, parent, type, x, y), m_kind(kind), m_oncePerWave(oncePerWave)
{
}

void CKindAskingStream::Initialise()
{
    if (GetSynth())
        L2R_ReLink(NewUniqueId(), 0);
}

void CKindAskingStream::L2R_ReLink(int wave, int /*connector*/)
{
    if (m_oncePerWave) {
        if (wave == m_lastRelinkWave)
            return;
        // Recorded before the request goes out, so a relink that comes back with the same wave
        // stops at the test above.
        m_lastRelinkWave = wave;
    }
    if (GetInputCount() > 0)
        m_inputs[0]->R2L_SetInOutType(NewUniqueId(), m_kind);
}

CInstPolyToPolyInt::CInstPolyToPolyInt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CKindAskingStream(synth, parent, type, x, y, kKindPoly, true)
{
    if (synth) {
        m_text = PolyToPolyIntText(HasSse2);
        Assemble();
    }
}

std::string CInstPolyToPolyInt::GetDisplayName()
{
    return "Poly to PolyInt";
}

std::string CInstPolyToPolyInt::GetDescription()
{
    return "Converts a poly signal to a poly int signal by rounding each sample from a float to an int";
}

// ---- Graph to Poly ----

CInstGraphToPoly::CInstGraphToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y), m_buffer(new float[kEntries]()), m_pBuffer(m_buffer.get())
{
    // The ramp covers 16 entries, from 1.0 through 0.9375 down to 0.0625; the rest stay at the
    // zeros the allocation gave them.
    for (int i = 0; i < 16; ++i)
        m_buffer[static_cast<std::size_t>(i)] = 1.0f - static_cast<float>(i) / 16.0f;
    m_text = ProgramText();
    Assemble();
}

// The mask wraps the index into the table: 2050 reads entry 2, at byte offset 8, and -1 reads
// entry 2047. The text embeds the address of m_pBuffer, not of the buffer, so the pointer is
// loaded when the code runs. ebx holds the byte offset meanwhile and is restored at the end.
std::string CInstGraphToPoly::ProgramText() const
{
    return "push ebx;\r\n" +
           PerLane("mov eax,in1[#];\r\nand eax,2047;\r\nshl eax,2;\r\nmov ebx,eax;\r\nmov eax," +
                   AddressText(&m_pBuffer) + ";\r\nmov eax,[eax];\r\nadd eax,ebx;\r\nfld [eax];\r\nfstp out0[#];\r\n") +
           "pop ebx;\r\n";
}

std::string CInstGraphToPoly::GetDisplayName()
{
    return "Graph to Poly";
}

std::string CInstGraphToPoly::GetDescription()
{
    return "Creates a poly signal wich consists of values extracted from a graph. The values are extracted using an "
           "poly int signal";
}

void CInstGraphToPoly::L2R_TriggerId(int /*wave*/, int /*connector*/)
{
    const CFloatBuffer* graph = GetInputCount() > 0 ? m_inputs[0]->R2L_GetGraph(NewUniqueId()) : nullptr;
    if (!graph || !graph->GetData())
        return;
    // The clamp bounds the copy on both sides: 3000 points copy 2048, 100 replace just the first
    // 100, and a negative count copies nothing.
    std::copy_n(graph->GetData(), std::clamp(graph->GetCount(), 0, kEntries), m_buffer.get());
}

// ---- Poly to Graph ----

CInstPolyToGraph::CInstPolyToGraph(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CKindAskingStream(synth, parent, type, x, y, kKindPoly, false)
{
    m_text = ProgramText();
    Assemble();
}

// One captured sample takes 16 bytes, hence the shift by 4: position 3 writes from byte 48. The
// position stops at 2047, which keeps the writes inside the capture, and the first jump then skips
// the call, so the trigger does not repeat. ecx is saved because it has to carry the component
// into the call.
std::string CInstPolyToGraph::ProgramText() const
{
    const std::string position = "mov eax," + AddressText(&m_position) + ";\r\n";
    const std::string last = std::to_string(kCapacity - 1);
    return "movaps xmm0,in0;\r\nmovaps out0,xmm0;\r\n" + position + "mov eax,[eax];\r\nshl eax,4;\r\nadd eax," +
           AddressText(m_capture) +
           ";\r\nfld in0[0];\r\nfstp [eax];\r\nadd eax,4;\r\nfld in0[1];\r\nfstp [eax];\r\nadd eax,4;\r\n"
           "fld in0[2];\r\nfstp [eax];\r\nadd eax,4;\r\nfld in0[3];\r\nfstp [eax];\r\n" +
           position + "mov eax,[eax];\r\ncmp eax," + last + ";\r\njz end;" + position + "inc [eax];\r\n"
           "mov eax,[eax];\r\ncmp eax," + last + ";\r\njnz donttrigger;" + "mov eax," + AddressText(this) +
           ";\r\npush ecx;\r\nmov ecx,eax;\r\nmov eax," +
           AddressText(reinterpret_cast<const void*>(&CallTriggerSecondOutput)) +
           ";\r\ncall eax;\r\npop ecx;\r\ndonttrigger:\r\nend:\r\n";
}

std::string CInstPolyToGraph::GetDisplayName()
{
    return "Poly to Graph";
}

std::string CInstPolyToGraph::GetDescription()
{
    return "Takes the first 2048 samples from a poly signal and creates a graph";
}

CFloatBuffer* CInstPolyToGraph::R2L_GetGraph(int /*wave*/, int /*connector*/)
{
    // Copied afresh on every pull, so points not captured yet read as the initial zeros. The
    // component keeps the graph, and the next pull overwrites it.
    for (int i = 0; i < kCapacity; ++i)
        m_graph.GetData()[i] = m_capture[i][0];
    return &m_graph;
}

} // namespace korvane
