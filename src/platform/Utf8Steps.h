#pragma once
// Steps through UTF-8 text a whole character at a time, so that no cut or caret lands inside a character.
#include <cstddef>
#include <string>

namespace korvane {

inline bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The position after the character that starts at position (the text's end at most).
inline std::size_t NextUtf8Character(const std::string& text, std::size_t position)
{
    if (position >= text.size())
        return text.size();
    ++position;
    while (position < text.size() && IsUtf8Continuation(text[position]))
        ++position;
    return position;
}

// The start of the character before position (0 at least).
inline std::size_t PreviousUtf8Character(const std::string& text, std::size_t position)
{
    if (position == 0)
        return 0;
    --position;
    while (position > 0 && IsUtf8Continuation(text[position]))
        --position;
    return position;
}

} // namespace korvane
