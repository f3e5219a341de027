/*
 * Turns the steps that the Code grammar runs while parsing into text of the stream assembly
 * dialect. Operands wait on m_stack as text, either a cell's name or an xmm register; an operator
 * or function step takes them from the top, appends lines to m_body and leaves its result there,
 * and an assignment ends the statement by freeing the registers. Helper cells, constants and
 * arrays are only noted on the way, and Result() puts their declarations before the body. The
 * grammar goes on running steps after a stop until the current item ends, so steps that write text
 * ask Stopped() first.
 */
#include "assembler/language/CodeTranslation.h"

#include "assembler/CVar.h"
#include "assembler/language/TrimmedText.h"
#include "platform/CLocaleText.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace sp = boost::spirit::classic;

namespace {

// Operands are told apart by their text alone: "xmm2" is a register, "gain" or an empty operand is
// not.
bool IsRegister(const std::string& operand)
{
    return operand.compare(0, 3, "xmm") == 0;
}

std::string RegisterName(int n)
{
    return "xmm" + std::to_string(n);
}

struct OperatorText {
    const char* mnemonic;
    const char* predicate; // the comparison's predicate, or null
};

// The enumerator indexes the table, so the rows must stay in the order of
// CodeTranslation::Operator. The cmpps predicates are 0 equal, 1 less, 2 less or equal, 4 not
// equal, 5 not less and 6 not less or equal; the last three also hold when an operand is NaN.
OperatorText TextOf(CodeTranslation::Operator op)
{
    static const OperatorText kTexts[] = {{"addps", nullptr}, {"subps", nullptr}, {"mulps", nullptr},
                                          {"divps", nullptr}, {"andps", nullptr}, {"orps", nullptr},
                                          {"cmpps", "0"},     {"cmpps", "1"},     {"cmpps", "2"},
                                          {"cmpps", "4"},     {"cmpps", "5"},     {"cmpps", "6"}};
    return kTexts[op];
}

} // namespace

CodeTranslation::CodeTranslation(bool sse2) : m_sse2(sse2) {}

std::string CodeTranslation::Result() const
{
    std::string text = m_declarations;
    if (m_cells.temp)
        text += "float temp=0.0;\r\n";
    if (m_cells.temp2)
        text += "float temp2=0.0;\r\n";
    if (m_cells.arrayIndex)
        text += "int arrayindex=0;\r\n";
    if (m_cells.arrayIndex2)
        text += "int arrayindex2=0;\r\n";
    if (m_cells.kvZero)
        text += "float kvzero=0;\r\n";
    for (const ConstantEntry& constant : m_constants)
        text += "float " + constant.name + "=" + constant.value + ";\r\n";
    for (const Array& array : m_arrayTable)
        text += "float " + array.name + "[" + array.size + "]" + array.initialiser + ";\r\n";
    // A translation that stopped inside a loop block keeps what came before the loop.
    return text + (m_loopOpen ? m_loopAside : m_body);
}

// ---- Declarations ----

void CodeTranslation::CopyDeclaration(const char* first, const char* last)
{
    if (Stopped())
        return;
    // Copied as written, without a line end: the matched text ends in ';', which parts it from the
    // next one.
    m_declarations.append(first, last);
}

// For "float a;" the grammar runs this step twice, in the alternative with '=' and again in the
// one without, so a known name is passed over. find() wants the whole name to match: with "a" in
// the table, "ab" is still added.
void CodeTranslation::AddVariableName(const std::string& name)
{
    if (sp::find(m_variables, name.c_str()) == nullptr)
        m_variables.add(name.c_str());
}

// The grammar tries the array form of a float item first and runs this step as soon as the name
// has matched, so scalar names get into m_arrays too. They are not taken for elements unless a '['
// follows.
void CodeTranslation::AddArrayName(const std::string& name)
{
    if (sp::find(m_arrays, name.c_str()) == nullptr)
        m_arrays.add(name.c_str());
}

// Belongs after the parse and before Result(), so that a statement nested past the bound is cut
// off at its mark and leaves no half of itself in the text.
void CodeTranslation::Finish()
{
    if (m_nesting.Exceeded())
        StopAtStatement();
}

void CodeTranslation::MarkStatement(const char* at)
{
    // A statement tried again after an enclosing block failed is no further than one tried before.
    if (Stopped() || (m_mark.at && at < m_mark.at))
        return;
    // Sizes are enough to go back to, because these members grow by appending while a statement is
    // translated; the cell flags are copied whole. Inside a loop block the body size counts from
    // the loop's start, as LoopOpen() has emptied m_body.
    m_mark = {at, m_body.size(), m_declarations.size(), m_constants.size(), m_arrayTable.size(), m_cells};
}

// Cuts the output back to the last mark, so the helper cells and constants of the failing
// statement go together with its lines. Only the first stop cuts; later calls return at once.
// Names already added to m_variables and m_arrays stay.
void CodeTranslation::StopAtStatement()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_body.resize(m_mark.body);
    m_declarations.resize(m_mark.declarations);
    m_constants.resize(m_mark.constants);
    m_arrayTable.resize(m_mark.arrays);
    m_cells = m_mark.cells;
}

void CodeTranslation::SetNumber(double value)
{
    // Narrowed first, so that the test below sees the value the text would hold: 1e39 fits a
    // double but becomes infinity as a float.
    m_number = static_cast<float>(value);
    // The assembler reads no constant that is not a finite float.
    if (!std::isfinite(m_number))
        StopAtStatement();
}

void CodeTranslation::SetArraySize(unsigned size)
{
    // The assembler declares arrays of 1 to kMaxElementCount elements.
    if (size == 0 || size > static_cast<unsigned>(CArrayVar::kMaxElementCount)) {
        StopAtStatement();
        return;
    }
    m_arraySize = static_cast<int>(size);
}

void CodeTranslation::DeclareScalar()
{
    if (Stopped())
        return;
    // Scalars share m_constants with the numbers of the expressions, where the first entry of a
    // name wins: declaring a name again does not change its value.
    AddConstant(m_declarationName, FormatC("%.10f", m_number));
}

void CodeTranslation::ValueInitialiser()
{
    // Kept apart from m_number, which the next number read overwrites. Kind 1 is a single value,
    // kind 2 a rand pair.
    m_initialiserValue = m_number;
    m_initialiserKind = 1;
}

void CodeTranslation::DeclareArray()
{
    if (Stopped())
        return;
    // The highest index, to which ElementIndex() and TargetIndex() clamp: "float buf[8]" gives
    // bufmax=7.0000000000. Both build the same name from the array's, so the suffix must agree in
    // all three places.
    AddConstant(m_declarationName + "max", FormatC("%.10f", static_cast<float>(m_arraySize - 1)));
    const bool present = std::any_of(m_arrayTable.begin(), m_arrayTable.end(),
                                     [this](const Array& array) { return array.name == m_declarationName; });
    if (present)
        return;
    // The initialiser is not reset: an array without one takes the last one of this translation.
    std::string initialiser;
    if (m_initialiserKind == 1)
        initialiser = FormatC("=%.10f", m_initialiserValue);
    else if (m_initialiserKind == 2)
        initialiser = FormatC("=rand(%.10f,%.10f)", m_randLow, m_randHigh);
    m_arrayTable.push_back({m_declarationName, FormatC("%d", m_arraySize), initialiser});
}

void CodeTranslation::AddConstant(const std::string& name, const std::string& value)
{
    const bool present = std::any_of(m_constants.begin(), m_constants.end(),
                                     [&name](const ConstantEntry& constant) { return constant.name == name; });
    if (!present)
        m_constants.push_back({name, value});
}

// Names a number's cell after its text, so equal texts share one cell: 0.5 becomes F0P5000000000
// and -1.5 becomes FM1P5000000000. SineLookup() spells out two of these names, so a change of the
// scheme has to reach it too.
std::string CodeTranslation::Constant(float value)
{
    const std::string text = FormatC("%.10f", value);
    std::string name = "F" + text;
    std::replace(name.begin(), name.end(), '.', 'P');
    std::replace(name.begin(), name.end(), '-', 'M');
    std::replace(name.begin(), name.end(), '+', 'A');
    AddConstant(name, text);
    return name;
}

// ---- Registers and text ----

void CodeTranslation::Line(const std::string& text)
{
    m_body += text;
    m_body += "\r\n";
}

// Writes the whole group for lane 0, then for lane 1 and so on, so the x87 steps of one voice
// finish before the next voice starts. Formats without %d ignore the lane.
void CodeTranslation::LaneGroup(std::initializer_list<const char*> formats)
{
    for (int lane = 0; lane < 4; ++lane)
        for (const char* format : formats)
            Line(FormatC(format, lane));
}

// Finds the lowest free register without reserving it: the next Scratch() or Allocate() may hand
// out the same one, so its value must be stored before then. With all eight taken the translation
// stops, and unlike StopAtStatement() this keeps the lines already written for the statement.
int CodeTranslation::Scratch()
{
    for (int n = 0; n < 8; ++n)
        if (!m_inUse[n])
            return n;
    m_stopped = true;
    return -1;
}

int CodeTranslation::Allocate()
{
    const int n = Scratch();
    if (n >= 0)
        m_inUse[n] = true;
    return n;
}

void CodeTranslation::Release(const std::string& operand)
{
    // One digit is enough, as Scratch() hands out only xmm0 to xmm7.
    if (IsRegister(operand))
        m_inUse[operand[3] - '0'] = false;
}

void CodeTranslation::ReleaseAll()
{
    std::fill(std::begin(m_inUse), std::end(m_inUse), false);
    m_stack.clear();
    m_elementRightSide = false;
}

std::string CodeTranslation::Pop()
{
    if (m_stack.empty())
        return {};
    std::string top = std::move(m_stack.back());
    m_stack.pop_back();
    return top;
}

// ---- Operands and operators ----

void CodeTranslation::PushConstant()
{
    if (!Stopped())
        m_stack.push_back(Constant(m_number));
}

void CodeTranslation::PushVariable(const std::string& name)
{
    if (!Stopped())
        m_stack.push_back(TrimmedText(name));
}

// With both operands in registers the left one takes the result and the right one is freed.
// Otherwise the left operand is first copied to a new register, which keeps the order for "-" and
// "/". For "a+b*c", movaps xmm0,b and mulps xmm0,c come first, then movaps xmm1,a and addps
// xmm1,xmm0 leave the sum in xmm1.
void CodeTranslation::Binary(Operator op)
{
    if (Stopped() || m_stack.size() < 2)
        return;
    const OperatorText text = TextOf(op);
    const std::string predicate = text.predicate != nullptr ? std::string(",") + text.predicate : std::string();
    const std::string right = m_stack.back();
    const std::string left = m_stack[m_stack.size() - 2];
    if (IsRegister(left) && IsRegister(right)) {
        Line(FormatC("%s %s,%s%s;", text.mnemonic, left.c_str(), right.c_str(), predicate.c_str()));
        Release(right);
        m_stack.pop_back();
        return;
    }
    const int n = Allocate();
    if (n < 0)
        return;
    Line(FormatC("movaps xmm%d,%s;", n, left.c_str()));
    Line(FormatC("%s xmm%d,%s%s;", text.mnemonic, n, right.c_str(), predicate.c_str()));
    m_stack.resize(m_stack.size() - 2);
    m_stack.push_back(RegisterName(n));
}

// Works voice by voice on the x87 unit. The divisor is loaded first so that fprem finds the
// dividend on top; the quotient is truncated, so 5.5 % 2 gives 1.5 and -5.5 % 2 gives -1.5. The
// final fstp st(0) drops the divisor, which would otherwise pile up on the x87 stack.
void CodeTranslation::Remainder()
{
    if (Stopped() || m_stack.size() < 2)
        return;
    const int n = Allocate();
    if (n < 0)
        return;
    m_cells.temp = m_cells.temp2 = true;
    const std::string right = Pop();
    const std::string left = Pop();
    Line(FormatC("movaps xmm%d,%s;", n, left.c_str()));
    Line(FormatC("movaps temp,xmm%d;", n));
    Line(FormatC("movaps xmm%d,%s;", n, right.c_str()));
    Line(FormatC("movaps temp2,xmm%d;", n));
    LaneGroup({"fld temp2[%d];", "fld temp[%d];", "fprem;", "fstp temp[%d];", "fstp st(0);"});
    Line(FormatC("movaps xmm%d,temp;", n));
    m_stack.push_back(RegisterName(n));
}

// ---- Functions ----

void CodeTranslation::MinMax(bool max)
{
    if (Stopped() || m_stack.size() < 2)
        return;
    const int n = Allocate();
    if (n < 0)
        return;
    const char* mnemonic = max ? "maxps" : "minps";
    // minps and maxps take a cell, never a register (the assembler would read "xmm1" as a variable's name): an
    // operand in a register goes through "temp" first.
    const auto cell = [this](const std::string& operand) {
        if (!IsRegister(operand))
            return operand;
        m_cells.temp = true;
        Line("movaps temp," + operand + ";");
        return std::string("temp");
    };
    const std::string right = Pop();
    Line(FormatC("movaps xmm%d,%s;", n, right.c_str()));
    // cell() writes its movaps to temp while the argument is evaluated, so that line lands before
    // this one. Once this line has used temp, the left operand may go through it as well.
    Line(FormatC("%s xmm%d,%s;", mnemonic, n, cell(right).c_str()));
    Release(right);
    const std::string left = Pop();
    Line(FormatC("%s xmm%d,%s;", mnemonic, n, cell(left).c_str()));
    Release(left);
    m_stack.push_back(RegisterName(n));
}

void CodeTranslation::SineLookup(int n, const std::string& x, bool cosine)
{
    Line(FormatC("movaps xmm%d,%s;", n, x.c_str()));
    Line(FormatC("mulps xmm%d,%s;", n, "F65536P0000000000"));
    if (cosine)
        Line(FormatC("addps xmm%d,%s;", n, "F16384P0000000000"));
    Line(FormatC("movaps temp,xmm%d;", n));
    LaneGroup({"fld temp[%d];", "fistp temp[%d];", "mov eax,temp[%d];", "and eax,65535;", "shl eax,2;",
               "add eax,sine;", "fld [eax];", "fstp temp[%d];"});
}

void CodeTranslation::SineCosine(bool cosine)
{
    if (Stopped() || m_stack.empty())
        return;
    Constant(65536.0f);
    Constant(16384.0f);
    m_cells.temp = true;
    const int n = Allocate();
    if (n < 0)
        return;
    // A reference into the stack: assigning x replaces the operand in place, so nothing may be
    // pushed before that.
    std::string& x = m_stack.back();
    SineLookup(n, x, cosine);
    if (IsRegister(x)) {
        Line(FormatC("movaps %s,temp;", x.c_str()));
    } else {
        Line(FormatC("movaps xmm%d,temp;", n));
        x = RegisterName(n);
    }
}

// Divides sine by cosine. Both lookups deliver in temp, so the cosine moves to its register before
// the second one starts, and x keeps its operand until both have read it. For x = 0.125 they read
// entries 24576 and 8192.
void CodeTranslation::Tangent()
{
    if (Stopped() || m_stack.empty())
        return;
    Constant(65536.0f);
    Constant(16384.0f);
    m_cells.temp = true;
    const int a = Allocate();
    if (a < 0)
        return;
    std::string& x = m_stack.back();
    SineLookup(a, x, true);
    Line(FormatC("movaps xmm%d,temp;", a));
    const int b = Allocate();
    if (b < 0)
        return;
    SineLookup(b, x, false);
    Line(FormatC("movaps xmm%d,temp;", b));
    Line(FormatC("divps xmm%d,xmm%d;", b, a));
    m_inUse[a] = false;
    x = RegisterName(b);
}

// fyl2x multiplies the lower x87 value by the base-2 logarithm of the top one; with log10(2)
// loaded first this gives log10(x). An operand in a register is replaced there, while a cell needs
// a new register because movaps cannot copy memory to memory.
void CodeTranslation::Log10()
{
    if (Stopped() || m_stack.empty())
        return;
    m_cells.temp = true;
    std::string& x = m_stack.back();
    if (IsRegister(x)) {
        Line(FormatC("movaps temp,%s;", x.c_str()));
        LaneGroup({"fldlg2;", "fld temp[%d];", "fyl2x;", "fstp temp[%d];"});
        Line(FormatC("movaps %s,temp;", x.c_str()));
        return;
    }
    const int n = Allocate();
    if (n < 0)
        return;
    Line(FormatC("movaps xmm%d,%s;", n, x.c_str()));
    Line(FormatC("movaps temp,xmm%d;", n));
    LaneGroup({"fldlg2;", "fld temp[%d];", "fyl2x;", "fstp temp[%d];"});
    Line(FormatC("movaps xmm%d,temp;", n));
    x = RegisterName(n);
}

void CodeTranslation::Round(Rounding rounding)
{
    if (Stopped() || m_stack.empty())
        return;
    m_cells.temp = true;
    const int n = Allocate();
    if (n < 0)
        return;
    std::string& x = m_stack.back();
    Line(FormatC("movaps xmm%d,%s;", n, x.c_str()));
    Line(FormatC("movaps temp,xmm%d;", n));
    // Both forms round by the x87 unit's current rounding mode; the second one passes through an
    // integer in the cell.
    if (rounding == kRndint)
        LaneGroup({"fld temp[%d];", "frndint;", "fstp temp[%d];"});
    else
        LaneGroup({"fld temp[%d];", "fistp temp[%d];", "fild temp[%d];", "fstp temp[%d];"});
    Line(FormatC("movaps xmm%d,temp;", n));
    x = RegisterName(n);
}

// ---- Array elements ----

std::string CodeTranslation::ArrayAt(const char* text) const
{
    // The name is read again from the source, without a skipper, because the steps run only after
    // the index has matched: in "a[b[i]]" the steps for b come before those for a.
    sp::parse_info<const char*> info = sp::parse(text, m_arrays);
    return info.hit ? std::string(text, info.stop) : std::string();
}

// From TargetIndex() to the end of the statement, arrayindex holds the index of the element to be
// written, so reads on the right side need a cell of their own.
const char* CodeTranslation::ReadIndexCell()
{
    if (m_elementRightSide) {
        m_cells.arrayIndex2 = true;
        return "arrayindex2";
    }
    m_cells.arrayIndex = true;
    return "arrayindex";
}

void CodeTranslation::ElementIndex(const char* arrayAt)
{
    if (Stopped() || m_stack.empty())
        return;
    const std::string array = ArrayAt(arrayAt);
    const std::string index = m_stack.back();
    Line("//ArrayIndexFrom> sLeft=" + index);
    const std::string cell = ReadIndexCell();
    m_cells.kvZero = true;
    // Not reserved, as the index moves on to its cell before another register is asked for.
    const int n = Scratch();
    if (n < 0)
        return;
    Line(FormatC("movaps xmm%d,%s;", n, index.c_str()));
    Line(FormatC("maxps xmm%d,kvzero;", n));
    Line(FormatC("minps xmm%d,%smax;", n, array.c_str()));
    if (m_sse2) {
        Line(FormatC("cvtps2dq xmm%d,xmm%d;", n, n));
        Line(FormatC("movaps %s,xmm%d;", cell.c_str(), n));
    } else {
        m_cells.temp = true;
        Line(FormatC("movaps temp,xmm%d;", n));
        LaneGroup({"fld temp[%d];", ("fistp " + cell + "[%d];").c_str()});
    }
    m_stack.pop_back();
}

// An element is four floats, one per voice, so a voice's byte offset is index * 16 + 4 * lane:
// index 3 in lane 2 gives 56. Each voice follows its own index, left by ElementIndex() in the same
// cell.
void CodeTranslation::ReadElement(const char* arrayAt)
{
    if (Stopped())
        return;
    const std::string array = ArrayAt(arrayAt);
    const std::string cell = ReadIndexCell();
    m_cells.temp = true;
    Line("push eax;");
    for (int lane = 0; lane < 4; ++lane) {
        Line(FormatC("mov eax,%s[%d];", cell.c_str(), lane));
        Line("shl eax,4;");
        if (lane > 0)
            Line(FormatC("add eax,%d;", 4 * lane));
        Line(FormatC("fld %s[eax];", array.c_str()));
        Line(FormatC("fstp temp[%d];", lane));
    }
    const int n = Allocate();
    if (n < 0)
        return;
    Line(FormatC("movaps xmm%d,temp;", n));
    Line("pop eax;");
    m_stack.push_back(RegisterName(n));
}

// ---- Statements ----

void CodeTranslation::SetAssignmentTarget(const char* first, const char* last)
{
    if (!Stopped())
        m_target = TrimmedText(std::string(first, last));
}

void CodeTranslation::TargetIndex()
{
    if (Stopped() || m_stack.empty())
        return;
    const std::string index = Pop();
    Line("//ArrayIndex> sLeft=" + index);
    Line("//ArrayIndex> m_sAssignVar=" + m_target);
    m_cells.arrayIndex = m_cells.kvZero = true;
    // The target index is the first operand of the statement and is used up here, so xmm0 is taken
    // without a reservation.
    Line("movaps xmm0," + index + ";");
    Line("maxps xmm0,kvzero;");
    Line("minps xmm0," + m_target + "max;");
    if (m_sse2) {
        Line("cvtps2dq xmm0,xmm0;");
        Line("movaps arrayindex,xmm0;");
    } else {
        m_cells.temp = true;
        Line("movaps temp,xmm0;");
        LaneGroup({"fld temp[%d];", "fistp arrayindex[%d];"});
    }
    // Set only now, so that elements read inside the target's own index still use arrayindex.
    m_elementRightSide = true;
}

void CodeTranslation::Assign()
{
    if (Stopped() || m_stack.empty())
        return;
    const std::string value = m_stack.back();
    Line("//Assignment> sLeft=" + value);
    if (IsRegister(value)) {
        Line("movaps " + m_target + "," + value + ";");
    } else {
        const int n = Scratch();
        if (n < 0)
            return;
        Line(FormatC("movaps xmm%d,%s;", n, value.c_str()));
        Line(FormatC("movaps %s,xmm%d;", m_target.c_str(), n));
    }
    ReleaseAll();
}

// Stores each voice at the offset scheme of ReadElement(), using the index that TargetIndex() left
// in arrayindex. A register value goes through temp first, because fld cannot load from an xmm
// register.
void CodeTranslation::AssignElement()
{
    if (Stopped() || m_stack.empty())
        return;
    const std::string value = m_stack.back();
    Line("//AssignmentArray> sLeft=" + value);
    m_cells.temp = m_cells.arrayIndex = true;
    const bool inRegister = IsRegister(value);
    if (inRegister)
        Line("movaps temp," + value + ";");
    Line("push eax;");
    for (int lane = 0; lane < 4; ++lane) {
        Line(FormatC("mov eax,arrayindex[%d];", lane));
        Line("shl eax,4;");
        if (lane > 0)
            Line(FormatC("add eax,%d;", 4 * lane));
        Line(inRegister ? FormatC("fld temp[%d];", lane) : FormatC("fld %s[%d];", value.c_str(), lane));
        Line(FormatC("fstp %s[eax];", m_target.c_str()));
    }
    Line("pop eax;");
    ReleaseAll();
}

// ---- Blocks ----

void CodeTranslation::StageOpen()
{
    if (!Stopped())
        Line(FormatC("stage%d;", m_stageNumber));
}

// Goes back to stage 1 whichever stage was open, so statements after the block belong there. The
// grammar allows no stage block inside another, so nothing has to be remembered.
void CodeTranslation::StageClose()
{
    if (!Stopped())
        Line("stage1;");
}

// A count of 0 or 1 writes no test, and the body runs each time. For hop(4), "and eax,3" leaves
// zero when ecx is a multiple of 4, and other values jump to the label behind the body. Labels run
// end, end1, end2.
void CodeTranslation::HopOpen()
{
    if (Stopped() || m_hopCount <= 1)
        return;
    m_hopLabel = m_hopBlocks == 0 ? std::string("end") : FormatC("end%d", m_hopBlocks);
    ++m_hopBlocks;
    Line("mov eax,ecx;");
    const unsigned h = m_hopCount;
    // h & (h - 1) is zero for powers of two: 8 & 7 is 0, while 6 & 5 is 4.
    if (h <= 4096 && (h & (h - 1)) == 0)
        Line(FormatC("and eax,%u;", h - 1));
    Line("cmp eax,0;");
    Line("jnz " + m_hopLabel + ";");
}

// The condition must mirror the one in HopOpen(), or a jump would lack its label. One label member
// is enough, as hop blocks hold only statements.
void CodeTranslation::HopClose()
{
    if (!Stopped() && m_hopCount > 1)
        Line(m_hopLabel + ":");
}

void CodeTranslation::LoopOpen()
{
    if (Stopped() || m_loopCount <= 1)
        return;
    m_loopLabel = m_loopLabels++;
    // The text before the loop is set aside, so that an unclosed loop can be left out of the
    // result as a whole.
    m_loopAside = std::move(m_body);
    m_body.clear();
    // The first push saves the caller's eax; the one after the label saves the counter on each
    // pass, because the body may overwrite eax.
    m_loopHead = FormatC("push eax;\r\nmov eax,%u;\r\nstart%d:\r\npush eax;\r\n", m_loopCount, m_loopLabel);
    m_loopOpen = true;
}

void CodeTranslation::LoopClose()
{
    if (Stopped() || !m_loopOpen)
        return;
    std::string loopBody = std::move(m_body);
    // Joined before the Line() calls below, which append to m_body. For loop(3) the counter goes
    // 3, 2, 1, 0 and the body runs three times; the last pop restores the eax saved before the
    // loop.
    m_body = std::move(m_loopAside) + m_loopHead + loopBody;
    m_loopAside.clear();
    m_loopOpen = false;
    Line("pop eax;");
    Line("add eax,-1;");
    Line("cmp eax,0;");
    Line(FormatC("jnz start%d;", m_loopLabel));
    Line("pop eax;");
}

} // namespace korvane
