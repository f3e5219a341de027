/*
 * Places the variables of code objects in a data block and calls their machine code on it. Bind
 * must come first, because it assigns the offsets that the code and the lane accessors use. Each
 * run then passes through RunBytes, which copies the code into the one executable buffer and calls
 * it. Cell values stay in the block between runs.
 */
#include "support/CodeRunner.h"

#include "assembler/LanguageEntryPoints.h"
#include "platform/GeneratedCodeCall.h"

#include <cstring>
#include <stdexcept>

namespace korvane::test {

namespace {

// The bytes of a framing text of the generated-code encoder.
std::vector<std::uint8_t> Framing(const char* text)
{
    // Room for the encoded text, cut to its real length afterwards; a framing text must encode to
    // at most 16 bytes.
    std::vector<std::uint8_t> bytes(16);
    std::int32_t length = 0;
    EncodeGeneratedText(text, {}, {}, bytes.data(), &length);
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

} // namespace

// Rounds down to whole 16-byte cells: 100 bytes give 6 cells, or 96 bytes. The cells start zeroed.
CodeRunner::CodeRunner(int dataBytes) : m_cells(static_cast<std::size_t>(dataBytes / 16)), m_buffer(1 << 16)
{
}

void CodeRunner::Bind(CCode& code)
{
    for (int i = 0; i < code.GetVarCount(); ++i) {
        CVar* var = code.GetVar(i);
        // The next offset carries over between calls, so several code objects can be bound to one
        // runner without overlapping. With 16-byte cells the first variable gets 16 and the second
        // 32.
        if (m_nextOffset + var->GetCellSize() > static_cast<std::int32_t>(m_cells.size() * 16))
            throw std::length_error("CodeRunner: data block too small");
        // Only the first variable of a name is reached by the code; later ones get cells of their own as well.
        var->SetDataOffset(m_nextOffset);
        if (code.FindVar(var->GetName()) == var)
            code.SetVarOffset(var->GetName(), m_nextOffset);
        for (int lane = 0; lane < 4; ++lane)
            var->WriteInitialValue(Data() + m_nextOffset + 4 * lane);
        m_nextOffset += var->GetCellSize();
    }
}

void CodeRunner::RunStage(const CCode& code, int stage, std::int32_t sampleCounter)
{
    const std::uint8_t* stageCode = code.GetStageCode(stage);
    RunFramed(std::vector<std::uint8_t>(stageCode, stageCode + code.GetStageLength(stage)), sampleCounter);
}

// The body must run through to its end: a return inside it would skip the pop that restores ebp.
void CodeRunner::RunFramed(const std::vector<std::uint8_t>& body, std::int32_t sampleCounter, void* dataBlock)
{
    static const std::vector<std::uint8_t> prologue = Framing("push ebp; mov ebp,edi;");
    static const std::vector<std::uint8_t> epilogue = Framing("pop ebp; ret;");
    std::vector<std::uint8_t> bytes = prologue;
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), epilogue.begin(), epilogue.end());
    RunBytes(bytes, sampleCounter, dataBlock);
}

void CodeRunner::RunBytes(const std::vector<std::uint8_t>& bytes, std::int32_t sampleCounter, void* dataBlock)
{
    if (bytes.size() > m_buffer.Size())
        throw std::length_error("CodeRunner: code too large");
    // The order matters: the buffer is made writable for the copy, then executable for the call.
    // Each run overwrites the code of the one before.
    m_buffer.MakeWritable();
    std::memcpy(m_buffer.Data(), bytes.data(), bytes.size());
    m_buffer.MakeExecutable();
    CallGeneratedCode(m_buffer.Data(), dataBlock ? dataBlock : Data(), sampleCounter);
}

float& CodeRunner::Lane(const CCode& code, const std::string& name, int lane, int element)
{
    return *reinterpret_cast<float*>(&IntLane(code, name, lane, element));
}

std::int32_t& CodeRunner::IntLane(const CCode& code, const std::string& name, int lane, int element)
{
    const CVar* var = code.FindVar(name);
    if (var == nullptr)
        throw std::invalid_argument("CodeRunner: no variable " + name);
    // Elements are 16 bytes apart and lanes 4: offset 32, element 2, lane 3 gives byte 32 + 32 +
    // 12 = 76. The lane must be 0 to 3 and the element within the variable.
    return *reinterpret_cast<std::int32_t*>(Data() + var->GetDataOffset() + 16 * element + 4 * lane);
}

} // namespace korvane::test
