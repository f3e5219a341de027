#pragma once
// CInstDynBase2: the base of every component whose audio behaviour is a program text in the stream assembly dialect.
// A derived constructor writes the text into m_text (table and cell addresses formatted in as decimal numbers) and
// calls Assemble or AssembleShared; from then on the component takes part in the passes of a graph compilation:
// layout of the data block, the code of each stage, lane initialisation and the binding walk of poly sections, and
// the graph walks that find compile roots, hosted plug-ins and running outputs. The text reaches the pins by the
// names "in<i>" and "out<j>"; every output owns a 16-byte cell (four lanes, one per voice of a sound process), and
// every pass runs at most once per component per pass id.
#include "model/CInstCustom.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CCode;
class CVar;

class CInstDynBase2 : public CInstCustom {
public:
    CInstDynBase2(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstDynBase2() override;

    // ---- Operations this base adds ----
    // Size pass, a code object with 20 bytes of room per stage beyond the counted sizes, encoding pass.
    virtual std::unique_ptr<CCode> BuildCode(const std::string& text);
    // With an engine: the class cell is built from this instance's text when it is empty (no spare room); this
    // instance's code becomes a copy of it. Every instance of the class runs the first instance's code.
    virtual void AssembleShared(std::unique_ptr<CCode>& classCell);
    // With an engine: the code is built anew from m_text.
    virtual void Assemble();
    // Called at the end of every R2L_InitDataAt that does work; empty here.
    virtual void InitLane(int wave, CSoundProcess* process, int lane, int connector);

    // ---- Compile passes ----
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    int R2L_GetOffset(int connector) override;
    CCode* R2L_GetCode(int wave, int connector) override;

    // ---- Graph walks ----
    void R2L_GetHostedPlugins(int wave, ComponentList* list, int connector) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    void R2L_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    void L2R_ReLinkStream(int wave, int connector) override;
    // Re-binds the input to its source's current offset; nothing is recompiled.
    void L2R_OffsetChange(int wave, int connector) override;
    bool L2R_AmIRunning(int wave, int connector) override;

    // The compile passes of a tap, driven by the engine directly: the component's own operations for connector 0.
    void AllocateTap(int wave, int* offset) { R2L_AllocateOffsets(wave, offset, 0); }
    void CompileTap(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position)
    {
        R2L_Compile(wave, target, stage, buffer, position, 0);
    }
    void InitTap(int wave, CSoundProcess* process, int lane) { R2L_InitDataAt(wave, process, lane, 0); }

    // The compiled program; null until assembled.
    std::unique_ptr<CCode> m_pCode;
    int m_allocId = -1;
    int m_laneInitId = -1;
    int m_initDataId = -1;
    // One guard for the collection of compile roots in both directions.
    int m_collectId = -1;
    std::array<int, 4> m_compileIds = {-1, -1, -1, -1};
    // Per output, its data-block offset.
    std::vector<std::int32_t> m_outOffsets;
    std::string m_text;
    // One guard for the hosted-plug-in walk and the running-output question.
    int m_vstCollectId = -1;
    int m_laneInitLane = -1;
    int m_relinkId = -1;

protected:
    // Gives every output its cell of cellSize bytes from the offset on, binding "out<j>" to it.
    void AllocateOutputCells(int* offset, int cellSize);
    // Whether the variable is one that stands for an input pin ("in<i>" of an existing input): such a variable gets
    // no cell and no initial value, it reads its source's cell.
    bool IsInputVar(const CVar& var) const;
    // Whether the variable stands for an input or an output pin.
    bool IsConnectorVar(const CVar& var) const;
    // Gives the variable the offset, patching its references when it is the one the code reaches by its name.
    void PlaceVar(CVar& var, std::int32_t offset);
    // Writes the initial value of every variable that has a cell of its own into one lane of the data block.
    void WriteLaneValues(std::uint8_t* dataBlock, int lane);
};

} // namespace korvane
