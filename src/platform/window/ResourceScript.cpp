/*
 * Finds a resource's script text and takes it apart line by line. FindResourceScript supplies the
 * text, and ReadScriptLines hands each line to a reader as a stream placed just after its keyword.
 * The reader can then call ReadQuoted and ReadFields, which consume that same stream, so their
 * order matters.
 */
#include "platform/window/ResourceScript.h"

#include "platform/Resources.h"

namespace korvane {

std::optional<std::string> FindResourceScript(const char* type, int number, const char* (*builtIn)(int))
{
    if (auto bytes = FindResource(type, number))
        return std::string(bytes->begin(), bytes->end());
    if (const char* text = builtIn(number))
        return std::string(text);
    return std::nullopt;
}

bool ReadScriptLines(const std::string& script,
                     const std::function<bool(const std::string& keyword, std::istringstream& rest)>& reader)
{
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string keyword;
        if ((in >> keyword) && !reader(keyword, in))
            return false;
    }
    return true;
}

bool ReadQuoted(std::istringstream& in, std::string& text)
{
    // An escaped quote is consumed in the escape branch, so it never reaches the closing test. An
    // unknown escape yields its own character. Without a closing quote the answer is false, but
    // text already holds what was read.
    char c = 0;
    in >> std::ws;
    if (in.peek() != '"')
        return false;
    in.get(c);
    text.clear();
    while (in.get(c)) {
        if (c == '"')
            return true;
        if (c == '\\' && in.get(c))
            c = c == 't' ? '\t' : c == 'n' ? '\n' : c;
        text += c;
    }
    return false;
}

// After ReadQuoted the rest starts at the comma, so ", 10, 20" gives "", "10", "20". An empty rest
// gives one empty field.
std::vector<std::string> ReadFields(std::istringstream& in)
{
    std::string rest;
    std::getline(in, rest);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = rest.find(',', start);
        std::string field = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto first = field.find_first_not_of(" \t\r");
        const auto last = field.find_last_not_of(" \t\r");
        fields.push_back(first == std::string::npos ? std::string() : field.substr(first, last - first + 1));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

} // namespace korvane
