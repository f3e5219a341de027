/*
 * Text operations on byte strings and string arrays, split into pure functions and the components
 * that wrap them. A push travels from inputs to outputs as a bare wave number, while the text
 * moves on the way back: a pull at an output pulls the component's inputs and computes the answer
 * on the spot. Sorting works the other way round, doing its work at the push and answering later
 * pulls from the stored result. The pure functions settle out-of-range positions and counts
 * themselves, so the components hand over input values unchecked.
 */
#include "components/data/StringComponents.h"

#include "components/data/DataPins.h"

#include <algorithm>

namespace korvane {

namespace strings {

std::string Extract(const std::string& s, int pos, int count)
{
    // The range test must come before the casts: substr throws for a position past the end, and a
    // negative count cast to size_t would become huge and take the whole rest. A count that runs
    // past the end needs no test, since substr clips it: position 3, count 10 of "abcde" gives
    // "de".
    if (pos < 0 || static_cast<std::size_t>(pos) >= s.size() || count < 0)
        return {};
    return s.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
}

// Complements SplitRight: for any position the two parts joined give s again. With "abc", position
// 2 gives "ab" and "c", 0 or less gives "" and "abc", and 3 or more gives "abc" and "".
std::string SplitLeft(const std::string& s, int pos)
{
    if (pos < 1)
        return {};
    return s.substr(0, std::min(static_cast<std::size_t>(pos), s.size()));
}

std::string SplitRight(const std::string& s, int pos)
{
    const std::size_t p = pos < 1 ? 0 : static_cast<std::size_t>(pos);
    // substr throws once p exceeds the size, so positions at or past the end are answered here
    // with an empty string.
    return p >= s.size() ? std::string() : s.substr(p);
}

std::string Replace(const std::string& s, int pos, const std::string& r)
{
    // A position outside the text leaves it unchanged, so an empty s also comes back as it is.
    if (pos < 0 || static_cast<std::size_t>(pos) >= s.size())
        return s;
    std::string result = s.substr(0, static_cast<std::size_t>(pos)) + r;
    // When the replacement ends before s does, the tail of s follows from the same offset:
    // "abcdef", position 1, "XY" gives "aXY" and then "def".
    if (result.size() < s.size())
        result += s.substr(result.size());
    // Cuts off a replacement that ran past the end: "abcdef", position 4, "XYZ" builds "abcdXYZ"
    // and is cut to "abcdXY".
    result.resize(s.size());
    return result;
}

namespace {
// Works on its own copy and keeps the length, so a position found in the converted text is also
// valid in the original. The explicit range test does not depend on the locale and leaves bytes
// from 0x80 up alone.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}
} // namespace

int Find(const std::string& text, const std::string& what, bool caseSensitive, bool reverse)
{
    const std::string t = caseSensitive ? text : UpperAscii(text);
    const std::string f = caseSensitive ? what : UpperAscii(what);
    // An empty search text counts as not found; without this test find would report 0 and rfind
    // the length of the text.
    if (f.empty())
        return -1;
    // Forward the first occurrence, in reverse the last: an occurrence may overlap a later one.
    const std::size_t at = reverse ? t.rfind(f) : t.find(f);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int ToAscii(const std::string& s)
{
    // The cast keeps bytes from 0x80 up positive where char is signed: byte 0xE9 gives 233, not
    // -23. An empty string gives 0, which FromAscii turns back into an empty string.
    return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

std::string FromAscii(int n)
{
    if (n == 0)
        return {};
    // Only the low eight bits count, so 321 gives "A" (65) and -1 gives byte 255.
    return std::string(1, static_cast<char>(static_cast<unsigned char>(n & 0xFF)));
}

} // namespace strings

std::string JoinLines(const StringArrayValue& values)
{
    // The line end also follows the last element: "a", "b" becomes "a\r\nb\r\n", and an empty
    // array gives an empty text.
    std::string text;
    for (const std::string& value : values)
        text += value + "\r\n";
    return text;
}

namespace {
const ComponentNames kLengthNames{"String Length", "Calculates the number of characters in a string"};
const ComponentNames kExtractNames{"String Extract",
                                   "Gets the sub string of a particular length at a particular position in a string"};
const ComponentNames kFindNames{"String Find", "Finds the position of the first occurance of a given sub string.\n"
                                               "A value of -1 indicates that the sub string was not found"};
const ComponentNames kSplitNames{"String Split", "Splits a string in two at a particular position"};
const ComponentNames kReplaceNames{"String Replace", "Replaces part of a string with a new sub string"};
const ComponentNames kToAsciiNames{"String to ASCII",
                                   "Returns the Ascii character code for the first character of the input string"};
const ComponentNames kFromAsciiNames{"ASCII to String", "Returns the string character for the input Ascii character code"};
const ComponentNames kToArrayNames{"String to String Array",
                                   "Converts a string to an array of individual character strings"};
const ComponentNames kFromArrayNames{"String Array to String",
                                     "Converts a string array to a single string by appending the array entries "
                                     "together"};
const ComponentNames kSortNames{"Sort String Array", "Sorts an array of strings in ascending alphabetical order"};
} // namespace

CInstStringFunction::CInstStringFunction(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                         const ComponentNames& names)
    : CInstNamed(synth, parent, type, x, y, names)
{
}

void CInstStringFunction::L2R_TriggerId(int wave, int)
{
    // Nothing is computed or stored here; whoever receives the wave pulls the value through the
    // component's R2L method.
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        datapins::Fire(*this, i, wave);
}

CInstStringLength::CInstStringLength(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kLengthNames)
{
}

int CInstStringLength::R2L_GetInt(int wave, int)
{
    // Counts bytes, so a letter that takes two bytes in UTF-8 adds 2.
    return static_cast<int>(m_inputs[0]->R2L_GetString(wave).size());
}

CInstStringExtract::CInstStringExtract(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kExtractNames)
{
}

std::string CInstStringExtract::R2L_GetString(int wave, int, void*)
{
    // C++ leaves the order in which these arguments are evaluated open, so nothing may depend on
    // which input is pulled first.
    return strings::Extract(m_inputs[0]->R2L_GetString(wave), m_inputs[1]->R2L_GetInt(wave),
                            m_inputs[2]->R2L_GetInt(wave));
}

CInstStringFind::CInstStringFind(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kFindNames)
{
}

int CInstStringFind::R2L_GetInt(int wave, int)
{
    return strings::Find(m_inputs[0]->R2L_GetString(wave), m_inputs[1]->R2L_GetString(wave),
                         m_inputs[2]->R2L_GetBoolean(wave), m_inputs[3]->R2L_GetBoolean(wave));
}

CInstStringSplit::CInstStringSplit(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kSplitNames)
{
}

std::string CInstStringSplit::R2L_GetString(int wave, int connector, void*)
{
    // Each output is pulled separately, and each pull reads both inputs again.
    const std::string s = m_inputs[0]->R2L_GetString(wave);
    const int pos = m_inputs[1]->R2L_GetInt(wave);
    return ConnectorIndex(connector) == 0 ? strings::SplitLeft(s, pos) : strings::SplitRight(s, pos);
}

CInstStringReplace::CInstStringReplace(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kReplaceNames)
{
}

std::string CInstStringReplace::R2L_GetString(int wave, int, void*)
{
    return strings::Replace(m_inputs[0]->R2L_GetString(wave), m_inputs[1]->R2L_GetInt(wave),
                            m_inputs[2]->R2L_GetString(wave));
}

CInstStringToASCII::CInstStringToASCII(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kToAsciiNames)
{
}

int CInstStringToASCII::R2L_GetInt(int wave, int)
{
    return strings::ToAscii(m_inputs[0]->R2L_GetString(wave));
}

CInstASCIIToString::CInstASCIIToString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kFromAsciiNames)
{
}

std::string CInstASCIIToString::R2L_GetString(int wave, int, void*)
{
    return strings::FromAscii(m_inputs[0]->R2L_GetInt(wave));
}

CInstStringToStringArray::CInstStringToStringArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                   int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kToArrayNames)
{
}

StringArrayValue* CInstStringToStringArray::R2L_GetStringArray(int wave, int)
{
    // The result is a pointer into this component, so the array has to live in a member. The next
    // pull clears and refills it, so a caller that needs the contents longer must copy them. An
    // empty input gives an empty array, not null.
    m_values.clear();
    for (char c : m_inputs[0]->R2L_GetString(wave))
        m_values.emplace_back(1, c);
    return &m_values;
}

CInstStringArrayToString::CInstStringArrayToString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                   int x, int y)
    : CInstStringFunction(synth, parent, type, x, y, kFromArrayNames)
{
}

std::string CInstStringArrayToString::R2L_GetString(int wave, int, void*)
{
    std::string text;
    // A null array gives an empty text. Elements are joined without a separator, unlike in
    // JoinLines: "ab", "c" becomes "abc".
    if (const StringArrayValue* values = m_inputs[0]->R2L_GetStringArray(wave))
        for (const std::string& value : *values)
            text += value;
    return text;
}

CInstSortStringArray::CInstSortStringArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSortNames)
{
}

void CInstSortStringArray::L2R_TriggerId(int, int)
{
    // The incoming wave is not reused: the input is read under a fresh id. With no array there,
    // the previous sorted result stays and nothing fires.
    const StringArrayValue* values = m_inputs[0]->R2L_GetStringArray(NewUniqueId());
    if (!values)
        return;
    // Sorting a copy leaves the array owned by the input's source in its own order. The copy must
    // be sorted before the output fires, because receivers may pull m_values during that call.
    m_values = *values;
    // std::string compares bytes as unsigned char: capitals before small letters, UTF-8 after ASCII.
    std::sort(m_values.begin(), m_values.end());
    datapins::FireNew(*this, 0);
}

StringArrayValue* CInstSortStringArray::R2L_GetStringArray(int, int)
{
    // Answers from the last push without reading the input, so a change upstream shows only after
    // another push. The array is empty until the first one.
    return &m_values;
}

std::string CInstSortStringArray::R2L_GetString(int, int connector, void*)
{
    return ConnectorIndex(connector) == 0 ? JoinLines(m_values) : std::string();
}

} // namespace korvane
