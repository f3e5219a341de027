#pragma once
// Runs generated code for real in tests: a 16-byte-aligned data block (offset 0 is the zero cell nothing writes),
// an executable buffer, and the engine's calling convention (edi = data block, ecx = sample counter).
#include "assembler/CCode.h"
#include "platform/ExecutableBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

class CodeRunner {
public:
    explicit CodeRunner(int dataBytes = 1 << 16);

    // Gives every variable of the code object a cell, in list order from offset 16 on, patches its references and
    // writes its initial value into all four lanes.
    void Bind(CCode& code);
    // Runs one stage of the code object, framed as the engine frames it: the generated-code encoder's "push ebp;"
    // "mov ebp,edi;" before it and "pop ebp;" "ret;" after it.
    void RunStage(const CCode& code, int stage, std::int32_t sampleCounter = 0);
    // Runs the bytes framed as the engine frames a routine, on the runner's data block or the one given.
    void RunFramed(const std::vector<std::uint8_t>& body, std::int32_t sampleCounter = 0, void* dataBlock = nullptr);
    // Runs the bytes as they are (they must end in a return).
    void RunBytes(const std::vector<std::uint8_t>& bytes, std::int32_t sampleCounter = 0, void* dataBlock = nullptr);

    std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(m_cells.data()); }
    // Lane k of the variable's first cell (element e of an array).
    float& Lane(const CCode& code, const std::string& name, int lane = 0, int element = 0);
    std::int32_t& IntLane(const CCode& code, const std::string& name, int lane = 0, int element = 0);

private:
    struct alignas(16) Cell {
        std::uint8_t bytes[16];
    };
    std::vector<Cell> m_cells;
    ExecutableBuffer m_buffer;
    std::int32_t m_nextOffset = 16;
};

} // namespace korvane::test
