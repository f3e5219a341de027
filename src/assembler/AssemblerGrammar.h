#pragma once
// The grammar of the stream assembly dialect, shared by the size pass and the encoding pass (and the syntax
// colouring). It reads a text statement by statement: at each position it tries every instruction form in table
// order, then the declarations (float array, float, int, input connectors, output connectors), the label and the
// stage switch; the first that matches up to and including its ";" (":" for a label) is handed to the listener.
// Skipped text (white space and comments) may stand before every token and inside names.
#include "assembler/AssemblerStatement.h"

#include <cstddef>
#include <string_view>

namespace korvane {

class CAssemblerListener {
public:
    virtual ~CAssemblerListener() = default;
    // Answers false to stop the run at this statement, as if it matched nothing.
    virtual bool OnStatement(const CStatement& statement) = 0;
};

// Reads the text up to its terminating NUL character; stops silently at the first position where no statement
// matches or where the listener refuses one. Answers the offset at which reading stopped (the text's length when
// all of it was read). The grammar's working state is process-wide, so a parse holds the engine lock.
std::size_t ParseAssemblerText(const char* text, CAssemblerListener& listener);

// Whether a statement can begin with the word: an instruction's mnemonic or a declaration's keyword ("float",
// "polyin", "stage", ...). Takes the engine lock, as a parse does.
bool IsStatementKeyword(std::string_view word);

} // namespace korvane
