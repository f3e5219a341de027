/*
 * Generates assembler text that stores each sample's four lanes straight into this object's
 * buffer, and turns the result into a trace and a graph. R2L_InitDataAt restarts the capture and
 * ties the component to a sound process; the generated code then advances the shared counter. When
 * the process goes, OnSoundProcessGone copies the first lane into a separate graph, which stays
 * unchanged while a later capture runs.
 */
#include "components/gui/CInstPolyDisplay.h"

#include "assembler/LanguageEntryPoints.h"
#include "components/data/DataPins.h"
#include "engine/CSoundProcess.h"
#include "drawing/TraceLines.h"
#include "engine/CSynth.h"
#include "runtime/AddressText.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr graphics::ARGB kTraceColour = 0x80FFFF00;
constexpr int kTraceSamples = 100;

} // namespace

// The counter counts floats, so eax*4 is a byte offset and 4 counts make one 16-byte slot. At 8184
// the sample goes to slot 2046 and the counter moves to 8188; from then on the jump skips the
// increments and each sample lands in slot 2047. The jump spans exactly the increment text, so pop
// ebp runs on both paths.
std::string CInstPolyDisplay::CaptureText(const void* buffer, const void* counter)
{
    using streamtext::AddressText;
    const std::string counterAddress = AddressText(counter);
    std::string increment = "mov eax," + counterAddress + ";";
    for (int i = 0; i < 4; ++i)
        increment += "inc [eax];";
    return "movaps xmm0,in0;push ebp;mov ebp," + AddressText(buffer) + ";mov eax," + counterAddress +
           ";mov eax,[eax];movaps dword ptr [ebp + eax*4 +0],xmm0;mov eax," + counterAddress +
           ";mov eax,[eax];\ncmp eax," + std::to_string(kCounterLimit) + ";\njg " +
           std::to_string(SizeGeneratedText(increment)) + ";" + increment + "pop ebp;movaps out0,xmm0;";
}

CInstPolyDisplay::CInstPolyDisplay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CPolyDisplayBase(synth, parent, type, x, y), m_buffer(std::make_unique<Slot[]>(kSlots))
{
    // The text holds the raw addresses of the buffer and the counter, so neither may move or be
    // reallocated while the code can run. The buffer starts zeroed, which draws as a flat line.
    m_code[0] = CaptureText(m_buffer.get(), &m_counter);
}

CInstPolyDisplay::~CInstPolyDisplay()
{
    LeaveEngineOnce();
}

void CInstPolyDisplay::LeaveEngine()
{
    // The processes hold this component as an owner and must drop it before it is destroyed.
    for (CSoundProcess* process : m_processes)
        process->RemoveOwner(this);
    CPolyDisplayBase::LeaveEngine();
}

void CInstPolyDisplay::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    if (!Once(m_initId, wave))
        return;
    // Clearing the first lane is enough, as the graph and the trace read no other.
    for (int i = 0; i < kSlots; ++i)
        m_buffer[static_cast<std::size_t>(i)].lanes[0] = 0.0f;
    m_counter = 0;
    for (auto& input : m_inputs)
        input->R2L_InitDataAt(wave, process, lane);
    process->AddOwner(this);
    if (std::find(m_processes.begin(), m_processes.end(), process) == m_processes.end())
        m_processes.push_back(process);
}

void CInstPolyDisplay::OnSoundProcessGone(CSoundProcess* process)
{
    std::erase(m_processes, process);
    auto graph = std::make_unique<CFloatBuffer>(kSlots);
    for (int i = 0; i < kSlots; ++i)
        graph->GetData()[i] = m_buffer[static_cast<std::size_t>(i)].lanes[0];
    // Replaces the earlier graph, so a pointer got from R2L_GetGraph is valid only until the next
    // process goes. The output fires after this, when the new graph can already be read.
    m_graph = std::move(graph);
    m_counter = 0;
    CSynth* synth = GetSynth();
    if (synth && GetParent() && GetParent() == synth->m_pCurrentModule)
        synth->InvalidateArea(this, false, 0, 0, 0, 0, false);
    if (GetOutputCount() > 1)
        datapins::FireNew(*this, 1);
}

// Null until a process has gone; the component keeps ownership.
CFloatBuffer* CInstPolyDisplay::R2L_GetGraph(int, int)
{
    return m_graph.get();
}

void CInstPolyDisplay::Draw(graphics::Graphics* graphics, float z, CInstCustom* drawAt, const graphics::RectF* clip)
{
    CInstCustom::Draw(graphics, z, drawAt, clip);
    const graphics::Pen pen(kTraceColour, 2.0f);
    const float left = (m_x + 2.0f) * z;
    // The position follows the zoom but the trace's height does not: with m_y 10 and zoom 2 the
    // zero line is at 44 and a value of 0.5 at 34.
    const float top = (m_y + 2.0f) * z + 20.0f;
    // One pixel per sample, 20 pixels for a value of 1; the first line goes from the first point to itself.
    std::vector<graphics::PointF> points;
    for (int i = 0; i < kTraceSamples; ++i) {
        points.push_back({left + static_cast<float>(i), top - 20.0f * m_buffer[static_cast<std::size_t>(i)].lanes[0]});
        if (i == 0)
            points.push_back(points.front());
    }
    DrawTraceLines(*graphics, pen, points);
}

} // namespace korvane
