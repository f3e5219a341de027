#pragma once
// A program text assembled into a code object and bound to a CodeRunner's data block, with short accessors for
// its cells: the way tests run a stream text by hand, setting input cells and reading outputs.
#include "assembler/CAssCode.h"
#include "support/CodeRunner.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace korvane::test {

struct AssembledProgram {
    explicit AssembledProgram(const std::string& text) : code(AssembleCode(text)) { runner.Bind(*code); }

    float& F(const char* name, int lane = 0, int element = 0) { return runner.Lane(*code, name, lane, element); }
    std::int32_t& I(const char* name, int lane = 0, int element = 0)
    {
        return runner.IntLane(*code, name, lane, element);
    }
    // Sets the four lanes of a cell.
    void SetLanes(const char* name, const std::array<float, 4>& values)
    {
        for (int lane = 0; lane < 4; ++lane)
            F(name, lane) = values[static_cast<std::size_t>(lane)];
    }
    void Run(int stage = 1, std::int32_t counter = 0) { runner.RunStage(*code, stage, counter); }

    std::unique_ptr<CCode> code;
    CodeRunner runner;
};

} // namespace korvane::test
