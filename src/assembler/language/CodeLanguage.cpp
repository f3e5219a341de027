#include "assembler/language/CodeLanguage.h"

#include "assembler/language/CCommentSkipGrammar.h"
#include "assembler/language/CodeLanguageGrammar.h"

#include <algorithm>

namespace korvane {

std::string CompileCodeText(std::string source, bool sse2, int* stoppedLine)
{
    CodeTranslation translation(sse2);
    const CodeLanguageGrammar grammar(translation);
    const CodeLanguageGrammar::definition<CommentSkipScanner> rules(grammar);
    const char* text = source.c_str();
    const auto info = boost::spirit::classic::parse(text, rules.start(), CommentSkipParser());
    if (stoppedLine) {
        const char* at = translation.StoppedAt();
        if (!at && !info.full)
            at = info.stop;
        *stoppedLine = at ? 1 + static_cast<int>(std::count(text, at, '\n')) : 0;
    }
    return translation.Result();
}

} // namespace korvane
