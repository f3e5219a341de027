#pragma once
// CPolyDisplayBase: a stream component whose behaviour is a text of the generated-code dialect per code stage (1, 2
// and 3), compiled with the engine's stream protocol. Each output takes one 16-byte cell, then the inputs allocate,
// then each variable takes a cell; the texts name them "out0", "in0" and the variables' names.
#include "model/CInstCustom.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CPolyDisplayBase : public CInstCustom {
public:
    struct Variable {
        std::string name;
        std::int32_t initial = 0;
        std::int32_t offset = 0;
    };

    CPolyDisplayBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    int R2L_GetOffset(int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    // Once per wave and stage: the inputs' code first, then this stage's text (stages 2 and 3 only when not empty;
    // stage 0 has none). A stage outside 0 to 3 is an internal error.
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    void R2L_GetCompileInsts(int wave, ComponentList* list, int connector) override;

    virtual void AddVariable(const std::string& name, std::int32_t initial);

    // The texts of stages 1, 2 and 3.
    std::array<std::string, 3> m_code;
    std::vector<Variable> m_variables;
    std::vector<std::int16_t> m_outputOffsets;

protected:
    // Accepts the wave once for the guard.
    static bool Once(int& guard, int wave);

    int m_allocateId = -1;
    int m_initId = -1;
    int m_outputInstsId = -1;
    int m_inputInstsId = -1;
    std::array<int, 4> m_compileIds = {-1, -1, -1, -1};
};

} // namespace korvane
