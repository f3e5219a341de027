// korvane asm FILE: assembles a stream assembly text and prints the code object's listing, its labels and table
// fixups, the decoded instructions of each stage, and where and why the text stopped when a statement matched no form.
#include "Commands.h"

#include "assembler/AssemblerGrammar.h"
#include "assembler/CAssCode.h"
#include "assembler/CAssCodeSize.h"
#include "assembler/CCode.h"
#include "assembler/CodeListing.h"
#include "runtime/EngineLock.h"
#include "runtime/SharedTables.h"
#include "platform/DiskFile.h"

#include <cctype>
#include <cstdio>
#include <string>

using namespace korvane;

// Drops each carriage return, so a CRLF line end prints as a plain newline; the rest of the text
// passes unchanged.
std::string TerminalText(const std::string& text)
{
    std::string result;
    for (char c : text)
        if (c != '\r')
            result += c;
    return result;
}

namespace {

int LineOf(const std::string& text, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

// Why the text stopped at the offset, where the size pass stopped it.
std::string StopReason(const std::string& text, std::size_t stop, const CAssCodeSize& pass)
{
    // The order of the tests matters: an undeclared name is the most exact reason, so it wins over
    // what the text at the stop would suggest.
    if (const std::string& name = pass.GetUndeclaredName(); !name.empty())
        return "\"" + name + "\" is not declared before it";
    if (text.find(';', stop) == std::string::npos)
        return "the text ends without the \";\" that ends a statement";
    // From here the stop lies inside the text, since a ";" was found at or after it, so the substr
    // calls cannot throw. The word is empty when the text stops at punctuation; that one character
    // is quoted instead.
    std::size_t end = stop;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string word = text.substr(stop, end - stop);
    if (!IsStatementKeyword(word))
        return "\"" + (word.empty() ? text.substr(stop, 1) : word) + "\" begins no instruction or declaration";
    return "no form of \"" + word + "\" takes what follows it";
}

} // namespace

// Works in two passes: the first finds the stage sizes and the stop offset, the second assembles
// into a code object built with those sizes. What was assembled is printed even when the text
// stopped early; the result is then 1, otherwise 0.
int PrintAssembly(const std::string& text)
{
    BuildSharedTables();
    CEngineLock lock;
    CStringArray labelNames;
    CArray<std::uint16_t> labelOffsets;
    CAssCodeSize sizePass(0, labelNames, labelOffsets);
    // Must run before the code object is built, which takes its four sizes from this pass.
    const std::size_t stop = sizePass.Run(text.c_str());
    CCode code(nullptr, sizePass.GetSize(0), sizePass.GetSize(1), sizePass.GetSize(2), sizePass.GetSize(3));
    AssembleText(text, code, labelNames, labelOffsets);

    std::printf("%s\n", TerminalText(code.GetListing()).c_str());
    std::printf("----- labels -----\n");
    for (int i = 0; i < labelNames.GetSize(); ++i)
        std::printf("%s=%d\n", labelNames[i].c_str(), labelOffsets[i]);
    std::printf("----- table fixups -----\n");
    for (int i = 0; i < code.GetWaveFixupKinds().GetSize(); ++i)
        std::printf("kind=%d offset=%d\n", code.GetWaveFixupKinds()[i], code.GetWaveFixupOffsets()[i]);
    std::printf("----- bytes per stage -----\n");
    for (int stage = 0; stage < CCode::kStageCount; ++stage)
        std::printf("stage %d: %d\n", stage, code.GetStageLength(stage));
    for (int stage = 0; stage < CCode::kStageCount; ++stage) {
        // The decoder reads up to 400 instructions: give it the stage's bytes followed by zeros, where it stops.
        const std::uint8_t* stageCode = code.GetStageCode(stage);
        std::vector<std::uint8_t> padded(stageCode, stageCode + code.GetStageLength(stage));
        padded.resize(padded.size() + 4096, 0);
        // The length passed is the stage's own, without the padding: a stage of 10 bytes has a
        // buffer of 4106 but passes 10.
        std::printf("----- stage %d instructions -----\n%s", stage,
                    TerminalText(DisassembleCode(padded.data(), code.GetStageLength(stage))).c_str());
    }
    // The pass got a C string, so the stop is measured against the length up to the first NUL, not
    // against text.size().
    if (stop < std::string(text.c_str()).size()) {
        const std::size_t end = text.find('\n', stop);
        std::printf("stopped at line %d (%s): %s\n", LineOf(text, stop), StopReason(text, stop, sizePass).c_str(),
                    text.substr(stop, end == std::string::npos ? std::string::npos : end - stop).c_str());
        return 1;
    }
    return 0;
}

int RunAsmCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: korvane asm FILE\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes = CDiskFile::ReadAll(args[0]);
    return PrintAssembly(std::string(bytes.begin(), bytes.end()));
}
