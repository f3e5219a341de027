#pragma once
// The instruction table of the stream assembly dialect: every form the two passes accept, in the order in which they
// are tried, with its statement pattern and its bytes. The grammar builds its statement rules from the patterns, and
// both passes take sizes and bytes from the same entries, so they agree on every statement.
//
// Patterns: a mnemonic and operands, ";" implied. "$X" and "$Y" are the first and second SSE register, "$R" and
// "$Q" the first and second general register, "$V" a variable cell, "$K" a lane of a variable ("name[0]" to
// "name[3]"), "$E" a variable indexed by eax ("name[eax]"), "$N" an integer, "$W" an integer or a table name, "$D" a
// digit 0 to 7 (comparison predicate), "$I" an x87 stack index 0 to 7, "$L" a label name.
//
// Bytes: hexadecimal bytes, or a byte plus "8x" (eight times the first SSE register), "x", "y" or "i" (the stack
// index); "d32" a variable displacement (written 0, recorded as a reference), "i32" the integer or the table address,
// "i8" the integer's low byte, "r32" a label's displacement, "p8" the predicate digit. Register-restricted forms list
// their encoded register combinations ("eax,ebx: 03 C3 | ebx,eax: 3B D8"); other combinations write nothing.
#include "assembler/AssemblerStatement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

struct CByteItem {
    enum Kind { kByte, kDisp32, kImm32, kImm8, kRel32, kPredicate };
    Kind kind = kByte;
    int base = 0;   // kByte: base + xFactor * x + yFactor * y + iFactor * stack index
    int xFactor = 0;
    int yFactor = 0;
    int iFactor = 0;
};

struct CFormEncoding {
    int reg1 = kNoRegister; // the register combination it encodes (restricted forms)
    int reg2 = kNoRegister;
    std::vector<CByteItem> items;
    int size = 0;
    int dispAt = -1; // position of the variable displacement, immediate and jump displacement in the bytes
    int immAt = -1;
    int relAt = -1;

    // Writes the size bytes: displacement 0, the immediate (a table's base address for a table operand), rel32.
    void Write(const CStatement& statement, std::int32_t rel32, std::uint8_t* out) const;
};

struct CInstructionForm {
    enum VarUse { kNoVar, kNewVar, kExistingVar };

    int number = 0;      // row of the table, from 1
    std::string pattern; // statement pattern
    std::string mnemonic;
    VarUse varUse = kNoVar;
    bool restricted = false;
    std::vector<CFormEncoding> encodings;

    // The encoding for the statement's registers; null when a restricted form does not encode them.
    const CFormEncoding* Match(const CStatement& statement) const;
};

// The 92 forms, in matching order.
const std::vector<CInstructionForm>& GetInstructionForms();

} // namespace korvane
