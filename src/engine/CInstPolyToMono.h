#pragma once
// CInstPolyToMono: "Poly to Mono" (type id 8), the end of a polyphonic section. The section (everything upstream of
// its Poly input, fed by a voice source) is compiled once into buffers of its own; in the main per-sample code the
// component's summing loop calls that section routine once per sound process of the section, with the process's
// data block in edi, and adds each process's section output, lanes of free channels masked out, into the mono cell.
// The loop reads the process count and the block table from this component, so processes join and leave without a
// recompile. When a voice starts in a lane, the binding context (filled by two R2L_InitData walks through the
// section) says what to initialise in that lane.
//
// Voice operations of the component interface, by their slots: AllocateVoiceOffsets lays out the section,
// vCompile collects (section code and binding context), InitVoiceLane starts a voice, RunVoiceCodeOnCopy
// re-initialises one lane, RunVoiceCode initialises a new process, OnSoundProcessGone forgets a process,
// GetVoiceLaneValue answers the per-process data size, SetVoiceValue retriggers a voice and IsVoiceSection
// answers whether the last compile-collection wave had the given id.
#include "model/CInstCustom.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class BindingContext;
class ExecutableBuffer;

class CInstPolyToMono : public CInstCustom {
public:
    static constexpr int kSectionBufferSize = 60000;
    // Section routines longer than this are reported.
    static constexpr int kReportedSectionSize = 59000;
    static constexpr int kMaxProcesses = 1000;

    // Joins the engine's Poly to Mono list; both section buffers start with a return.
    CInstPolyToMono(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstPolyToMono() override;
    // Leaves the engine's list and the owner lists of its processes, so that no process calls it afterwards.
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;

    // ---- Main graph ----
    // Once per pass: the mono cell.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    int R2L_GetOffset(int connector) override;
    // Once per pass: the summing loop, whatever the stage (it lands in the first stage compiled, stage 1).
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    bool IsVoiceSection(int wave) override;
    void L2R_ReLinkStream(int wave, int connector) override;
    void L2R_ReLink(int wave, int connector) override;
    // Output 1: the data size and the listings of both section routines.
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void OnRemove() override;
    void OnRestore() override;

    // ---- Voice operations ----
    // The section's layout from the running offset on; the offset after it is the per-process data size.
    void AllocateVoiceOffsets(int wave, int* offset) override;
    // After a compile, asked by the voice source: the section code, then both binding walks.
    void vCompile(int wave, std::uint8_t* dataBlock) override;
    // A voice starts in the lane: voice values, variables, data outputs, envelope parameters, watched stages.
    void InitVoiceLane(int wave, CSoundProcess* process, int lane) override;
    // The initialisation routine runs on a copy of the block; only the lane's 4 bytes of every cell come back.
    void RunVoiceCodeOnCopy(int wave, CSoundProcess* process, int lane) override;
    // The initialisation routine runs on the process's block.
    void RunVoiceCode(int wave, CSoundProcess* process) override;
    void AddVoiceProcess(CSoundProcess* process) override;
    void OnSoundProcessGone(CSoundProcess* process) override;
    int GetVoiceLaneValue(int wave) override;
    // A voice of the lane is attacked anew or updated: voice values and envelope parameters only.
    void SetVoiceValue(int wave, CSoundProcess* process, int lane) override;

    // ---- Operations the voice sources call directly ----
    // Writes the section routine and its initialisation routine (stages 1 to 3, and 0) for the data block. Code
    // that does not fit shows the message and leaves both routines returning at once.
    void CompileSection(int wave, std::uint8_t* dataBlock);
    // A walk of R2L_InitData through the section; with clear, the context is emptied first and collects.
    void BuildBindingContext(int wave, bool clear);
    // Every process's release records are dropped and the watched envelopes watch every lane that is not free.
    void RewatchLanes(int wave);
    // Every watched envelope takes its release slope afresh from the level at the lane's next release.
    void ResetReleaseSlopes(CSoundProcess* process, int lane);
    // Whether the block table holds one more process.
    bool HasRoomForProcess() const { return m_processes.size() < static_cast<std::size_t>(kMaxProcesses); }

    int GetProcessCount() const { return m_processCount; }
    const std::vector<CSoundProcess*>& GetProcesses() const { return m_processes; }
    const BindingContext& GetBindingContext() const { return *m_pContext; }
    CInstCustom* GetVoiceSource() const { return m_pVoiceSource; }
    const std::uint8_t* GetSectionCode() const;
    const std::uint8_t* GetSectionInitCode() const;

private:
    // The block table and count from the process list.
    void RebuildBlockTable();
    // The generated-code text of the summing loop for the section output's and the mono cell's offsets.
    std::string SummingLoopText(std::uint8_t* mainBlock) const;
    void WriteVoiceValues(CSoundProcess* process, int lane);

    CSynth* m_pSynth;
    std::int32_t m_dataSize = 0;
    std::unique_ptr<BindingContext> m_pContext;
    int m_allocId = -1;
    int m_relinkId = -1;
    int m_typeRelinkId = -1;
    int m_compileId = -1;
    int m_collectId = -1;
    std::unique_ptr<ExecutableBuffer> m_sectionCode;
    std::unique_ptr<ExecutableBuffer> m_sectionInitCode;
    // Read by the generated loop: data block base per process, and how many are in use.
    std::array<std::uint8_t*, kMaxProcesses> m_blockTable{};
    std::int32_t m_processCount = 0;
    std::int32_t m_monoOffset = 0;
    std::vector<CSoundProcess*> m_processes;
    CInstCustom* m_pVoiceSource = nullptr;
    // The copy of a process's block on which a lane's initialisation runs.
    std::vector<std::uint8_t> m_scratch;
};

} // namespace korvane
