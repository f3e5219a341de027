#pragma once
// CInstRunOnce: the "Signal Analyser" (type id 145). It compiles the stream sub-graph that feeds its Signal input
// into code buffers and a sound process of its own and runs it offline for a given number of samples (at least one),
// under the engine lock, reading the processor's time-stamp counter around every call. It delivers the samples as
// a graph (output 0), the listing of the code it ran (output 1) and the cycles of every sample as a second graph
// (output 2), whose integer answers the mean cycles per sample of the last run. It never touches the engine's own
// code buffers or main data block.
#include "runtime/CFloatBuffer.h"
#include "model/CInstCustom.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class ExecutableBuffer;

class CInstRunOnce : public CInstCustom {
public:
    static constexpr int kCodeBufferSize = 50000;
    // Routines longer than this are reported.
    static constexpr int kReportedCodeSize = 40000;

    // Both code buffers start with a return; the sound process has the default block size.
    CInstRunOnce(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstRunOnce() override;
    // Its sound process leaves the engine's list and forgets its owners and listeners.
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;

    // First layout and compile, once, with an engine.
    void Initialise() override;
    void InputLinksChanged(int index) override;
    void L2R_RelinkInLinksChanged(int wave, int connector) override;
    void L2R_ReLinkStream(int wave, int connector) override;
    // Asks the Signal input's sources for Poly, once per wave.
    void L2R_ReLink(int wave, int connector) override;
    // NS and Recalc run the analysis.
    void L2R_TriggerId(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    // Output 2: the mean cycles per sample of the last run, rounded down; 0 before any run.
    int R2L_GetInt(int wave, int connector) override;
    // Adds itself unless the collection started from a voice source.
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    // Writes both routines for the data block and runs the analysis.
    void vCompile(int wave, std::uint8_t* dataBlock) override;
    void DetachLinks() override;
    void L2R_DataChange(int wave, int connector) override;

    // Runs the compiled code for the number of samples at NS (or limit samples when fewer, unless limit is -1).
    void RunAnalysis(int limit);

    CSoundProcess* GetSoundProcess() const { return m_pProcess; }
    int GetSamplesRun() const { return m_samplesRun; }
    bool IsCompiled() const { return m_compiled; }
    const std::uint8_t* GetSampleCode() const;
    const std::uint8_t* GetInitCode() const;

private:
    // The data block of a new sound process laid out for the wave; false, with a message, when the block cannot be
    // laid out or allocated (the process stays as it was).
    bool Layout(int wave);
    void CompileAndRun(int wave);
    void Relayout();

    std::unique_ptr<ExecutableBuffer> m_pSampleCode;
    std::unique_ptr<ExecutableBuffer> m_pInitCode;
    std::unique_ptr<CFloatBuffer> m_pSamples;
    std::unique_ptr<CFloatBuffer> m_pCycles;
    int m_count = 256;
    std::vector<float> m_sampleValues;
    std::vector<float> m_cycleValues;
    int m_samplesRun = 0;
    CSoundProcess* m_pProcess = nullptr;
    bool m_compiled = false;
    // Clear while the last layout did not fit: no code is written for it.
    bool m_dataLaidOut = true;
    int m_relinkId = -1;
    bool m_initialised = false;
    int m_typeRelinkId = -1;
    FloatArrayValue m_sampleArray;
};

} // namespace korvane
