#pragma once
// One statement of the stream assembly dialect as the grammar read it: its kind, the instruction form it matched,
// and the operands captured on the way. Names are views into the text being assembled and live as long as the run.
#include <cstdint>
#include <string_view>

namespace korvane {

struct CInstructionForm;

// The general registers the dialect names.
enum GeneralRegister { kNoRegister = -1, kEax = 0, kEbx, kEcx, kEdx, kEbp };

struct CStatement {
    enum Kind { kInstruction, kFloatArray, kFloat, kInt, kInput, kOutput, kLabel, kStage };

    Kind kind = kInstruction;
    const CInstructionForm* form = nullptr; // instructions only

    int x = 0;                  // first SSE register
    int y = 0;                  // second SSE register
    int reg1 = kNoRegister;     // first general register written
    int reg2 = kNoRegister;     // second general register written
    std::string_view name;      // variable, label, declaration or connector name
    int lane = 0;               // lane digit after a name (0 when none is written)
    std::int32_t imm = 0;       // integer operand
    int table = 0;              // table operand: 1 sine, 2 sawtooth, 3 triangle; 0 for an integer
    std::string_view tableName; // its text
    int digit = 0;              // comparison predicate or x87 stack index
    float real = 0.0f;          // float value, array constant or random low bound
    float real2 = 0.0f;         // random high bound
    int mode = 0;               // array initialisation: 0 zero, 1 constant, 2 random
    std::int32_t count = 0;     // array element count
    int connectorKind = 0;      // connection kind of a connector declaration
    int stage = 0;              // stage switch target
};

} // namespace korvane
