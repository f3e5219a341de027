/*
 * Encodes assembly text from a table in which each row pairs a text pattern with a byte template.
 * The first use builds one CAssGenCode, which turns the rows into parser rules and ByteItem lists.
 * Run then walks the text and tries the forms in table order; parser actions fill m_operands, and
 * Write turns them into bytes and advances the position. Sizing is the same run without a code
 * pointer, so it follows the same path as encoding. The encoder is shared by the whole process, so
 * both entry functions hold the engine lock while they use it.
 */
#include "assembler/CAssGenCode.h"

#include "assembler/FormParser.h"
#include "assembler/TableRowError.h"
#include "runtime/EngineLock.h"
#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace korvane {

namespace {

namespace sp = boost::spirit::classic;

using Rule = CommentSkipRule;

// The forms in the order in which they are tried. Patterns: quoted literals, matched character for character, and
// operands: X1 X2 SSE registers, V a name, L a lane digit 0-3, N a signed integer, U U1 U2 unsigned integers, P a
// comparison predicate 0-7, T a shared table, F a real, G1 G2 G3 general registers of the indexed load.
// Bytes: hexadecimal terms joined by "+", where "8x" is eight times the first register, "y" the second register and
// "40s" 40h times the scale code of U1; "d32" the name's offset plus 4 times the lane, "i32" and "i8" the signed
// integer (the low byte for i8), "t32" the table's address, "u32" the unsigned displacement (U or U2), "p8" the
// predicate. A form with a register condition writes its bytes only for those registers (G1 G2 G3).
struct FormRow {
    const char* pattern;
    const char* bytes;
    const char* registers = nullptr;
};

// Order matters, because the first form that matches wins. A name may be any run of letters and
// digits, so "xmm2" would also pass as V; the X2 row of an instruction therefore stands before its
// V row. As an example of the bytes, "addps xmm1,xmm2;" gives C0h + 8 * 1 + 2 = CAh, so 0F 58 CA
// is written. The last row has no bytes: a float declaration is read and produces nothing.
const FormRow kForms[] = {
    {R"("add eax,ebx" ";")", "03 C3"},                                                         // 1
    {R"("add esi,eax" ";")", "03 F0"},                                                         // 2
    {R"("addps" X1 "," X2 ";")", "0F 58 C0+8x+y"},                                             // 3
    {R"("addps" X1 "," V ";")", "0F 58 85+8x d32"},                                            // 4
    {R"("add" "eax" "," T ";")", "05 t32"},                                                    // 5
    {R"("add" "eax" "," V "[" L "]" ";")", "03 85 d32"},                                       // 6
    {R"("andps" X1 "," X2 ";")", "0F 54 C0+8x+y"},                                             // 7
    {R"("andps" X1 "," V ";")", "0F 54 85+8x d32"},                                            // 8
    {R"("and dword ptr[eax+" U "]" "," N ";")", "81 A0 u32 i32"},                              // 9
    {R"("and eax" "," N ";")", "25 i32"},                                                      // 10
    {R"("call edi;")", "FF D7"},                                                               // 11
    {R"("call esi;")", "FF D6"},                                                               // 12
    {R"("cmp eax," N ";")", "3D i32"},                                                         // 13
    {R"("cmp ebx," N ";")", "81 FB i32"},                                                      // 14
    {R"("cmpps" X1 "," V "," P ";")", "0F C2 85+8x d32 p8"},                                   // 15
    {R"("dec eax;")", "48"},                                                                   // 16
    {R"("dec ebx;")", "4B"},                                                                   // 17
    {R"("divps" X1 "," X2 ";")", "0F 5E C0+8x+y"},                                             // 18
    {R"("fadd" V "[" L "]" ";")", "D8 85 d32"},                                                // 19
    {R"("fild" V "[" L "]" ";")", "DB 85 d32"},                                                // 20
    {R"("fld" "[" "eax" "]" ";")", "D9 00"},                                                   // 21
    {R"("fld" V "[" L "]" ";")", "D9 85 d32"},                                                 // 22
    {R"("fst " V "[" L "]" ";")", "D9 95 d32"},                                                // 23
    {R"("fstp " V "[" L "]" ";")", "D9 9D d32"},                                               // 24
    {R"("fistp " V "[" L "]" ";")", "DB 9D d32"},                                              // 25
    {R"("inc [eax];")", "FF 00"},                                                              // 26
    {R"("jnz" N ";")", "0F 85 i32"},                                                           // 27
    {R"("jz" N ";")", "0F 84 i32"},                                                            // 28
    {R"("jg" N ";")", "0F 8F i32"},                                                            // 29
    {R"("maxps" X1 "," V ";")", "0F 5F 85+8x d32"},                                            // 30
    {R"("minps" X1 "," V ";")", "0F 5D 85+8x d32"},                                            // 31
    {R"("mov" "eax" "," V "[" L "]" ";")", "8B 85 d32"},                                       // 32
    {R"("mov" V "[" L "]" "," "eax" ";")", "89 85 d32"},                                       // 33
    {R"("mov ebx,eax" ";")", "8B D8"},                                                         // 34
    {R"("mov" G1 "," "dword" "ptr" "[" G2 "+" G3 "*" U1 "+" U2 "]" ";")", "8B BC 40s+05 u32",
     "edi ebp eax"},                                                                           // 35
    {R"("movaps" "dword" "ptr" "[" "ebp" "+" "eax" "*" U1 "+" U2 "]" "," X2 ";")",
     "0F 29 84+8y 40s+05 u32"},                                                                // 36
    {R"("movaps" X1 "," X2 ";")", "0F 28 C0+8x+y"},                                            // 37
    {R"("movaps dword ptr[esi+" N "]" "," X2 ";")", "0F 29 86+8y i32"},                        // 38
    {R"("movaps" X1 "," V ";")", "0F 28 85+8x d32"},                                           // 39
    {R"("movaps" V "," X2 ";")", "0F 29 85+8y d32"},                                           // 40
    {R"("mov eax,[eax];")", "8B 00"},                                                          // 41
    {R"("mov eax," N ";")", "B8 i32"},                                                         // 42
    {R"("mov ebp," N ";")", "BD i32"},                                                         // 43
    {R"("mov edi,eax" ";")", "8B F8"},                                                         // 44
    {R"("mov edi," N ";")", "BF i32"},                                                         // 45
    {R"("mov esi," N ";")", "BE i32"},                                                         // 46
    {R"("mov ebp,edi" ";")", "8B EF"},                                                         // 47
    {R"("mov ebp,eax" ";")", "8B E8"},                                                         // 48
    {R"("mov ebp,esi" ";")", "8B EE"},                                                         // 49
    {R"("mulps" X1 "," X2 ";")", "0F 59 C0+8x+y"},                                             // 50
    {R"("mulps" X1 "," V ";")", "0F 59 85+8x d32"},                                            // 51
    {R"("push ebp" ";")", "55"},                                                               // 52
    {R"("push esi" ";")", "56"},                                                               // 53
    {R"("push eax" ";")", "50"},                                                               // 54
    {R"("push ebx" ";")", "53"},                                                               // 55
    {R"("pop ebp" ";")", "5D"},                                                                // 56
    {R"("pop esi" ";")", "5E"},                                                                // 57
    {R"("pop eax" ";")", "58"},                                                                // 58
    {R"("pop ebx" ";")", "5B"},                                                                // 59
    {R"("rcpps" X1 "," X2 ";")", "0F 53 C0+8x+y"},                                             // 60
    {R"("ret" ";")", "C3"},                                                                    // 61
    {R"("shl" "eax" "," N ";")", "C1 E0 i8"},                                                  // 62
    {R"("shl" V "[" L "]" "," N ";")", "C1 A5 d32 i8"},                                        // 63
    {R"("subps" X1 "," X2 ";")", "0F 5C C0+8x+y"},                                             // 64
    {R"("subps" X1 "," V ";")", "0F 5C 85+8x d32"},                                            // 65
    {R"("xorps" X1 "," X2 ";")", "0F 57 C0+8x+y"},                                             // 66
    {R"("float" V "=" F ";")", ""},                                                            // 67
};

// What the statement being matched captured; every form sets what its bytes use.
struct Operands {
    int r1 = 0;
    int r2 = 0;
    std::string_view name;
    int lane = 0;
    std::int32_t number = 0;
    // The number as written after "*"; ScaleCode turns it into the encoded form when the byte is
    // made.
    std::uint32_t scale = 0;
    std::uint32_t displacement = 0;
    int predicate = 0;
    const float* table = nullptr;
    // Views into the text being read, as name is, so they are good only during the run.
    std::string_view g1, g2, g3;
};

// One byte, or one 32-bit field, of a form.
struct ByteItem {
    enum Kind { kByte, kDisp32, kImm32, kImm8, kTable32, kUnsigned32, kPredicate };
    Kind kind = kByte;
    int base = 0; // kByte: base + xFactor * r1 + yFactor * r2 + sFactor * scale code
    int xFactor = 0;
    int yFactor = 0;
    int sFactor = 0;
};

struct Form {
    std::string lead; // the first literal, compared before the parser runs
    Rule rule;
    std::vector<ByteItem> items;
    std::string registers; // "G1 G2 G3" of a restricted form, empty for the others
};

constexpr std::string_view kFormTable = "generated-code form";

// Gives the two-bit scale code of the x86 index byte: 1, 2, 4 and 8 become 0, 1, 2 and 3. Any
// other number is encoded like 1.
int ScaleCode(std::uint32_t scale)
{
    switch (scale) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

// Splits the byte template at spaces and makes one ByteItem of each word, either a named field or
// a sum of terms. "85+8x" becomes base 85h with xFactor 8, so register 3 later yields 85h + 18h =
// 9Dh. An empty template gives an empty list.
std::vector<ByteItem> ParseBytes(const FormRow& row)
{
    static const struct {
        const char* word;
        ByteItem::Kind kind;
    } kFields[] = {{"d32", ByteItem::kDisp32},     {"i32", ByteItem::kImm32},      {"i8", ByteItem::kImm8},
                   {"t32", ByteItem::kTable32},    {"u32", ByteItem::kUnsigned32}, {"p8", ByteItem::kPredicate}};
    std::vector<ByteItem> items;
    const std::string bytes = row.bytes;
    for (std::size_t at = 0; at < bytes.size();) {
        // find answers npos for the last word, and min turns that into the end of the string. The
        // step to end + 1 then ends the loop.
        const std::size_t end = std::min(bytes.find(' ', at), bytes.size());
        const std::string word = bytes.substr(at, end - at);
        at = end + 1;
        ByteItem item;
        bool field = false;
        // Field words are looked up before any term is read, because "d32" consists of hexadecimal
        // digits alone and would otherwise pass as the number D32h.
        for (const auto& known : kFields)
            if (word == known.word)
                item.kind = known.kind, field = true;
        for (std::size_t term = 0; !field && term < word.size();) {
            const std::size_t plus = std::min(word.find('+', term), word.size());
            // Hexadecimal digits, then an optional operand letter; a letter alone counts once.
            std::size_t digits = term;
            while (digits < plus && std::isxdigit(static_cast<unsigned char>(word[digits])))
                ++digits;
            // A term without digits counts as one, so "y" adds the second register once while "8x"
            // adds the first eight times.
            const int number = digits > term ? std::stoi(word.substr(term, digits - term), nullptr, 16) : 1;
            const std::string factor = word.substr(digits, plus - digits);
            if (factor.empty())
                item.base += number;
            else if (factor == "x")
                item.xFactor += number;
            else if (factor == "y")
                item.yFactor += number;
            else if (factor == "s")
                item.sFactor += number;
            else
                BadRow(kFormTable, row.pattern, "bad byte term " + word);
            term = plus + 1;
        }
        items.push_back(item);
    }
    return items;
}

// The actions of the operand rules capture this, and the forms are built from pointers to its
// rules, so an object has to stay at the address where it was constructed. Encoder keeps it in a
// static for that reason.
class CAssGenCode {
public:
    CAssGenCode();

    // Reads the text from its start; writes (or, without a code pointer, only counts) the bytes of each statement
    // at code + position and advances the position.
    void Run(const char* text, const CStringArray& names, const CArray<std::int32_t>& offsets, std::uint8_t* code,
             std::int32_t& position);

private:
    void DefineOperands();
    void AddForm(const FormRow& row);
    std::int32_t OffsetOf(std::string_view name) const;
    void Write(const Form& form, std::uint8_t* code, std::int32_t& position) const;

    template <typename Field>
    auto SetDigit(Field Operands::*field)
    {
        // The action writes into m_operands while the parser is still running, so a form that
        // fails later may already have left values there. Run clears them before each attempt.
        return [this, field](char digit) { m_operands.*field = digit - '0'; };
    }
    auto SetText(std::string_view Operands::*field)
    {
        return [this, field](const char* first, const char* last) {
            m_operands.*field = std::string_view(first, static_cast<std::size_t>(last - first));
        };
    }

    const CommentSkipParserType m_skipper = CommentSkipParser();
    Operands m_operands;
    // Holds a parsed number in 64 bits until its range has been checked, since both -2147483648
    // and 4294967295 are allowed and no 32-bit type holds both.
    std::int64_t m_wideNumber = 0;
    // Both lists belong to the caller of Run and are set only while it works.
    const CStringArray* m_names = nullptr;
    const CArray<std::int32_t>* m_offsets = nullptr;

    Rule m_x1, m_x2, m_name, m_lane, m_number, m_unsigned, m_scale, m_displacement, m_predicate, m_table, m_real,
        m_g1, m_g2, m_g3;
    // Held by pointer, so that a growing vector does not copy or move a Form and the rule inside
    // it.
    std::vector<std::unique_ptr<Form>> m_forms;
};

CAssGenCode::CAssGenCode()
{
    // The operand rules get their definitions before the forms that are built on them.
    DefineOperands();
    for (const FormRow& row : kForms)
        AddForm(row);
}

void CAssGenCode::DefineOperands()
{
    // lexeme_d turns skipping off inside the operand, so "xmm3" matches and "xmm 3" does not. The
    // digit stops at 7, which keeps the register within the three bits it has in the encoded byte.
    m_x1 = sp::lexeme_d[sp::str_p("xmm") >> sp::range_p('0', '7')[SetDigit(&Operands::r1)]];
    m_x2 = sp::lexeme_d[sp::str_p("xmm") >> sp::range_p('0', '7')[SetDigit(&Operands::r2)]];
    // A name is one run of letters and digits, possibly empty, with nothing skipped inside it.
    m_name = sp::lexeme_d[(*sp::chset_p("a-zA-Z0-9"))[SetText(&Operands::name)]];
    m_lane = sp::range_p('0', '3')[SetDigit(&Operands::lane)];
    // A number is a signed 32-bit value; digits up to 4294967295 (an address written unsigned) give their bits.
    m_number = sp::int_parser<std::int64_t>()[([this](std::int64_t value) { m_wideNumber = value; })] >>
               sp::eps_p([this] { return m_wideNumber >= INT32_MIN && m_wideNumber <= UINT32_MAX; }) >>
               sp::eps_p[([this](const char*, const char*) {
                   // Runs only after the range check has passed; a number outside the range makes
                   // the form fail instead of being cut. Going through the unsigned type keeps the
                   // low 32 bits, so 4294967295 and -1 both become -1.
                   m_operands.number = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_wideNumber));
               })];
    m_scale = sp::uint_p[([this](unsigned value) { m_operands.scale = value; })];
    // Serves U as well as U2; no pattern contains both, so one field is enough.
    m_displacement = sp::uint_p[([this](unsigned value) { m_operands.displacement = value; })];
    m_predicate = sp::range_p('0', '7')[SetDigit(&Operands::predicate)];
    // These are the only two words a T operand takes. With any other word the rule fails and the
    // form does not match.
    m_table = sp::str_p("table_sine")[([this](const char*, const char*) { m_operands.table = SineTable; })] |
              sp::str_p("table_saw")[([this](const char*, const char*) { m_operands.table = SawTable; })];
    // Has no action, because the one form with a real operand writes no bytes and needs only to
    // get past the value.
    m_real = sp::real_p;
    // More registers are read here than the indexed load can encode. The row's register condition
    // decides in Write whether bytes follow.
    const auto pointerRegister = sp::str_p("edi") | sp::str_p("esi") | sp::str_p("ebp");
    m_g1 = pointerRegister[SetText(&Operands::g1)];
    m_g2 = pointerRegister[SetText(&Operands::g2)];
    m_g3 = (sp::str_p("eax") | sp::str_p("ebx"))[SetText(&Operands::g3)];
}

// Cuts the pattern into tokens, builds the parser from them and the byte list from the template,
// and appends the form, so that m_forms keeps the order of the table. A row that cannot be read is
// reported through BadRow while the encoder is being constructed, before any text is parsed.
void CAssGenCode::AddForm(const FormRow& row)
{
    static const struct {
        const char* word;
        Rule CAssGenCode::*rule;
    } kOperands[] = {{"X1", &CAssGenCode::m_x1},     {"X2", &CAssGenCode::m_x2},
                     {"V", &CAssGenCode::m_name},    {"L", &CAssGenCode::m_lane},
                     {"N", &CAssGenCode::m_number},  {"U", &CAssGenCode::m_displacement},
                     {"U1", &CAssGenCode::m_scale},  {"U2", &CAssGenCode::m_displacement},
                     {"P", &CAssGenCode::m_predicate}, {"T", &CAssGenCode::m_table},
                     {"F", &CAssGenCode::m_real},    {"G1", &CAssGenCode::m_g1},
                     {"G2", &CAssGenCode::m_g2},     {"G3", &CAssGenCode::m_g3}};
    auto form = std::make_unique<Form>();
    std::vector<FormToken<Rule>> tokens;
    const std::string pattern = row.pattern;
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern[at] == ' ') {
            ++at;
        } else if (pattern[at] == '"') {
            // A literal runs to its closing quote and may hold spaces, as "add eax,ebx" does, so
            // quotes are dealt with before words are split at spaces.
            const std::size_t close = pattern.find('"', at + 1);
            // The lines below rely on BadRow not returning: with close at npos, at would wrap
            // round to 0 and the loop would start over.
            if (close == std::string::npos)
                BadRow(kFormTable, row.pattern, "unclosed literal");
            tokens.push_back({pattern.substr(at + 1, close - at - 1), nullptr});
            at = close + 1;
        } else {
            const std::size_t end = std::min(pattern.find(' ', at), pattern.size());
            const std::string word = pattern.substr(at, end - at);
            const Rule* operand = nullptr;
            // Whole words are compared, so "U" is not mistaken for the start of "U1" or "U2".
            for (const auto& known : kOperands)
                if (word == known.word)
                    operand = &(this->*known.rule);
            if (operand == nullptr)
                BadRow(kFormTable, row.pattern, "unknown operand " + word);
            // A token is either a literal with a null operand or an empty literal with a rule; the
            // check below tells them apart by the pointer.
            tokens.push_back({{}, operand});
            at = end;
        }
    }
    // Run compares the lead with the text before it starts a parser, so the first token has to be
    // fixed text.
    if (tokens.empty() || tokens.front().operand != nullptr)
        BadRow(kFormTable, row.pattern, "a form begins with a literal");
    // Must be copied before the next line moves the tokens away.
    form->lead = tokens.front().literal;
    form->rule = FormParser<Rule>(std::move(tokens));
    form->items = ParseBytes(row);
    form->registers = row.registers != nullptr ? row.registers : "";
    m_forms.push_back(std::move(form));
}

// Searches in list order, so the first of two equal names wins. The lists are read in parallel and
// the shorter one sets the limit. An unknown name answers -1.
std::int32_t CAssGenCode::OffsetOf(std::string_view name) const
{
    for (int i = 0; i < m_names->GetSize() && i < m_offsets->GetSize(); ++i)
        if ((*m_names)[i] == name)
            return (*m_offsets)[i];
    return -1;
}

// Collects the bytes of one statement in a local buffer and copies them out in one go. The length
// depends on the form and its register condition, not on the values of names or numbers, which is
// why a sizing run needs no real offsets.
void CAssGenCode::Write(const Form& form, std::uint8_t* code, std::int32_t& position) const
{
    if (!form.registers.empty()) {
        const std::string registers = std::string(m_operands.g1) + ' ' + std::string(m_operands.g2) + ' ' +
                                      std::string(m_operands.g3);
        if (registers != form.registers)
            return; // any other register combination is accepted and writes nothing
    }
    // Has to hold the longest form. At present that is "and dword ptr" with 2 + 4 + 4 = 10 bytes;
    // a new row has to stay within 16.
    std::uint8_t bytes[16];
    std::size_t length = 0;
    const auto dword = [&](std::uint32_t value) {
        // Copies the value in the machine's own byte order, which on x86 is the order instructions
        // need: 12345678h is stored as 78 56 34 12.
        std::memcpy(bytes + length, &value, 4);
        length += 4;
    };
    for (const ByteItem& item : form.items) {
        switch (item.kind) {
        case ByteItem::kByte:
            // For "40s+05" with scale 4 the scale code is 2, so the byte is 05h + 40h * 2 = 85h.
            // Factors the template does not use are 0 and add nothing.
            bytes[length++] = static_cast<std::uint8_t>(item.base + item.xFactor * m_operands.r1 +
                                                        item.yFactor * m_operands.r2 +
                                                        item.sFactor * ScaleCode(m_operands.scale));
            break;
        case ByteItem::kDisp32:
            // Lanes are 4 bytes apart: a name at offset 100 with lane 2 gives 108. Forms without a
            // lane operand keep lane 0 and address the start of the variable.
            dword(static_cast<std::uint32_t>(OffsetOf(m_operands.name) + 4 * m_operands.lane));
            break;
        case ByteItem::kImm32:
            dword(static_cast<std::uint32_t>(m_operands.number));
            break;
        case ByteItem::kImm8:
            // Keeps the low eight bits only, so -1 is written as FFh and 260 as 4.
            bytes[length++] = static_cast<std::uint8_t>(m_operands.number & 0xFF);
            break;
        case ByteItem::kTable32:
            // The address itself goes into the code as a 32-bit value, so the bytes are tied to
            // where the table lies in this process.
            dword(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_operands.table)));
            break;
        case ByteItem::kUnsigned32:
            dword(m_operands.displacement);
            break;
        case ByteItem::kPredicate:
            bytes[length++] = static_cast<std::uint8_t>(m_operands.predicate);
            break;
        }
    }
    // Without a code pointer only the copy is left out; the position advances in both cases.
    if (code != nullptr)
        std::memcpy(code + position, bytes, length);
    position += static_cast<std::int32_t>(length);
}

void CAssGenCode::Run(const char* text, const CStringArray& names, const CArray<std::int32_t>& offsets,
                      std::uint8_t* code, std::int32_t& position)
{
    m_names = &names;
    m_offsets = &offsets;
    const char* const end = text + std::strlen(text);
    const char* at = text;
    for (;;) {
        // Skipping first brings at to the start of a statement, where the leads can be compared.
        // It also lets white space or comments after the last statement count as the end of the
        // text.
        at = sp::parse(at, end, *m_skipper).stop;
        if (at == end)
            break;
        const Form* matched = nullptr;
        for (const std::unique_ptr<Form>& form : m_forms) {
            // A cheap test that spares most parser runs. The length is checked first so that
            // memcmp does not read beyond the text.
            if (static_cast<std::size_t>(end - at) < form->lead.size() ||
                std::memcmp(at, form->lead.data(), form->lead.size()) != 0)
                continue;
            // Each attempt starts from cleared operands. For "addps xmm1,v;" the register form
            // fails after it has stored r1, and the name form must not inherit what that attempt
            // left behind.
            m_operands = Operands{};
            const sp::parse_info<const char*> info = sp::parse(at, end, form->rule, m_skipper);
            // hit is enough, since more statements usually follow; info.stop is where the next one
            // is looked for.
            if (info.hit) {
                matched = form.get();
                at = info.stop;
                break;
            }
        }
        // Text that no form matches ends the run quietly. Bytes already written stay, and the
        // position stands after the last matched statement.
        if (matched == nullptr)
            break;
        Write(*matched, code, position);
    }
    // The lists may be temporaries of the caller, so no pointer to them is kept past the run.
    m_names = nullptr;
    m_offsets = nullptr;
}

// Built on the first call, which is when the table rows are checked and the rules made; later
// calls reuse it.
CAssGenCode& Encoder()
{
    static CAssGenCode encoder;
    return encoder;
}

} // namespace

// position is both the start and the result: bytes go to code + *position, and *position moves on
// by their number, so several texts can be placed one after another. The buffer must have room
// from there for as many bytes as SizeGeneratedCode answers for the same text.
void EncodeGeneratedCode(const std::string& text, const CStringArray& names, const CArray<std::int32_t>& offsets,
                         std::uint8_t* code, std::int32_t* position)
{
    CEngineLock lock;
    std::int32_t at = *position;
    Encoder().Run(text.c_str(), names, offsets, code, at);
    *position = at;
}

std::int32_t SizeGeneratedCode(const std::string& text)
{
    CEngineLock lock;
    // Empty lists will do here: a displacement takes four bytes whatever its value, and nothing is
    // written.
    const CStringArray names;
    const CArray<std::int32_t> offsets;
    std::int32_t size = 0;
    Encoder().Run(text.c_str(), names, offsets, nullptr, size);
    return size;
}

} // namespace korvane
