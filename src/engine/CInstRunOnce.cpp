/*
 * Compiles what feeds the signal input into two private routines, runs them on a process of its
 * own and times each sample. Changed links lead through Relayout to a new layout, compile and run,
 * a stream relink compiles and runs on the existing layout, and a trigger only runs again.
 * RunAnalysis keeps the values and cycle counts that the R2L getters hand out. Two flags guard the
 * order: CompileAndRun needs m_dataLaidOut, and RunAnalysis needs m_compiled.
 */
#include "engine/CInstRunOnce.h"

#include "assembler/CodeListing.h"
#include "engine/CComp.h"
#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "engine/ComponentPlace.h"
#include "runtime/EngineLock.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/ExecutableBuffer.h"
#include "platform/GeneratedCodeCall.h"
#include "platform/MessageBox.h"
#include "registry/ConnectionKind.h"

#include <x86intrin.h>

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {
constexpr std::uint8_t kReturn = 0xC3;
constexpr std::int16_t kMidiToPolyType = 13;
constexpr std::int16_t kVoicesToPolyType = 366;
// These are connector positions used to index m_inputs, so their order must follow the component's
// inputs.
enum { kSignalInput, kSamplesInput, kRecalcInput };
enum { kSamplesOutput, kCodeOutput, kCyclesOutput };

std::unique_ptr<ExecutableBuffer> NewCodeBuffer()
{
    auto buffer = std::make_unique<ExecutableBuffer>(CInstRunOnce::kCodeBufferSize);
    buffer->Data()[0] = kReturn;
    buffer->MakeExecutable();
    return buffer;
}

std::unique_ptr<CFloatBuffer> GraphOf(const std::vector<float>& values)
{
    auto graph = std::make_unique<CFloatBuffer>(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), graph->GetData());
    return graph;
}
} // namespace

// A process exists from the start because LeaveEngine, DetachLinks and RunAnalysis use m_pProcess
// without a null test.
CInstRunOnce::CInstRunOnce(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y), m_pSampleCode(NewCodeBuffer()), m_pInitCode(NewCodeBuffer()),
      m_pProcess(new CSoundProcess(GetSynth()))
{
}

CInstRunOnce::~CInstRunOnce()
{
    LeaveEngineOnce();
    // LeaveEngine still uses the process, so it is deleted afterwards.
    delete m_pProcess;
}

void CInstRunOnce::LeaveEngine()
{
    m_pProcess->Disconnect(this);
    CInstCustom::LeaveEngine();
}

std::string CInstRunOnce::GetDisplayName()
{
    return "Signal Analyser";
}

std::string CInstRunOnce::GetDescription()
{
    return "Allows you to look at a portion of a signal. You specify a number of samples and then the Recalc trigger "
           "tells the component when to start the analysis.\nThe result is a graph of the samples and a graph of the "
           "number of cpu cycles used for each sample.\nThe code used to process the signal is also an output";
}

const std::uint8_t* CInstRunOnce::GetSampleCode() const
{
    return m_pSampleCode->Data();
}

const std::uint8_t* CInstRunOnce::GetInitCode() const
{
    return m_pInitCode->Data();
}

// ---- Layout and compile ----

bool CInstRunOnce::Layout(int wave)
{
    int size = CSoundProcess::kFirstCellOffset;
    m_inputs[kSignalInput]->R2L_AllocateOffsets(wave, &size);
    CSoundProcess* process = CSoundProcess::TryCreate(GetSynth(), size);
    m_dataLaidOut = process != nullptr;
    if (!process) {
        // Nothing runs, and no code is written for this layout, until one fits.
        m_compiled = false;
        ShowMessage("CInstRunOnce::Layout> error: data>" + std::to_string(CSoundProcess::kMaxBlockSize));
        return false;
    }
    // The old process is given up only once its successor exists. After a failed layout m_pProcess
    // thus stays valid, while the cleared flags keep code from running on it.
    m_pProcess->Detach(this);
    m_pProcess = process;
    return true;
}

void CInstRunOnce::Initialise()
{
    if (!GetSynth() || m_initialised)
        return;
    m_initialised = true;
    // Layout comes before the compile because the code is written for the offsets and the data
    // block that it settles.
    const int id = NewUniqueId();
    L2R_ReLink(id, 0);
    if (Layout(id))
        vCompile(id, m_pProcess->GetDataBlock());
}

void CInstRunOnce::L2R_ReLink(int wave, int /*connector*/)
{
    if (wave == m_typeRelinkId)
        return;
    m_typeRelinkId = wave;
    if (StandsAtOwnIndex(*this))
        m_inputs[kSignalInput]->R2L_SetInOutType(NewUniqueId(), kKindPoly);
}

void CInstRunOnce::vCompile(int wave, std::uint8_t* dataBlock)
{
    CComp::Routines routines;
    {
        // The lock covers only the writing of the code, so it is released before a message box can
        // wait for the user.
        CEngineLock lock;
        m_pSampleCode->MakeWritable();
        m_pInitCode->MakeWritable();
        routines = CComp::WriteRoutines(
            dataBlock, m_pSampleCode->Data(), m_pInitCode->Data(), kCodeBufferSize,
            [&](CCompileTarget& target, int stage, std::uint8_t* buffer, int* position) {
                CComp::GatherStageCode(wave, m_inputs, target, stage, buffer, position);
            });
        m_pSampleCode->MakeExecutable();
        m_pInitCode->MakeExecutable();
    }
    // One message per routine that is too long or did not fit.
    const bool sampleTooLong = routines.overflowed == 0 || routines.sampleLength > kReportedCodeSize;
    const bool initTooLong = routines.overflowed == 1 || (routines.overflowed < 0 && routines.initLength > kReportedCodeSize);
    // Both routines are judged separately, so one compile can show the message twice.
    for (bool tooLong : {sampleTooLong, initTooLong}) {
        if (tooLong)
            ShowMessage("CInstRunOnce::vCompile> error: using more than 40000 bytes");
    }
    // RunAnalysis would return at once without this flag. The samples output is triggered after
    // the run, when its new graph exists; the listing is ready before it.
    m_compiled = true;
    m_outputs[kCodeOutput]->L2R_TriggerId(NewUniqueId());
    RunAnalysis(-1);
    m_outputs[kSamplesOutput]->L2R_TriggerId(wave);
}

void CInstRunOnce::CompileAndRun(int wave)
{
    if (!m_dataLaidOut)
        return;
    {
        CEngineLock lock;
        m_pSampleCode->MakeWritable();
        m_pInitCode->MakeWritable();
        // The initialisation buffer is passed before the sample buffer here, the reverse of
        // WriteRoutines in vCompile.
        CComp::CompileAll(wave, m_inputs, m_pInitCode->Data(), m_pSampleCode->Data(), m_pProcess);
        m_pSampleCode->MakeExecutable();
        m_pInitCode->MakeExecutable();
    }
    m_compiled = true;
    RunAnalysis(-1);
    // Fresh ids let a component linked to several of these outputs respond to each, even if it
    // ignores an id it has seen.
    for (int output : {kSamplesOutput, kCodeOutput, kCyclesOutput})
        m_outputs[output]->L2R_TriggerId(NewUniqueId());
}

void CInstRunOnce::Relayout()
{
    const int id = NewUniqueId();
    // The result can be ignored, since CompileAndRun returns when m_dataLaidOut is false.
    Layout(id);
    CompileAndRun(id);
}

void CInstRunOnce::InputLinksChanged(int /*index*/)
{
    Relayout();
}

void CInstRunOnce::L2R_RelinkInLinksChanged(int wave, int connector)
{
    // The stored id is shared with L2R_ReLinkStream, so a wave that arrives both ways is handled
    // once.
    if (ConnectorIndex(connector) != kSignalInput || wave == m_relinkId)
        return;
    m_relinkId = wave;
    Relayout();
}

void CInstRunOnce::L2R_ReLinkStream(int wave, int /*connector*/)
{
    if (wave == m_relinkId)
        return;
    m_relinkId = wave;
    CompileAndRun(wave);
}

void CInstRunOnce::L2R_GetCompileInsts(int /*wave*/, ComponentList* list, int /*connector*/)
{
    if (!list->empty()) {
        const std::int16_t first = list->front()->GetTypeId();
        if (first == kMidiToPolyType || first == kVoicesToPolyType)
            return;
    }
    // No wave is remembered here, so the search keeps a second visit from listing the component
    // twice.
    if (std::find(list->begin(), list->end(), this) == list->end())
        list->push_back(this);
}

void CInstRunOnce::DetachLinks()
{
    // Stops further runs until the next compile, because the code was written for the links now
    // being cut.
    m_compiled = false;
    m_pProcess->Disconnect(this);
    CInstCustom::DetachLinks();
}

void CInstRunOnce::L2R_DataChange(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) == kSignalInput)
        ShowMessage("CInstRunOnce::L2R_DataChange");
}

// ---- Running ----

void CInstRunOnce::L2R_TriggerId(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input != kSamplesInput && input != kRecalcInput)
        return;
    RunAnalysis(-1);
    m_outputs[kSamplesOutput]->L2R_TriggerId(wave);
    m_outputs[kCyclesOutput]->L2R_TriggerId(wave);
}

void CInstRunOnce::RunAnalysis(int limit)
{
    m_pProcess->Disconnect(this);
    if (!m_compiled)
        return;
    const int id = NewUniqueId();
    const int n = std::max(m_inputs[kSamplesInput]->R2L_GetInt(id), 1);
    m_count = n;
    m_sampleValues.assign(static_cast<std::size_t>(n), 0.0f);
    m_cycleValues.assign(static_cast<std::size_t>(n), 0.0f);
    // A limit of -1 means all samples. With n = 1000, a limit of 100 runs 100 and leaves 900 zeros
    // in the graphs, 2000 runs 1000, and -5 runs none.
    const int count = limit != -1 && limit < n ? std::max(limit, 0) : n;

    InputConnector& signal = *m_inputs[kSignalInput];
    for (int lane = 0; lane < CSoundProcess::kChannelCount; ++lane)
        signal.R2L_InitDataAt(id, m_pProcess, lane);
    const int offset = signal.R2L_GetOffset();
    std::uint8_t* block = m_pProcess->GetDataBlock();
    // All bits set mark the four lanes as active, so code that masks with this cell lets their
    // values through.
    std::memset(block + CSoundProcess::kActiveMaskOffset, 0xFF, 16);
    {
        CEngineLock lock;
        // Initialisation runs once, and the samples then share the block, so state carries over
        // from one to the next.
        CallGeneratedCode(m_pInitCode->Data(), block, 0);
        for (int i = 0; i < count; ++i) {
            // The low 32 bits are enough for short spans, as unsigned subtraction survives one
            // wrap: start 0xFFFFFFF0 and end 0x10 give 32. The count includes the cost of the call
            // itself.
            const std::uint32_t start = static_cast<std::uint32_t>(__rdtsc());
            CallGeneratedCode(m_pSampleCode->Data(), block, i);
            const std::uint32_t end = static_cast<std::uint32_t>(__rdtsc());
            // Four bytes are read, so the graph shows lane 0 only.
            std::memcpy(&m_sampleValues[static_cast<std::size_t>(i)], block + offset, 4);
            m_cycleValues[static_cast<std::size_t>(i)] = static_cast<float>(end - start);
        }
    }
    m_samplesRun = count;
    // The earlier graphs are destroyed here, so pointers obtained from R2L_GetGraph do not outlast
    // a new run.
    m_pSamples = GraphOf(m_sampleValues);
    m_pCycles = GraphOf(m_cycleValues);
}

CFloatBuffer* CInstRunOnce::R2L_GetGraph(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case kSamplesOutput:
        return m_pSamples.get();
    case kCyclesOutput:
        return m_pCycles.get();
    default:
        return nullptr;
    }
}

std::string CInstRunOnce::R2L_GetString(int /*wave*/, int /*connector*/, void* /*context*/)
{
    return "***** Init ***** \r\n" + DisassembleCode(m_pInitCode->Data(), kCodeBufferSize) +
           "***** Sample Rate ***** \r\n" + DisassembleCode(m_pSampleCode->Data(), kCodeBufferSize);
}

FloatArrayValue* CInstRunOnce::R2L_GetFloatArray(int /*wave*/, int /*connector*/)
{
    m_sampleArray.clear();
    if (m_pSamples)
        m_sampleArray.assign(m_pSamples->GetData(), m_pSamples->GetData() + m_pSamples->GetCount());
    // The caller gets the member itself, which the next call refills; before the first run it is
    // empty.
    return &m_sampleArray;
}

int CInstRunOnce::R2L_GetInt(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) != kCyclesOutput || m_samplesRun < 1)
        return 0;
    double total = 0.0;
    for (int i = 0; i < m_samplesRun && i < static_cast<int>(m_cycleValues.size()); ++i)
        total += m_cycleValues[static_cast<std::size_t>(i)];
    // Dividing by the samples run keeps the unused zeros of a limited run out of the average. The
    // fraction is cut off: 100, 101 and 101 cycles give 100.
    return static_cast<int>(total / m_samplesRun);
}

} // namespace korvane
