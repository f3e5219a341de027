/*
 * Builds the assembler's instruction forms from a text table and writes the machine code of
 * statements that match them. The first call of GetInstructionForms runs each row through
 * BuildForm, which has ParseEncoding turn each alternative of the byte text into a list of byte
 * items. For a statement, Match then picks the alternative for its registers, and Write puts out
 * that alternative's bytes. Variable displacements are written as zeros, with their position noted
 * in the encoding. The order of the rows matters twice: it sets the matching order and gives each
 * form its number.
 */
#include "assembler/InstructionForms.h"

#include "assembler/CCode.h"
#include "assembler/TableRowError.h"

#include <cstring>
#include <sstream>
#include <string_view>

namespace korvane {

namespace {

struct FormRow {
    // Text up to the first space is the mnemonic. $V, $K and $E also decide the form's variable
    // use in BuildForm.
    const char* pattern;
    // Alternatives are separated by '|', each with an optional list of one or two registers before
    // a colon. The words after it are hexadecimal byte sums or the fields d32, i32, r32, i8 and
    // p8.
    const char* bytes;
};

// The dialect's instruction forms in matching order: register forms come before the variable forms of the same
// mnemonic, so "movaps xmm0,xmm1;" moves between registers.
const FormRow kRows[] = {
    {"addps $X,$Y", "0F 58 C0+8x+y"},                                  // 1
    {"addps $X,$V", "0F 58 85+8x d32"},                                // 2
    {"add $R,$Q", "eax,ebx: 03 C3"},                                   // 3
    {"add $R,$W", "eax: 05 i32"},                                      // 4
    {"add $R,$K", "eax: 03 85 d32"},                                   // 5
    {"andnps $X,$Y", "0F 55 C0+8x+y"},                                 // 6
    {"andps $X,$Y", "0F 54 C0+8x+y"},                                  // 7
    {"andps $X,$V", "0F 54 85+8x d32"},                                // 8
    {"and $R,$W", "eax: 25 i32"},                                      // 9
    {"call $R", "eax: FF D0"},                                         // 10
    {"cmp $R,$N", "eax: 3D i32"},                                      // 11
    {"cmp $R,$Q", "eax,ebx: 3B C3 | ebx,eax: 3B D8"},                  // 12
    {"cmpps $X,$Y,$D", "0F C2 C0+8x+y p8"},                            // 13
    {"cmpps $X,$V,$D", "0F C2 85+8x d32 p8"},                          // 14
    {"cvtps2dq $X,$Y", "66 0F 5B C0+8x+y"},                            // 15
    {"cvtdq2ps $X,$Y", "0F 5B C0+8x+y"},                               // 16
    {"cvtps2dq $X,$V", "66 0F 5B 85+8x d32"},                          // 17
    {"cvtdq2ps $X,$V", "0F 5B 85+8x d32"},                             // 18
    {"divps $X,$Y", "0F 5E C0+8x+y"},                                  // 19
    {"divps $X,$V", "0F 5E 85+8x d32"},                                // 20
    {"fld1", "D9 E8"},                                                 // 21
    {"fstp st($I)", "DD D8+i"},                                        // 22
    {"fld st($I)", "D9 C0+i"},                                         // 23
    {"f2xm1", "D9 F0"},                                                // 24
    {"fscale", "D9 FD"},                                               // 25
    {"fyl2x", "D9 F1"},                                                // 26
    {"fldlg2", "D9 EC"},                                               // 27
    {"frndint", "D9 FC"},                                              // 28
    {"fprem", "D9 F5"},                                                // 29: the remainder with the nearest quotient
    {"fcos", "D9 FF"},                                                 // 30
    {"fild $K", "DB 85 d32"},                                          // 31
    {"fistp $K", "DB 9D d32"},                                         // 32
    {"fist $K", "DB 95 d32"},                                          // 33
    {"fld $K", "D9 85 d32"},                                           // 34
    {"fld [$R]", "eax: D9 00"},                                        // 35
    {"fstp [$R]", "eax: D9 18"},                                       // 36
    {"fptan", "D9 F2"},                                                // 37
    {"fsin", "D9 FE"},                                                 // 38
    {"fsincos", "D9 FB"},                                              // 39
    {"fsub", "DE E9"},                                                 // 40
    {"fstp $E", "D9 9C 05 d32"},                                       // 41
    {"fstp $K", "D9 9D d32"},                                          // 42
    {"fst $K", "D9 95 d32"},                                           // 43
    {"fxch", "D9 C9"},                                                 // 44
    {"fmul", "DE C9"},                                                 // 45
    {"fadd", "DE C1"},                                                 // 46
    {"fld $E", "D9 84 05 d32"},                                        // 47
    {"inc [$R]", "eax: FF 00"},                                        // 48
    {"jnz $L", "0F 85 r32"},                                           // 49
    {"jz $L", "0F 84 r32"},                                            // 50
    {"jg $L", "0F 8F r32"},                                            // 51
    {"jng $L", "0F 8E r32"},                                           // 52
    {"jl $L", "0F 8C r32"},                                            // 53
    {"jnl $L", "0F 8D r32"},                                           // 54
    {"jnz $N", "0F 85 i32"},                                           // 55
    {"maxps $X,$V", "0F 5F 85+8x d32"},                                // 56
    {"minps $X,$V", "0F 5D 85+8x d32"},                                // 57
    {"movd $R,$X", "eax: 66 0F 7E C0+8x"},                             // 58
    {"mov [$R],$Q", "eax,ebp: 89 28 | ebx,eax: 89 03 | ebx,edx: 89 13"}, // 59
    {"mov eax,[ebp+$N]", "8B 85 i32"},                                 // 60
    {"mov $R,$Q", "eax,ecx: 8B C1 | ebx,eax: 8B D8 | ecx,eax: 8B C8"}, // 61
    {"mov $R,$K", "eax: 8B 85 d32"},                                   // 62
    {"mov $K,$R", "eax: 89 85 d32"},                                   // 63
    {"mov $R,$W", "eax: B8 i32 | ebx: BB i32"},                        // 64
    {"mov $R,[$Q]", "eax,eax: 8B 00 | ebx,eax: 8B 18 | ecx,eax: 8B 08"}, // 65
    {"mov [$R],$W", "eax: C7 00 i32"},                                 // 66
    {"minps $X,[$R]", "eax: 0F 5D 8x | ebx: 0F 5D 8x+3"},              // 67
    {"movaps [$R],$X", "eax: 0F 29 8x | ebx: 0F 29 8x+3"},             // 68
    {"movaps $X,[$R]", "eax: 0F 28 8x | ebx: 0F 28 8x+3"},             // 69
    {"movaps $E,$X", "0F 29 84+8x 05 d32"},                            // 70
    {"movaps $X,$E", "0F 28 84+8x 05 d32"},                            // 71
    {"movaps $X,$Y", "0F 28 C0+8x+y"},                                 // 72
    {"movaps $V,$X", "0F 29 85+8x d32"},                               // 73
    {"movaps $X,$V", "0F 28 85+8x d32"},                               // 74
    {"paddd $X,$V", "66 0F FE 85+8x d32"},                             // 75
    {"pand $X,$V", "66 0F DB 85+8x d32"},                              // 76
    {"pslld $X,$N", "66 0F 72 F0+x i8"},                               // 77
    {"mulps $X,$Y", "0F 59 C0+8x+y"},                                  // 78
    {"mulps $X,$V", "0F 59 85+8x d32"},                                // 79
    {"orps $X,$Y", "0F 56 C0+8x+y"},                                   // 80
    {"orps $X,$V", "0F 56 85+8x d32"},                                 // 81
    {"push $R", "eax: 50 | ecx: 51 | ebx: 53 | ebp: 55"},              // 82
    {"pop $R", "eax: 58 | ecx: 59 | ebx: 5B | ebp: 5D"},               // 83
    {"rcpps $X,$Y", "0F 53 C0+8x+y"},                                  // 84
    {"rdtsc", "0F 31"},                                                // 85
    {"shl $R,$N", "eax: C1 E0 i8"},                                    // 86
    {"shr $R,$N", "eax: C1 E8 i8"},                                    // 87
    {"subps $X,$Y", "0F 5C C0+8x+y"},                                  // 88
    {"sub $R,$W", "eax: 2D i32"},                                      // 89
    {"subps $X,$V", "0F 5C 85+8x d32"},                                // 90
    {"sqrtps $X,$Y", "0F 51 C0+8x+y"},                                 // 91
    {"shufps $X,$Y,$N", "0F C6 C0+8x+y i8"},                           // 92
};

constexpr std::string_view kFormTable = "instruction table row";

// The numbers are positions in this list, not the processor's register codes: ebp is 4 here but 5
// in machine code. They serve only to compare registers in Match and must agree with the numbers a
// statement carries.
int RegisterByName(const std::string& name)
{
    static const char* const kNames[] = {"eax", "ebx", "ecx", "edx", "ebp"};
    for (int i = 0; i < 5; ++i)
        if (name == kNames[i])
            return i;
    return kNoRegister;
}

// One byte term: "C0", "8x", "x", "y", "i".
void AddTerm(CByteItem& item, const std::string& term, const std::string& row)
{
    // The term must not be empty, so a byte sum may not begin or end with '+'.
    const char last = term.back();
    if (last == 'x' || last == 'y' || last == 'i') {
        // A bare letter counts once, and a number before it is its hexadecimal factor: "8x" adds 8
        // to xFactor. The terms of "C0+8x+y" thus leave base C0h, xFactor 8 and yFactor 1.
        const int factor = term.size() == 1 ? 1 : std::stoi(term.substr(0, term.size() - 1), nullptr, 16);
        (last == 'x' ? item.xFactor : last == 'y' ? item.yFactor : item.iFactor) += factor;
        return;
    }
    // The conversion stops at the first character that is not a hexadecimal digit, so "C0z" would
    // pass as C0h without the check that the whole term was used.
    std::size_t used = 0;
    item.base += std::stoi(term, &used, 16);
    if (used != term.size())
        BadRow(kFormTable, row, "bad byte term " + term);
}

CFormEncoding ParseEncoding(const std::string& text, const std::string& row)
{
    CFormEncoding encoding;
    std::string bytes = text;
    const std::size_t colon = text.find(':');
    // "eax,ebx: 03 C3" gives reg1 = 0, reg2 = 2 and the byte text " 03 C3". Without a colon both
    // registers keep their initial values.
    if (colon != std::string::npos) {
        const std::string registers = text.substr(0, colon);
        const std::size_t comma = registers.find(',');
        // Reading the name through a stream drops the blanks that stay around it after the row is
        // split at '|'.
        std::istringstream first(registers.substr(0, comma));
        std::string name;
        first >> name;
        encoding.reg1 = RegisterByName(name);
        if (comma != std::string::npos) {
            std::istringstream second(registers.substr(comma + 1));
            second >> name;
            encoding.reg2 = RegisterByName(name);
        }
        bytes = text.substr(colon + 1);
    }
    std::istringstream words(bytes);
    std::string word;
    while (words >> word) {
        CByteItem item;
        int width = 1;
        if (word == "d32") {
            // The position is taken before the size grows, so it is that of the field's first
            // byte. For "0F 58 85+8x d32", dispAt is 3 and the final size is 7. An encoding has
            // one position per kind of 32-bit field, so a second one of the same kind would
            // replace the first.
            item.kind = CByteItem::kDisp32, width = 4, encoding.dispAt = encoding.size;
        } else if (word == "i32") {
            item.kind = CByteItem::kImm32, width = 4, encoding.immAt = encoding.size;
        } else if (word == "r32") {
            item.kind = CByteItem::kRel32, width = 4, encoding.relAt = encoding.size;
        } else if (word == "i8") {
            item.kind = CByteItem::kImm8;
        } else if (word == "p8") {
            item.kind = CByteItem::kPredicate;
        } else {
            std::size_t start = 0;
            // All terms of a word go into the same item, since together they make one byte. At the
            // last term find gives npos, and substr then takes the rest of the word.
            for (std::size_t plus = word.find('+'); ; plus = word.find('+', start)) {
                AddTerm(item, word.substr(start, plus - start), row);
                if (plus == std::string::npos)
                    break;
                start = plus + 1;
            }
        }
        encoding.items.push_back(item);
        encoding.size += width;
    }
    return encoding;
}

CInstructionForm BuildForm(int number, const FormRow& row)
{
    CInstructionForm form;
    form.number = number;
    form.pattern = row.pattern;
    // A pattern without a space, such as "fld1", is its own mnemonic, because find gives npos and
    // substr takes the whole text.
    form.mnemonic = form.pattern.substr(0, form.pattern.find(' '));
    // One $V or $K is enough for kNewVar, and it is tested before $E. A pattern with none of the
    // three keeps the initial varUse.
    if (form.pattern.find("$V") != std::string::npos || form.pattern.find("$K") != std::string::npos)
        form.varUse = CInstructionForm::kNewVar;
    else if (form.pattern.find("$E") != std::string::npos)
        form.varUse = CInstructionForm::kExistingVar;
    std::string list = row.bytes;
    for (std::size_t start = 0;;) {
        const std::size_t bar = list.find('|', start);
        form.encodings.push_back(ParseEncoding(list.substr(start, bar - start), row.pattern));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // Only the first alternative is asked, so the alternatives of a row must either all name
    // registers or none. A register spelled out in the pattern, as in "mov eax,[ebp+$N]", does not
    // restrict the form.
    form.restricted = form.encodings.front().reg1 != kNoRegister;
    // With equal sizes, the length of a form does not depend on the alternative that Match picks.
    for (const CFormEncoding& encoding : form.encodings)
        if (encoding.size != form.encodings.front().size)
            BadRow(kFormTable, row.pattern, "encodings of different sizes");
    return form;
}

// Fields follow the opcode bytes without alignment, so the value is copied bytewise, in the byte
// order of the machine.
void WriteDword(std::uint8_t* out, std::uint32_t value)
{
    std::memcpy(out, &value, 4);
}

} // namespace

// The buffer must have room for the encoding's size in bytes. The encoding should be the one Match
// gave for this statement, because registers are not checked again here. Of the arguments, rel32
// matters only to forms with a relative jump field.
void CFormEncoding::Write(const CStatement& statement, std::int32_t rel32, std::uint8_t* out) const
{
    for (const CByteItem& item : items) {
        switch (item.kind) {
        // Register and stack numbers are worked into the byte by its factors: "DD D8+i" with digit
        // 3 gives DBh, and "8x+3" with x = 2 gives 13h. Fixed bytes have factors of 0 and come out
        // as their base.
        case CByteItem::kByte:
            *out++ = static_cast<std::uint8_t>(item.base + item.xFactor * statement.x + item.yFactor * statement.y +
                                               item.iFactor * statement.digit);
            break;
        // The zeros hold the place of the variable's address, and dispAt tells where they are
        // within the instruction.
        case CByteItem::kDisp32:
            WriteDword(out, 0);
            out += 4;
            break;
        // A statement that names a wave table gets the table's address in place of its number. The
        // field has 32 bits, so the table must lie in the low 4 GB of the address space.
        case CByteItem::kImm32: {
            const float* table = CCode::WaveTableAddress(statement.table);
            WriteDword(out, table != nullptr ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(table))
                                             : static_cast<std::uint32_t>(statement.imm));
            out += 4;
            break;
        }
        case CByteItem::kRel32:
            WriteDword(out, static_cast<std::uint32_t>(rel32));
            out += 4;
            break;
        // Only the low byte is kept: 300 becomes 44 and -1 becomes FFh.
        case CByteItem::kImm8:
            *out++ = static_cast<std::uint8_t>(statement.imm & 0xFF);
            break;
        case CByteItem::kPredicate:
            *out++ = static_cast<std::uint8_t>(statement.digit);
            break;
        }
    }
}

// Gives null when the form is restricted and none of its alternatives has the statement's
// registers, so a statement can fit the pattern and still have no encoding. The pointer leads into
// this form and is valid as long as the form is.
const CFormEncoding* CInstructionForm::Match(const CStatement& statement) const
{
    if (!restricted)
        return &encodings.front();
    // Both registers must agree, in order: for "cmp", eax,ebx leads to 3B C3 and ebx,eax to 3B D8.
    // With one register in the row, the statement's reg2 must equal the encoding's initial value.
    for (const CFormEncoding& encoding : encodings)
        if (encoding.reg1 == statement.reg1 && encoding.reg2 == statement.reg2)
            return &encoding;
    return nullptr;
}

const std::vector<CInstructionForm>& GetInstructionForms()
{
    // The table is parsed once, on the first call, and the language makes this initialisation
    // thread-safe. The forms then stay in place, so references and pointers into them can be kept.
    static const std::vector<CInstructionForm> forms = [] {
        std::vector<CInstructionForm> built;
        int number = 1;
        // Numbers start at 1, so the form at index i has number i + 1. A row inserted in the
        // middle shifts the numbers of those after it.
        for (const FormRow& row : kRows)
            built.push_back(BuildForm(number++, row));
        return built;
    }();
    return forms;
}

} // namespace korvane
