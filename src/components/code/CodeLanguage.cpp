/*
 * Translates code text by parsing it with a Boost.Spirit Classic grammar, whose output gathers in
 * the translation object passed to it.
 */
#include "components/code/CodeLanguage.h"

#include "components/code/CCommentSkipGrammar.h"
#include "components/code/CodeLanguageGrammar.h"

namespace korvane {

std::string CompileCodeText(std::string source, bool sse2)
{
    CodeTranslation translation(sse2);
    const CodeLanguageGrammar grammar(translation);
    const CommentSkipParserType skipper = CommentSkipParser();
    boost::spirit::classic::parse(source.c_str(), grammar, skipper);
    return translation.Result();
}

} // namespace korvane
