// The per-sample run loop: the compiled per-sample routine runs once per sample under the engine lock, and lane 0 of
// every output's cell goes into the host's output channels, stored or added.
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "runtime/EngineLock.h"
#include "platform/GeneratedCodeCall.h"

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

int HostChannels(int hostCount, std::size_t components)
{
    const int count = static_cast<int>(components);
    // A negative host count means no limit from the host, so every registered component has a
    // channel. Otherwise the smaller number wins: 2 host channels with 5 components give 2, and 8
    // with 5 give 5.
    return hostCount < 0 ? count : std::min(hostCount, count);
}

void WriteCounterCell(std::uint8_t* dataBlock, std::int32_t counter)
{
    // The cell holds the counter as a float value, so 5 is stored as 5.0f.
    const float value = static_cast<float>(counter);
    std::memcpy(dataBlock + CSoundProcess::kSampleCounterOffset, &value, 4);
}

void WriteSilence(float** outputs, int outputCount, int start, int count)
{
    for (int j = 0; j < outputCount; ++j)
        std::fill(outputs[j] + start, outputs[j] + start + count, 0.0f);
}

} // namespace

void CSynth::SetHostChannelCounts(int inputs, int outputs)
{
    CEngineLock lock;
    m_hostInputCount = inputs;
    m_hostOutputCount = outputs;
}

void CSynth::ProcessBlock(float** inputs, float** outputs, int count, int start, bool commit, bool replace)
{
    {
        // Guards the input list while it is read, and is released before Process takes the lock
        // for the block itself.
        CEngineLock lock;
        const int inputCount = HostChannels(m_hostInputCount, m_vstInputs.size());
        for (int i = 0; i < inputCount; ++i)
            m_vstInputs[static_cast<std::size_t>(i)]->SetHostInput(inputs[i] + start, count);
    }
    Process(count, outputs, start, commit, replace);
}

void CSynth::WriteOutputs(float** outputs, int index, int outputCount, bool replace) const
{
    // The slots date from the last compile, so their number can differ from the number of
    // registered outputs; the smaller bound keeps both arrays in range.
    const int slots = std::min(outputCount, static_cast<int>(m_outputSlots.size()));
    for (int j = 0; j < slots; ++j) {
        const float* slot = m_outputSlots[static_cast<std::size_t>(j)];
        const float value = slot ? *slot : 0.0f;
        if (replace)
            outputs[j][index] = value;
        else
            outputs[j][index] += value;
    }
    // Outputs registered after the last compile have no slot: silence.
    if (replace) {
        // Only needed when storing: in adding mode, silence leaves the host's samples as they are.
        for (int j = slots; j < outputCount; ++j)
            outputs[j][index] = 0.0f;
    }
}

int CSynth::HostedPieceLength(int wanted) const
{
    int piece = wanted;
    // The nearest boundary of the hosted plug-ins ends the piece: 100 frames wanted, with
    // boundaries at 64 and 30, give 30.
    for (CInstCustom* plugin : m_hostedPlugins)
        piece = std::min(piece, plugin->HostedFramesToBoundary());
    // A piece of 0 would keep the loop in Process from ever advancing.
    return std::max(piece, 1);
}

void CSynth::ProcessHostedPieces(int frames)
{
    for (CInstCustom* plugin : m_hostedPlugins)
        plugin->ProcessHostedBlock(frames);
}

void CSynth::Process(int count, float** outputs, int start, bool commit, bool replace)
{
    const CEngineBlockMark block;
    // Tested before the lock too, so a block arriving during teardown need not wait for it.
    if (m_closing) {
        WriteSilence(outputs, HostChannels(m_hostOutputCount, m_outputs.size()), start, count);
        return;
    }
    LockEngine();
    const int outputCount = HostChannels(m_hostOutputCount, m_outputs.size());
    // A block that waited for the lock while the engine was being torn down must not run its code.
    if (m_closing) {
        UnlockEngine();
        WriteSilence(outputs, outputCount, start, count);
        return;
    }
    std::uint8_t* dataBlock = m_pMainProcess->GetDataBlock();
    const std::int32_t counter = m_sampleCounter;
    // The cell must hold the block's first counter before the first sample runs.
    WriteCounterCell(dataBlock, counter);
    for (int i = 0; i < count;) {
        const int piece = HostedPieceLength(count - i);
        // The inner loop advances `i` itself. With 100 frames and a boundary at 30, samples 0 to
        // 29 run, the plug-ins process 30 frames, and the next piece is measured from the 70 left.
        for (const int end = i + piece; i < end; ++i) {
            CallGeneratedCode(m_pSampleCode, dataBlock, counter + i);
            WriteOutputs(outputs, start + i, outputCount, replace);
            // Moves the cell on for the next sample. Without commit it stays at the block's start,
            // while the counter passed to the routine still advances.
            if (commit)
                WriteCounterCell(dataBlock, counter + i + 1);
        }
        ProcessHostedPieces(piece);
    }
    UpdateAllReleases(count);
    // Copied under the lock and called after its release, so a listener may change m_postBlock
    // from OnBlockEnd without disturbing the loop.
    m_postBlockSnapshot.assign(m_postBlock.begin(), m_postBlock.end());
    UnlockEngine();
    for (CInstCustom* listener : m_postBlockSnapshot)
        listener->OnBlockEnd();
    // Without commit the next block starts again from the same counter.
    if (commit)
        m_sampleCounter = counter + count;
}

} // namespace korvane
