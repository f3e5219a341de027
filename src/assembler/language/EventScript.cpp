#include "assembler/language/EventScript.h"

#include "assembler/CCode.h"
#include "assembler/language/CCommentSkipGrammar.h"
#include "assembler/language/NestingGuard.h"
#include "runtime/EngineLock.h"

#include <boost/spirit/include/classic_core.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

namespace korvane {

namespace {

namespace sp = boost::spirit::classic;

// What one run of a reader has captured so far. Every run has its own, so a handler that sends an event into
// another Events component (or its own) may run scripts while it runs.
struct ScriptState {
    CCode* code = nullptr;
    bool run = false; // statements take effect (the interpreter), or are only read (the pre-scan)
    std::string object;      // the name a statement acts on
    std::string handlerName; // the object and event of the handler being read by the pre-scan
    std::string event;
    std::string word; // a keyword that decides what a statement does, or a handler's script
    float value = 0.0f;
    int status = 0;
    std::vector<std::string> declared;
    NestingDepth nesting;
};

auto Text(std::string& into)
{
    return [&into](const char* first, const char* last) { into.assign(first, last); };
}

// What the readers share: pname (letters and digits, possibly empty), name (a letter, then letters, digits or "_"),
// arithmetic expressions over real numbers, and the statements of a handler's script, which take effect only
// while the state runs them.
template <typename ScannerT>
struct ScriptRules {
    explicit ScriptRules(ScriptState& st)
    {
        pname = sp::lexeme_d[*sp::alnum_p];
        name = sp::lexeme_d[sp::alpha_p >> *(sp::alnum_p | '_')];
        factor = sp::real_p | ('(' >> expression >> ')');
        term = factor >> *(('*' >> factor) | ('/' >> factor));
        expression = Nested(term >> *(('+' >> term) | ('-' >> term)), st.nesting);

        const auto effect = [&st](auto action) {
            return [&st, action](const char*, const char*) {
                if (st.run)
                    action();
            };
        };
        const auto setStatus = [&st](int status) {
            return [&st, status](const char*, const char*) { st.status = status; };
        };
        const auto setValue = [&st](double value) { st.value = static_cast<float>(value); };
        statement =
            // Inside an engine block (the audio thread, under the engine lock) sleep does not wait.
            (sp::str_p("sleep") >> '(' >> ')' >> ';')[effect([] {
                if (!IsInEngineBlock())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            })] |
            (pname[Text(st.object)] >> '=' >> sp::real_p[setValue] >>
             ';')[effect([&st] { st.code->SetNamedValue(st.object, st.value); })] |
            (name >> '=' >> expression >> ';') |
            (pname[Text(st.object)] >> '.' >> "trigger" >> '(' >> ')' >>
             ';')[effect([&st] { st.code->SendTrigger(st.object); })] |
            (pname[Text(st.object)] >> '.' >> "midievent" >> '(' >>
             (sp::str_p("noteon")[setStatus(144)] | sp::str_p("noteoff")[setStatus(128)]) >> ')' >>
             ';')[effect([&st] {
                if (st.code->GetLastMidiEvent()[0] == 144)
                    st.code->SendNoteEvent(st.object, st.status);
            })];
    }

    sp::rule<ScannerT> pname, name, factor, term, expression, statement;
};

// The rules are made for each run (definition<scanner>) and hold no state of their own, so runs on several threads
// (a MIDI device's and the audio thread) do not meet in the parser library.
struct ScriptGrammar {
    explicit ScriptGrammar(ScriptState& state) : state(state) {}
    ScriptState& state;
};

// Parses the text with the grammar's rules made for the scanner of the skipper.
template <typename Scanner, typename Grammar, typename Skipper>
void ParseScript(const std::string& text, const Grammar& grammar, const Skipper& skipper)
{
    const typename Grammar::template definition<Scanner> rules(grammar);
    sp::parse(text.c_str(), rules.start(), skipper);
}

struct PreScanGrammar : public ScriptGrammar {
    using ScriptGrammar::ScriptGrammar;

    template <typename ScannerT>
    struct definition : ScriptRules<ScannerT> {
        explicit definition(const PreScanGrammar& self) : ScriptRules<ScannerT>(self.state)
        {
            ScriptState& st = self.state;
            auto& pname = this->pname;
            const auto appendDeclaration = [&st](const char* first, const char* last) {
                st.code->SetDeclarationsText(st.code->GetDeclarationsText() + std::string(first, last));
            };
            declaration = ((sp::str_p("polyin") | "monoin" | "floatin") >> pname >> ';')[appendDeclaration] |
                          ((sp::str_p("polyout") | "monoout" | "floatout") >> pname >> ';')[appendDeclaration];
            // A handler is recorded once it has matched up to its closing brace.
            const auto addHandler = [&st](const char*, const char*) {
                st.code->AddHandler(st.handlerName, st.event, st.word);
            };
            body = (*this->statement)[Text(st.word)];
            const auto head = pname[Text(st.handlerName)] >> '.';
            handler = (head >> sp::str_p("midievent")[Text(st.event)] >> '(' >> "status" >> ',' >> "channel" >> ',' >>
                       "data1" >> ',' >> "data2" >> ')' >> '{' >> body >> '}')[addHandler] |
                      (head >> sp::str_p("trigger")[Text(st.event)] >> '(' >> ')' >> '{' >> body >> '}')[addHandler];
            script = *declaration >> *handler;
        }

        const sp::rule<ScannerT>& start() const { return script; }

        sp::rule<ScannerT> declaration, body, handler, script;
    };
};

struct InterpreterGrammar : public ScriptGrammar {
    using ScriptGrammar::ScriptGrammar;

    template <typename ScannerT>
    struct definition : ScriptRules<ScannerT> {
        explicit definition(const InterpreterGrammar& self) : ScriptRules<ScannerT>(self.state)
        {
            body = *this->statement;
        }

        const sp::rule<ScannerT>& start() const { return body; }

        sp::rule<ScannerT> body;
    };
};

int DeclaredKind(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
    if (word == "FLOATIN" || word == "FLOATOUT")
        return 2;
    if (word == "POLYIN" || word == "POLYOUT")
        return 5;
    if (word == "MONOIN" || word == "MONOOUT")
        return 6;
    return 0;
}

struct DeclarationGrammar : public ScriptGrammar {
    using ScriptGrammar::ScriptGrammar;

    template <typename ScannerT>
    struct definition : ScriptRules<ScannerT> {
        explicit definition(const DeclarationGrammar& self) : ScriptRules<ScannerT>(self.state)
        {
            ScriptState& st = self.state;
            const auto add = [&st](bool input) {
                return [&st, input](const char*, const char*) {
                    st.declared.push_back(st.object);
                    if (input)
                        st.code->AddInput(st.object, DeclaredKind(st.word));
                    else
                        st.code->AddOutput(st.object, DeclaredKind(st.word));
                };
            };
            const auto newName = [&st] {
                return std::find(st.declared.begin(), st.declared.end(), st.object) == st.declared.end();
            };
            declaredName = this->name[Text(st.object)] >> sp::eps_p(newName);
            input = ((sp::str_p("polyin") | "monoin" | "floatin")[Text(st.word)] >> declaredName >> ';')[add(true)];
            output =
                ((sp::str_p("polyout") | "monoout" | "floatout")[Text(st.word)] >> declaredName >> ';')[add(false)];
            declarations = *(input | output);
        }

        const sp::rule<ScannerT>& start() const { return declarations; }

        sp::rule<ScannerT> declaredName, input, output, declarations;
    };
};

} // namespace

void PreScanEventScript(CCode& code)
{
    code.ClearHandlers();
    code.SetDeclarationsText({});
    const std::string source = code.GetEventScriptSource();
    ScriptState state;
    state.code = &code;
    ParseScript<WhiteSpaceScanner>(source, PreScanGrammar(state), sp::space_p);
}

void RunEventScript(std::string script, CCode& code)
{
    ScriptState state;
    state.code = &code;
    state.run = true;
    ParseScript<CommentSkipScanner>(script, InterpreterGrammar(state), CommentSkipParser());
}

void ScanDeclarations(std::string text, CCode& code)
{
    code.ClearConnectors();
    ScriptState state;
    state.code = &code;
    ParseScript<CommentSkipScanner>(text, DeclarationGrammar(state), CommentSkipParser());
}

} // namespace korvane
