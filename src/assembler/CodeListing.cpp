/*
 * Turns machine code back into text by matching opcode bytes against tables and switches. Decode
 * looks at the first byte and hands the longer families to TwoByteOpcode, OperandSizePrefixed or
 * FixedPair; each answers with a text and a length. DisassembleInstruction moves the position on
 * by that length, so a wrong length would put all later lines out of step. An empty text with a
 * length passes over an instruction without a line, while length 0 holds the position and so ends
 * the listing. Displacements and 32-bit immediates are printed as signed decimals.
 */
#include "assembler/CodeListing.h"

#include <cstdio>
#include <cstring>

namespace korvane {

namespace {

// The text and length of one instruction; length 0 when it is not known.
struct Decoded {
    std::string text;
    std::int32_t length = 0;
};

// The arguments must fit the format's placeholders in number and type, since snprintf cannot check
// them. Text beyond 95 characters is cut off.
template <typename... Args>
Decoded Line(std::int32_t length, const char* format, Args... args)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return {buffer, length};
}

std::int32_t Int32At(const std::uint8_t* at)
{
    // Operands follow the opcode at odd addresses as well, so the value is copied out instead of
    // being read through an int pointer.
    std::int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Bits 3 to 5 of ModRM. D1h is 11 010 001 in binary, so Reg gives 2 and Rm gives 1: 0F 58 D1 is
// listed as "addps xmm2,xmm1".
int Reg(std::uint8_t modrm)
{
    return (modrm >> 3) & 7;
}

int Rm(std::uint8_t modrm)
{
    return modrm & 7;
}

// The register of the memory layout the assemblers write: mod 10, r/m 101, ModRM = 85h + 8 * register.
int LayoutRegister(std::uint8_t modrm)
{
    // 9Dh gives (157 - 133) / 8 = 3. The result is the register only for ModRM bytes of this one
    // layout.
    return (static_cast<int>(modrm) - 0x85) / 8;
}

int Scale(std::uint8_t sib)
{
    // The scale is in the top two bits: 05h gives 1 and 85h gives 4. Index and base are not looked
    // at here; the callers' texts name eax and ebp for them.
    return 1 << (sib >> 6);
}

// 0F 28 (load) and 0F 29 (store) with a memory operand: [eax] or [ebx] (mod 00), [ebp+eax*s+d], [ebp+d] and
// [esi+d] (mod 10); the load also has a register form.
Decoded MoveAligned(const std::uint8_t* b, bool store)
{
    const std::uint8_t modrm = b[2];
    const int reg = Reg(modrm);
    switch (modrm >> 6) {
    case 0: {
        const int base = modrm & 3;
        // For bases 1 and 2 the length is still given, so the listing goes on behind the
        // instruction without a line for it.
        if (base == 1 || base == 2)
            return {{}, 3};
        const char* const name = base == 0 ? "eax" : "ebx";
        return store ? Line(3, "movaps dword ptr[%s],xmm%d", name, reg)
                     : Line(3, "movaps xmm%d,dword ptr[%s]", reg, name);
    }
    case 2:
        switch (Rm(modrm)) {
        // r/m 4 means that a SIB byte follows, which moves the displacement to byte 4 and makes
        // the length 8. For example, 0F 28 84 05 10 00 00 00 is listed as "movaps xmm0,dword
        // ptr[ebp+eax*1+16]".
        case 4:
            return store ? Line(8, "movaps dword ptr[ebp+eax*%d+%d],xmm%d", Scale(b[3]), Int32At(b + 4), reg)
                         : Line(8, "movaps xmm%d,dword ptr[ebp+eax*%d+%d]", reg, Scale(b[3]), Int32At(b + 4));
        case 5:
            return store ? Line(7, "movaps dword ptr[ebp+%d],xmm%d", Int32At(b + 3), reg)
                         : Line(7, "movaps xmm%d,dword ptr[ebp+%d]", reg, Int32At(b + 3));
        case 6:
            return store ? Line(7, "movaps dword ptr[esi+%d],xmm%d", Int32At(b + 3), reg)
                         : Line(7, "movaps xmm%d,dword ptr[esi+%d]", reg, Int32At(b + 3));
        default:
            return {};
        }
    case 3:
        // A store between registers has no text, and its length 0 ends the listing.
        return store ? Decoded{} : Line(3, "movaps xmm%d,xmm%d", reg, Rm(modrm));
    default:
        return {};
    }
}

// An SSE operation with a register form (ModRM C0 or above) and the [ebp+d32] layout (below C0). `at` is the
// position of the ModRM byte; the 66h-prefixed forms are one byte longer.
Decoded PackedForm(const std::uint8_t* b, int at, const char* memoryText, const char* registerText)
{
    // The length counts the bytes before ModRM, ModRM itself and, for memory, four displacement
    // bytes. With at = 3, 66 0F FE 8D 20 00 00 00 has length 3 + 5 = 8 and is listed as "paddd
    // xmm1,dword ptr[ebp+32]".
    const std::uint8_t modrm = b[at];
    if (modrm >= 0xC0)
        return Line(at + 1, registerText, Reg(modrm), Rm(modrm));
    return Line(at + 5, memoryText, LayoutRegister(modrm), Int32At(b + at + 1));
}

Decoded RegisterOnly(const std::uint8_t* b, const char* text)
{
    // The opcode is not checked here; the caller has chosen the text by it. A memory operand
    // counts as unknown.
    return b[2] >= 0xC0 ? Line(3, text, Reg(b[2]), Rm(b[2])) : Decoded{};
}

Decoded TwoByteOpcode(const std::uint8_t* b)
{
    static const struct {
        std::uint8_t opcode;
        const char* memoryText;
        const char* registerText;
    } kPacked[] = {
        {0x54, "andps xmm%d,dword ptr [ebp+%d]", "andps xmm%d,xmm%d"},
        {0x55, "andnps xmm%d,dword ptr [ebp+%d]", "andnps xmm%d,xmm%d"},
        {0x56, "orps xmm%d,dword ptr [ebp+%d]", "orps xmm%d,xmm%d"},
        {0x58, "addps xmm%d,dword ptr [ebp+%d]", "addps xmm%d,xmm%d"},
        {0x59, "mulps xmm%d,dword ptr [ebp+%d]", "mulps xmm%d,xmm%d"},
        {0x5B, "cvtdq2ps xmm%d,dword ptr[ebp+%d]", "cvtdq2ps xmm%d,xmm%d"},
        {0x5C, "subps xmm%d,dword ptr [ebp+%d]", "subps xmm%d,xmm%d"},
        {0x5E, "divps xmm%d,dword ptr[ebp+%d]", "divps xmm%d,xmm%d"},
    };
    // The opcodes in this table share one pair of operand shapes; those with other shapes or a
    // trailing byte are left to the switch below.
    for (const auto& form : kPacked)
        if (b[1] == form.opcode)
            return PackedForm(b, 2, form.memoryText, form.registerText);
    const std::uint8_t modrm = b[2];
    switch (b[1]) {
    case 0x28:
    case 0x29:
        return MoveAligned(b, b[1] == 0x29);
    case 0x51:
        return RegisterOnly(b, "sqrtps xmm%d,xmm%d;");
    case 0x53:
        return RegisterOnly(b, "rcpps xmm%d,xmm%d;");
    case 0x57:
        return RegisterOnly(b, "xorps xmm%d,xmm%d;");
    case 0x5D:
        // Mod 00 has no displacement, so those forms take 3 bytes instead of 7: 0F 5D 03 is listed
        // as "minps xmm0,dword ptr[ebx]".
        if ((modrm >> 6) != 0)
            return Line(7, "minps xmm%d,dword ptr [ebp+%d]", LayoutRegister(modrm), Int32At(b + 3));
        if ((modrm & 3) == 0)
            return Line(3, "minps xmm%d,dword ptr[eax]", Reg(modrm));
        if ((modrm & 3) == 3)
            return Line(3, "minps xmm%d,dword ptr[ebx]", Reg(modrm));
        return {{}, 3};
    // The register forms of maxps and cmpps have no text: the listing ends there.
    case 0x5F:
        return modrm < 0xC0 ? Line(7, "maxps xmm%d,dword ptr [ebp+%d]", LayoutRegister(modrm), Int32At(b + 3))
                            : Decoded{};
    case 0xC2:
        // The comparison predicate follows the displacement, which puts it at byte 7 and makes the
        // length 8.
        return modrm < 0xC0 ? Line(8, "cmpps xmm%d,dword ptr [ebp+%d],%d", LayoutRegister(modrm), Int32At(b + 3),
                                   static_cast<int>(static_cast<std::int8_t>(b[7])))
                            : Decoded{};
    case 0xC6:
        // The selector byte is printed as a signed number, so E4h appears as -28.
        return modrm >= 0xC0 ? Line(4, "shufps xmm%d,xmm%d,%d", Reg(modrm), Rm(modrm),
                                    static_cast<int>(static_cast<std::int8_t>(b[3])))
                             : Decoded{};
    // For the jumps the stored displacement is printed, not a target address; the processor counts
    // it from the end of the 6-byte instruction.
    case 0x84:
        return Line(6, "jz %d", Int32At(b + 2));
    case 0x85:
        return Line(6, "jnz %d", Int32At(b + 2));
    case 0x8C:
        return Line(6, "jl %d", Int32At(b + 2));
    case 0x8D:
        return Line(6, "jnl %d", Int32At(b + 2));
    case 0x8E:
        return Line(6, "jng %d", Int32At(b + 2));
    case 0x8F:
        return Line(6, "jg %d", Int32At(b + 2));
    default:
        return {};
    }
}

Decoded OperandSizePrefixed(const std::uint8_t* b)
{
    if (b[1] != 0x0F)
        return {};
    switch (b[2]) {
    case 0x5B:
        return PackedForm(b, 3, "cvtps2dq xmm%d,dword ptr[ebp+%d]", "cvtps2dq xmm%d,xmm%d");
    case 0x72:
        // In this shift the ModRM reg field is part of the opcode, and the register is in r/m: 66
        // 0F 72 F3 17 is listed as "pslld xmm3,23;".
        return b[3] >= 0xF0 && b[3] <= 0xF7 ? Line(5, "pslld xmm%d,%d;", b[3] - 0xF0, static_cast<int>(b[4]))
                                            : Decoded{};
    case 0x7E:
        // The xmm register, although the source, is in the reg field here. The r/m field is not
        // decoded, and the text names eax.
        return b[3] >= 0xC0 ? Line(4, "movd eax,xmm%d;", Reg(b[3])) : Decoded{};
    case 0xDB:
        return PackedForm(b, 3, "pand xmm%d,dword ptr[ebp+%d]", "pand xmm%d,xmm%d");
    case 0xFE:
        return PackedForm(b, 3, "paddd xmm%d,dword ptr[ebp+%d]", "paddd xmm%d,xmm%d");
    default:
        return {};
    }
}

// Instructions known by their first two bytes, with the length of what follows them.
Decoded FixedPair(const std::uint8_t* b)
{
    static const struct {
        std::uint8_t first;
        std::uint8_t second;
        const char* text;
    } kPairs[] = {
        {0x03, 0xC3, "add eax,ebx;"},   {0x03, 0xF0, "add esi,eax;"},   {0x3B, 0xD8, "cmp ebx,eax;"},
        {0x3B, 0xC3, "cmp eax,ebx;"},   {0x89, 0x28, "mov [eax],ebp;"}, {0x8B, 0x00, "mov eax,[eax];"},
        {0x8B, 0x18, "mov ebx,[eax];"}, {0x8B, 0xC1, "mov eax,ecx;"},   {0x8B, 0xC8, "mov ecx,eax;"},
        {0x8B, 0xD8, "mov ebx,eax;"},   {0x8B, 0xE8, "mov ebp,eax;"},   {0x8B, 0xEE, "mov ebp,esi;"},
        {0x8B, 0xEF, "mov ebp,edi;"},   {0x8B, 0xF8, "mov edi,eax;"},   {0xD9, 0x00, "fld dword ptr[eax]"},
        {0xD9, 0x18, "fstp dword ptr[eax]"}, {0xD9, 0xC9, "fxch"},      {0xD9, 0xE8, "fld1"},
        {0xD9, 0xF0, "f2xm1"},          {0xD9, 0xFC, "frndint"},        {0xD9, 0xFD, "fscale"},
        {0xDE, 0xC1, "fadd"},           {0xDE, 0xC9, "fmul"},           {0xDE, 0xE9, "fsub"},
        {0xFE, 0x00, "inc [eax];"},     {0xFF, 0x00, "inc dword ptr[eax];"}, {0xFF, 0x10, "call [eax];"},
        {0xFF, 0xD0, "call eax;"},      {0xFF, 0xD6, "call esi;"},
    };
    for (const auto& pair : kPairs)
        if (b[0] == pair.first && b[1] == pair.second)
            return {pair.text, 2};
    // Two bytes, then a 32-bit displacement.
    static const struct {
        std::uint8_t first;
        std::uint8_t second;
        const char* text;
    } kDisplaced[] = {
        {0x03, 0x85, "add eax,dword ptr[ebp+%d]"}, {0x89, 0x85, "mov dword ptr[ebp+%d],eax"},
        {0x8B, 0x85, "mov eax,dword ptr[ebp+%d]"}, {0xD8, 0x85, "fadd dword ptr[ebp+%d];"},
        {0xD9, 0x85, "fld dword ptr[ebp+%d]"},     {0xD9, 0x95, "fst dword ptr[ebp+%d]"},
        {0xD9, 0x9D, "fstp dword ptr[ebp+%d]"},    {0xDB, 0x85, "fild dword ptr[ebp+%d]"},
        {0xDB, 0x95, "fist dword ptr[ebp+%d]"},    {0xDB, 0x9D, "fistp dword ptr[ebp+%d]"},
        {0x81, 0xFB, "cmp ebx,%d;"},               {0xC7, 0x00, "mov [eax],%d;"},
    };
    // The last two rows hold an immediate rather than a displacement, but it has the same place
    // and size, so length 6 fits them too.
    for (const auto& form : kDisplaced)
        if (b[0] == form.first && b[1] == form.second)
            return Line(6, form.text, Int32At(b + 2));
    return {};
}

Decoded Decode(const std::uint8_t* b)
{
    static const struct {
        std::uint8_t opcode;
        const char* text;
    } kSingle[] = {{0x48, "dec eax;"}, {0x4B, "dec ebx;"},  {0x50, "push eax;"}, {0x51, "push ecx;"},
                   {0x53, "push ebx;"}, {0x55, "push ebp;"}, {0x56, "push esi;"}, {0x58, "pop eax"},
                   {0x59, "pop ecx"},   {0x5B, "pop ebx"},   {0x5D, "pop ebp"},   {0x5E, "pop esi"},
                   {0xC3, "ret;"}};
    // No first byte in the two tables here occurs in the switch below or in FixedPair, so their
    // order does not decide a match.
    for (const auto& single : kSingle)
        if (b[0] == single.opcode)
            return {single.text, 1};
    // One byte, then a 32-bit immediate.
    static const struct {
        std::uint8_t opcode;
        const char* text;
    } kImmediate[] = {{0x05, "add eax,%d"},   {0x25, "and eax,%d;"},  {0x3D, "cmp eax,%d;"},
                      {0xB8, "mov eax,%d;"},  {0xBD, "mov ebp,%d;"},  {0xBE, "mov esi,%d;"},
                      {0xBF, "mov edi,%d;"}};
    for (const auto& immediate : kImmediate)
        if (b[0] == immediate.opcode)
            return Line(5, immediate.text, Int32At(b + 1));
    switch (b[0]) {
    case 0x0F:
        return TwoByteOpcode(b);
    case 0x66:
        return OperandSizePrefixed(b);
    case 0x81:
        // Displacement and immediate follow each other here: 2 + 4 + 4 = 10 bytes. Other second
        // bytes go to FixedPair, which knows 81 FB.
        return b[1] == 0xA0 ? Line(10, "and dword ptr[eax+%d],%d", Int32At(b + 2), Int32At(b + 6)) : FixedPair(b);
    case 0x8B:
        if (b[1] == 0xBC)
            return Line(7, "mov edi,dword ptr[ebp+eax*%d+%d];", Scale(b[2]), Int32At(b + 3));
        return FixedPair(b);
    case 0xC1:
        return b[1] == 0xE0 ? Line(3, "shl eax,%d;", static_cast<int>(b[2])) : Decoded{};
    case 0xD9:
        // The third byte is a SIB that must be 05h, meaning ebp + eax * 1. The displacement
        // therefore starts at byte 3 and the length is 7.
        if ((b[1] == 0x84 || b[1] == 0x9C) && b[2] == 0x05)
            return Line(7, b[1] == 0x84 ? "fld dword ptr[ebp+%d+eax]" : "fstp dword ptr[ebp+%d+eax]",
                        Int32At(b + 3));
        // The stack index is in the low bits of the second byte: D9 C2 is "fld st(2)". C9h lies
        // outside the range and reaches FixedPair as "fxch".
        if (b[1] >= 0xC0 && b[1] <= 0xC7)
            return Line(2, "fld st(%d)", b[1] - 0xC0);
        return FixedPair(b);
    case 0xDD:
        return b[1] >= 0xD8 && b[1] <= 0xDF ? Line(2, "fstp st(%d)", b[1] - 0xD8) : Decoded{};
    default:
        return FixedPair(b);
    }
}

} // namespace

std::string DisassembleInstruction(const std::uint8_t* code, std::int32_t* position)
{
    const Decoded decoded = Decode(code + *position);
    *position += decoded.length;
    return decoded.text.empty() ? std::string() : decoded.text + "\r\n";
}

std::string DisassembleCode(const std::uint8_t* code, std::int32_t /*length*/)
{
    std::string listing;
    std::int32_t position = 0;
    // The loop has no early exit. After an unknown instruction the position stays put, and the
    // remaining rounds decode the same bytes and add nothing. A "ret;" does not end the listing
    // either.
    for (int i = 0; i < 400; ++i)
        listing += DisassembleInstruction(code, &position);
    return listing;
}

} // namespace korvane
