#include "assembler/language/CodeLanguage.h"

#include "assembler/language/CCommentSkipGrammar.h"
#include "assembler/language/CodeLanguageGrammar.h"

namespace korvane {

std::string CompileCodeText(std::string source, bool sse2)
{
    CodeTranslation translation(sse2);
    const CodeLanguageGrammar grammar(translation);
    const CodeLanguageGrammar::definition<CommentSkipScanner> rules(grammar);
    boost::spirit::classic::parse(source.c_str(), rules.start(), CommentSkipParser());
    return translation.Result();
}

} // namespace korvane
