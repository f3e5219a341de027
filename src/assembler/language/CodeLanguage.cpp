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
    namespace sp = boost::spirit::classic;
    const char* const end = sp::parse(text, rules.start(), CommentSkipParser()).stop;
    // White space and comments after the last statement end a whole text as well.
    const bool whole = sp::parse(end, sp::end_p, CommentSkipParser()).full;
    translation.Finish();
    if (stoppedLine) {
        // A parse that ends early stops at the last statement or declaration it tried: the grammar tries one
        // wherever it could go on.
        const char* at = translation.Stopped() || !whole ? translation.StatementAt() : nullptr;
        *stoppedLine = at ? 1 + static_cast<int>(std::count(text, at, '\n')) : 0;
    }
    return translation.Result();
}

} // namespace korvane
