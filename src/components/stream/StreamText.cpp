/*
 * Assembles program text by string concatenation; the caller declares the cells, tables and labels
 * that the fragments name.
 */
#include "components/stream/StreamText.h"

#include <cstdint>

namespace korvane::streamtext {

std::string PerLane(std::string_view pattern)
{
    std::string text;
    for (char lane = '0'; lane <= '3'; ++lane) {
        for (char c : pattern)
            text += c == '#' ? lane : c;
        text += '\n';
    }
    return text;
}

std::string PhaseAccumulator(std::string_view factorCell)
{
    std::string text = "movaps xmm0,in0; ";
    if (!factorCell.empty())
        text += "mulps xmm0," + std::string(factorCell) + "; ";
    // Predicate 5 is not-less-than: 0.9 + 0.3 = 1.2 wraps to 0.2. One is subtracted at most once,
    // so a step must stay below 1.
    text += "addps xmm0,var; movaps xmm1,xmm0; cmpps xmm1,one,5; andps xmm1,one; subps xmm0,xmm1; "
            "movaps var,xmm0;\n";
    return text;
}

std::string ControlRateGuard()
{
    // Sample 8 gives 0 and runs on; sample 9 gives 1 and jumps.
    return "mov eax,ecx; and eax,3; cmp eax,0; jnz end;\n";
}

std::string NearestEntryX87(std::string_view cell, int mask, std::string_view table)
{
    const std::string c(cell);
    // The shift by 2 turns an index into the byte offset of a 4-byte float.
    return PerLane("fld " + c + "[#]; fistp " + c + "[#]; mov eax," + c + "[#]; and eax," + std::to_string(mask) +
                   "; shl eax,2; add eax," + std::string(table) + "; fld [eax]; fstp " + c + "[#];");
}

std::string NearestEntrySse2(std::string_view maskCell, std::string_view baseCell)
{
    std::string text = "cvtps2dq xmm2,xmm0; pand xmm2," + std::string(maskCell) + "; pslld xmm2,2; paddd xmm2," +
                       std::string(baseCell) + ";\n";
    // Shuffle 57 rotates the next lane into the bottom one, the only lane movd reads.
    for (char lane = '0'; lane <= '3'; ++lane) {
        if (lane != '0')
            text += "shufps xmm2,xmm2,57; ";
        text += std::string("movd eax,xmm2; fld [eax]; fstp out0[") + lane + "];\n";
    }
    return text;
}

} // namespace korvane::streamtext
