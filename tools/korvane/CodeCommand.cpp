// korvane code translate|asm|colour: the Code language's assembly-dialect text, its assembled listing, and the
// colour runs that the three colouring grammars give each line of a text.
#include "Commands.h"

#include "assembler/LanguageEntryPoints.h"
#include "platform/DiskFile.h"

#include <cstdio>
#include <string>

using namespace korvane;

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: korvane code translate|asm [--no-sse2] FILE\n"
                         "       korvane code colour --lang asm|code|events FILE\n");
    return 2;
}

std::string ReadText(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = CDiskFile::ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

// One line per text line: "LINE: FROM-TO RRGGBB ...", columns counted from 0 within the line, the line end not
// shown.
void PrintColourRuns(const std::string& text, const CColourSpanList& spans)
{
    const std::vector<std::uint32_t> colours = CharacterColours(text.size(), spans);
    std::size_t lineStart = 0;
    for (int line = 1; lineStart <= text.size(); ++line) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::size_t shownEnd = lineEnd;
        if (shownEnd > lineStart && text[shownEnd - 1] == '\r')
            --shownEnd;
        std::printf("%d:", line);
        for (std::size_t from = lineStart; from < shownEnd;) {
            std::size_t to = from;
            while (to < shownEnd && colours[to] == colours[from])
                ++to;
            const std::uint32_t c = colours[from]; // red in the low byte
            std::printf(" %zu-%zu %02x%02x%02x", from - lineStart, to - lineStart, c & 0xFF, (c >> 8) & 0xFF,
                        (c >> 16) & 0xFF);
            from = to;
        }
        std::printf("\n");
        lineStart = lineEnd + 1;
    }
}

int Colour(const std::vector<std::string>& args)
{
    if (args.size() != 4 || args[1] != "--lang")
        return Usage();
    const std::string& language = args[2];
    const std::string text = ReadText(args[3]);
    CColourSpanList spans;
    if (language == "asm") {
        std::int32_t sizes[4] = {};
        CStringArray labelNames;
        CArray<std::uint16_t> labelOffsets;
        SizeAssemblerSource(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], labelNames, labelOffsets);
        ColourAssemblerSource(text, spans, labelNames, labelOffsets);
    } else if (language == "code") {
        ColourCodeSource(text, spans);
    } else if (language == "events") {
        ColourEventSource(text, spans);
    } else {
        return Usage();
    }
    PrintColourRuns(text, spans);
    return 0;
}

} // namespace

int RunCodeCommand(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage();
    if (args[0] == "colour")
        return Colour(args);
    if (args[0] != "translate" && args[0] != "asm")
        return Usage();
    bool sse2 = true;
    std::string path;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--no-sse2")
            sse2 = false;
        else if (path.empty())
            path = args[i];
        else
            return Usage();
    }
    if (path.empty())
        return Usage();
    int stoppedLine = 0;
    const std::string program = CompileCodeSource(ReadText(path), sse2, &stoppedLine);
    // The text translated before a stop is printed (and assembled) all the same, as the component keeps it.
    int status = 0;
    if (args[0] == "asm")
        status = PrintAssembly(program);
    else
        std::printf("%s", TerminalText(program).c_str());
    if (stoppedLine == 0)
        return status;
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", CodeStopText(stoppedLine).c_str());
    return 1;
}
