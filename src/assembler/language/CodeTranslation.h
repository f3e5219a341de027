#pragma once
// The translation steps of the Code language: what the grammar (CodeLanguageGrammar.h) runs as the parts of a
// program match. The steps collect the connector declarations, the constant and array tables and the body text of
// the assembly-dialect program; every value is a four-lane float vector, evaluated in xmm0 to xmm7 with packed
// instructions and, for what SSE cannot do, lane by lane through the x87 unit and the scratch cells.
//
// One object serves one translation. A step that would need a ninth register stops the translation: that step and
// every later one write nothing, and the grammar reads no further item. A number beyond the float range, an array
// count of 0 or beyond the largest array, or expressions nested past their bound stop it too, and take back what their
// statement or declaration had written (text, scratch cells, constants and arrays), so the text ends with the one
// before.
#include "assembler/language/NestingGuard.h"

#include <boost/spirit/include/classic_symbols.hpp>

#include <string>
#include <vector>

namespace korvane {

class CodeTranslation {
public:
    // The packed operators of the grammar's terms and expressions.
    enum Operator { kAdd, kSubtract, kMultiply, kDivide, kAnd, kOr, kEqual, kLess, kLessOrEqual, kNotEqual,
                    kGreaterOrEqual, kGreater };
    // sse2: array indices convert with cvtps2dq; else through the x87 unit.
    explicit CodeTranslation(bool sse2);

    // Declarations, scratch cells, constants, arrays and body, in this order.
    std::string Result() const;
    bool Running() const { return !Stopped(); }
    // The end of the parse: a statement whose expressions nested past their bound is taken back like any other
    // statement the translation stopped at.
    void Finish();
    bool Stopped() const { return m_stopped || m_nesting.Exceeded(); }
    // The start of the statement or declaration the translation stopped at, or else of the last one the parse
    // tried (where a parse that ends early stopped); null before the first.
    const char* StatementAt() const { return m_mark.at; }

    // The start of each statement and declaration the parse tries, and how deeply its expressions nest.
    void MarkStatement(const char* at);
    NestingDepth m_nesting;

    // Declarations.
    void CopyDeclaration(const char* first, const char* last);
    void AddVariableName(const std::string& name);
    void AddArrayName(const std::string& name);
    void SetDeclarationName(const std::string& name) { m_declarationName = name; }
    void SetNumber(double value);
    void ZeroValue() { m_number = 0.0f; }
    void DeclareScalar();
    void SetArraySize(unsigned size);
    void RandLow() { m_randLow = m_number; }
    void RandHigh() { m_randHigh = m_number; }
    void ValueInitialiser();
    void RandInitialiser() { m_initialiserKind = 2; }
    void DeclareArray();

    // Expressions. Element steps get the text where the element read or the element assignment begins; the array
    // is the longest array name there, so a read inside another's index keeps each one its own array.
    void PushConstant();
    void PushVariable(const std::string& name);
    void Binary(Operator op);
    void Remainder();
    void Min() { MinMax(false); }
    void Max() { MinMax(true); }
    void Sin1() { SineCosine(false); }
    void Cos1() { SineCosine(true); }
    void Tangent();
    void Log10();
    void Rndint() { Round(kRndint); }
    void Int() { Round(kInt); }
    void ElementIndex(const char* arrayAt);
    void ReadElement(const char* arrayAt);

    // Statements.
    void SetAssignmentTarget(const char* first, const char* last);
    void TargetIndex();
    void Assign();
    void AssignElement();

    // Blocks.
    void SetStageNumber(char digit) { m_stageNumber = digit - '0'; }
    void StageOpen();
    void StageClose();
    void SetHopCount(unsigned count) { m_hopCount = count; }
    void HopOpen();
    void HopClose();
    void SetLoopCount(unsigned count) { m_loopCount = count; }
    void LoopOpen();
    void LoopClose();

    // The names the grammar reads as variables and as arrays (longest prefix, no word boundary).
    boost::spirit::classic::symbols<int> m_variables;
    boost::spirit::classic::symbols<int> m_arrays;

private:
    enum Rounding { kRndint, kInt };

    struct ConstantEntry {
        std::string name;
        std::string value;
    };
    struct Array {
        std::string name;
        std::string size;
        std::string initialiser;
    };

    // Stops the translation and takes back what the statement or declaration being read had written.
    void StopAtStatement();
    void MinMax(bool max);
    void SineCosine(bool cosine);
    void Round(Rounding rounding);
    void Line(const std::string& text);
    // The lines of a lane group: every format is written for lanes 0 to 3 with the lane digit.
    void LaneGroup(std::initializer_list<const char*> formats);
    void AddConstant(const std::string& name, const std::string& value);
    std::string Constant(float value);
    // Lowest free register, marked in use; -1 (and the translation stops) when all eight are in use.
    int Allocate();
    // Lowest free register, not marked; -1 (and the translation stops) when all eight are in use.
    int Scratch();
    void Release(const std::string& operand);
    void ReleaseAll();
    std::string Pop();
    std::string ArrayAt(const char* text) const;
    // The index cell of the element read: a second one on the right side of an element assignment, so that the
    // target's index stays for the store.
    const char* ReadIndexCell();
    // The sine-table lookup of sin1 and cos1 into register n from operand x; the result is left in "temp".
    void SineLookup(int n, const std::string& x, bool cosine);

    bool m_sse2;
    bool m_stopped = false;
    // The scratch cells the text uses.
    struct ScratchCells {
        bool temp = false, temp2 = false, arrayIndex = false, arrayIndex2 = false, kvZero = false;
    };
    // Where the statement or declaration being read starts, and what had been written before it.
    struct Mark {
        const char* at = nullptr;
        std::size_t body = 0, declarations = 0, constants = 0, arrays = 0;
        ScratchCells cells;
    };
    Mark m_mark;
    std::string m_declarations;
    std::string m_body;
    std::vector<ConstantEntry> m_constants;
    std::vector<Array> m_arrayTable;
    std::vector<std::string> m_stack; // top last
    bool m_inUse[8] = {};
    ScratchCells m_cells;

    std::string m_declarationName;
    float m_number = 0.0f;
    std::string m_target;
    bool m_elementRightSide = false;
    int m_arraySize = 0;
    int m_initialiserKind = 0;
    float m_initialiserValue = 0.0f;
    float m_randLow = 0.0f;
    float m_randHigh = 1.0f;

    int m_stageNumber = 1;
    unsigned m_hopCount = 0;
    int m_hopBlocks = 0;
    std::string m_hopLabel;
    unsigned m_loopCount = 0;
    int m_loopLabels = 0;
    bool m_loopOpen = false;
    std::string m_loopAside;
    std::string m_loopHead;
    int m_loopLabel = 0;
};

} // namespace korvane
