#pragma once
// The Code language of the Code component: declarations of connectors, float variables and arrays, then
// assignments that run once per sample for four voices at once, translated into the stream assembly dialect, which
// the assembler then builds. Reached through the entry point CompileCodeSource.
#include <string>

namespace korvane {

// Translates a Code-language source into an assembly-dialect text: a source that stops parsing early (or that the
// translation cannot go on with) gives the translation of the part before the stop, and *stoppedLine (when given)
// receives the 1-based line of the source where it stopped, 0 when the whole source was translated. sse2 chooses
// the form of the array-index conversion (cvtps2dq, or the x87 unit without SSE2); the caller passes the
// processor's flag, or its inverse for the other form. Every translation has its own state, so translations may
// run on several threads at once.
std::string CompileCodeText(std::string source, bool sse2, int* stoppedLine = nullptr);

} // namespace korvane
