#pragma once
// The wave readers: stream components that read samples out of waves held in memory, at sample indices that
// arrive as stream signals. The index is clamped to the wave and taken to the nearest entry (ties to even); the
// generated code reaches the wave through the component's fields, so a new wave of the same channel count needs no
// new code, and a reader without a wave holds its outputs.
// - Wave Read (349) reads a mono wave, Wave Read (342) a stereo one, Wave Read (451) either (a mono sample goes to
//   both outputs), with one text per channel count.
// - Wave Array Read (452) and Wave Array Mono Read (363) read one wave of an array per lane, chosen by WIndex.
#include "components/stream/CWaveComponent.h"

#include <string>
#include <vector>

namespace korvane {

class CWaveAccess;

// The text of a single-wave reader: channels 2 reads stereo frames to out0 and out1; otherwise mono samples, to
// out0 only or, with two outputs, to both.
std::string WaveReadText(const CWaveAccess& wave, int channels, int outputs);

class CInstWaveRead : public CWaveComponent {
public:
    CInstWaveRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Relinks the Index input as Poly, then fetches.
    void Initialise() override;
    void L2R_ReLink(int wave, int connector) override;
    void InputLinksChanged(int index) override;
    void L2R_TriggerId(int wave, int connector) override;
    void AttachLinks() override;
    void DetachLinks() override;
    void OnRefresh() override;

    // Pulls the wave and takes it under the engine lock.
    virtual void FetchWave();

    // The channel count of the current text.
    int m_channels;

protected:
    CInstWaveRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, int channels);
    void BuildText();
};

class CInstWaveReadStereo : public CInstWaveRead {
public:
    CInstWaveReadStereo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDescription() override;
};

class CInstWaveReadMonoStereo : public CInstWaveRead {
public:
    CInstWaveReadMonoStereo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDescription() override;
    // A wave of another channel count rebuilds the text and recompiles.
    void FetchWave() override;
};

// The base of the array readers. Until the first fetch they read two placeholder waves held in the object.
class CWaveArrayReader : public CInstDynBase2, public CMemBufferReader {
public:
    static constexpr int kPlaceholderFloats = 256;

    ~CWaveArrayReader() override;
    void LeaveEngine() override;

    void InputLinksChanged(int index) override;
    void L2R_TriggerId(int wave, int connector) override;
    void AttachLinks() override;
    void DetachLinks() override;
    // Every entry that holds the buffer drops it.
    void OnMemReleased(MemBuffer* buffer) override;

    // Pulls the array and takes its waves under the engine lock.
    void FetchWaves();
    std::string ProgramText() const;

    // The channel count of the current text.
    int m_channels;
    // Read by generated code: the number of waves minus 1 in four lanes, and the addresses of the per-wave arrays
    // of sample pointers and last indices (null without waves).
    alignas(16) float m_waveCount[4] = {};
    float* const* m_pSamplePointers = nullptr;
    const float* m_pLastIndices = nullptr;

protected:
    CWaveArrayReader(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, int channels,
                     bool followsChannels);

private:
    void LeaveAll();
    void ClearArrays();

    // Whether a wave of another channel count changes the text (Wave Array Read).
    bool m_followsChannels;
    std::vector<MemBuffer*> m_records;
    std::vector<float*> m_samplePointers;
    std::vector<float> m_lastIndices;
    // Room for a stereo reading of their last frames; the entries beyond the first 256 are 0.
    float m_placeholders[2][2 * kPlaceholderFloats + 2] = {};
};

class CInstWaveArrayRead : public CWaveArrayReader {
public:
    CInstWaveArrayRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

class CInstWaveArrayMonoRead : public CWaveArrayReader {
public:
    CInstWaveArrayMonoRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

} // namespace korvane
