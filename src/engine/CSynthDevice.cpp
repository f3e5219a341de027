// The sound-card block callbacks of the design environment. The DirectSound layer and the ASIO host call them once
// per device block; they hand the block to the active output component's renderer and measure the time the block
// took against its length for the CPU meter. The whole block runs under the engine lock, so that the components it
// reaches cannot go away during it; a block that gives up the lock while a driver starts or stops is silence.
#include "platform/EditorSettings.h"
#include "engine/CSoundCardOutput.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "model/CInstCustom.h"

#include <algorithm>
#include <chrono>

namespace korvane {

namespace {

using MeterClock = std::chrono::steady_clock;

// The load of a block in percent: the time it took against the audio time it holds.
float BlockLoad(MeterClock::time_point started, float blockSeconds)
{
    const std::chrono::duration<float> elapsed = MeterClock::now() - started;
    return elapsed.count() / blockSeconds * 100.0f;
}

void ZeroChannels(float** outputs, int outputCount, int frames)
{
    for (int j = 0; j < outputCount; ++j)
        std::fill(outputs[j], outputs[j] + frames, 0.0f);
}

} // namespace

int CSynth::DeviceHostedPieceLength(int wanted) const
{
    return GetEditorSettings().m_internal == EditorSettings::kInternalModeCode ? HostedPieceLength(wanted) : wanted;
}

void CSynth::ProcessHostedForDevice(int frames)
{
    if (GetEditorSettings().m_internal == EditorSettings::kInternalModeCode)
        ProcessHostedPieces(frames);
}

void CSynth::RenderDirectSoundBlock(int sampleCount, std::int16_t* buffer)
{
    if (m_closing) {
        std::fill(buffer, buffer + sampleCount, std::int16_t{0});
        return;
    }
    const int frames = sampleCount / 2;
    const float blockSeconds = static_cast<float>(frames) / static_cast<float>(m_sampleRate);
    const MeterClock::time_point started = MeterClock::now();
    const CEngineBlockMark block;
    CRenderLock lock;
    if (!lock.Held()) {
        std::fill(buffer, buffer + sampleCount, std::int16_t{0});
        return;
    }
    if (m_pDirectSoundOut && ActiveDriver == SoundDriver::DirectSound && m_pSampleCode && m_pInitCode)
        m_pDirectSoundOut->FillOutputBlock(sampleCount, buffer);
    else
        std::fill(buffer, buffer + sampleCount, std::int16_t{0});
    UpdateCpuLoad(BlockLoad(started, blockSeconds), blockSeconds);
}

int AsioBufferSwitch(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                     int samplePosition)
{
    const CEngineBlockMark block;
    CRenderLock lock;
    CAsioOutput* output = lock.Held() ? ActiveAsioOut.load() : nullptr;
    if (!output) {
        ZeroChannels(outputs, outputCount, frames);
        return 0;
    }
    CSynth* engine = output->GetOutputSynth();
    const float blockSeconds = static_cast<float>(frames) / engine->GetSampleRate();
    const MeterClock::time_point started = MeterClock::now();
    const bool playing = ActiveDriver == SoundDriver::Asio;
    if (CAsioInput* input = ActiveAsioIn; input && playing)
        input->CopyInputBlock(inputs, outputs, inputCount, outputCount, frames, samplePosition);
    if (playing)
        output->FillAsioBuffers(inputs, outputs, inputCount, outputCount, frames, samplePosition);
    else
        ZeroChannels(outputs, outputCount, frames);
    engine->UpdateCpuLoad(BlockLoad(started, blockSeconds), blockSeconds);
    return 0;
}

} // namespace korvane
