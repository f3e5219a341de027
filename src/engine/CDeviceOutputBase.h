#pragma once
// The shared body of Direct Sound Out and ASIO Out. While its driver plays, the graph upstream of the component's
// inputs is compiled into the component's own per-sample and initialisation buffers and its own sound process, and
// the driver's blocks are rendered by running the per-sample code once per frame and reading lane 0 of each input's
// source cell into a channel buffer. The String output "Code" delivers a text dump of the compiled code.
#include "engine/CSoundCardOutput.h"
#include "model/CListSelectorBase.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class ExecutableBuffer;

class CDeviceOutputBase : public CListSelectorBase {
public:
    ~CDeviceOutputBase() override;
    // Its sound process leaves the engine's list and forgets its owners and listeners.
    void LeaveEngine() override;

    // Asks every input's sources for Mono with a new wave, once per arriving wave.
    void L2R_ReLink(int wave, int connector) override;
    // An upstream program changed: the code is written again into the current layout, once per wave, while a
    // device is selected.
    void L2R_ReLinkStream(int wave, int connector) override;
    // The compiled-code dump.
    std::string R2L_GetString(int wave, int connector, void* context) override;
    // Runs while a device is selected.
    bool L2R_AmIRunning(int wave, int connector) override;
    std::string GetEmptyText() override;
    // A click on a device item is the list's, recorded as a change of the design when the selection changed; the
    // recorded selection comes back through ApplyUndoValue (DeviceChoice.h).
    void OnMouse(MouseMessage& message) override;
    void ApplyUndoValue(const CStringArray& values) override;

    // Runs the per-sample code for frames frames (at most the channel buffers' length) under the engine lock and
    // fills channel buffers 0 to channels-1; a render that gives up the lock (a driver change pending) or has no
    // code leaves silence. Answers whether the code ran.
    bool RunSampleCodeMulti(int frames, int channels);
    // Channel buffer c (frames of the last block).
    const float* GetChannelBuffer(int c) const;
    int GetBufferFrames() const { return m_bufferFrames; }
    std::int32_t GetSampleCounter() const { return m_sampleCounter; }
    int GetDataSize() const { return m_dataSize; }
    bool IsCompiled() const { return m_compiled != 0; }
    const std::uint8_t* GetSampleCode() const;
    const std::uint8_t* GetInitCode() const;
    CSoundProcess* GetProcess() const { return m_pProcess; }

    // The room of each code buffer, and the size from which a routine is reported as too long.
    static constexpr int kCodeBufferSize = 50000;

protected:
    CDeviceOutputBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                      const char* className, int slotCount, int bufferFrames);

    // The full compile (layout, new sound process, initial data) or the relink compile (code only), with the pass id.
    void CompileInto(int id, bool full);
    // The data layout of a full compile and the sound process for it; false, with a message, when the voice
    // sections or the block do not fit (the process stays as it was).
    bool LayOut(int id);
    // Whether input i takes part in the compile and the render (ASIO Out leaves out "*not applicable" inputs).
    virtual bool InputPlays(int i) const;
    // The inputs that the compile and the render serve: at most as many as there are slots.
    int ServedInputs() const;
    // Renders a block of any length in pieces of at most the channel buffers' length; piece(done, count) takes
    // each piece's frames from the channel buffers. Then the release bookkeeping of the engine's processes.
    template <typename Piece>
    void RenderInPieces(int frames, int channels, Piece&& piece);
    // The piece length the engine's hosted plug-ins allow, and their processing after a piece.
    int HostedPieceLength(int wanted) const;
    void ProcessHostedPlugins(int frames);
    // The release bookkeeping of the engine's live processes after a block, under the engine lock.
    void UpdateReleases(int frames);

    CSynth* m_pSynth;
    int m_lastRelinkId = -1;
    int m_dataSize = 0;
    std::uint8_t m_compiled = 0;
    // Clear while the last full compile stopped at its data layout: a relink then writes no code.
    bool m_dataLaidOut = true;
    CSoundProcess* m_pProcess = nullptr;
    std::unique_ptr<ExecutableBuffer> m_sampleCode;
    std::unique_ptr<ExecutableBuffer> m_initCode;
    std::int32_t m_sampleCounter = 0;
    std::vector<float*> m_inputSlots;
    // Channel c's frames at c * m_bufferFrames.
    std::vector<float> m_channelBuffers;
    int m_bufferFrames;
    int m_codeBufferSize = kCodeBufferSize;
    const char* m_className;
};

template <typename Piece>
void CDeviceOutputBase::RenderInPieces(int frames, int channels, Piece&& piece)
{
    for (int done = 0; done < frames;) {
        const int count = HostedPieceLength(std::min(frames - done, m_bufferFrames));
        RunSampleCodeMulti(count, channels);
        ProcessHostedPlugins(count);
        piece(done, count);
        done += count;
    }
    UpdateReleases(frames);
}

} // namespace korvane
