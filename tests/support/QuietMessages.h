#pragma once
// For tests that expect message boxes: while it exists, shown messages are recorded without the stderr echo,
// starting from an empty record.
#include "platform/MessageBox.h"

#include <string>
#include <vector>

namespace korvane::test {

// The texts of the messages shown since the last call (TakeShownMessages).
inline std::vector<std::string> TakeMessageTexts()
{
    std::vector<std::string> texts;
    for (const ShownMessage& message : TakeShownMessages())
        texts.push_back(message.text);
    return texts;
}

class QuietMessages {
public:
    QuietMessages()
    {
        SetMessageEcho(false);
        TakeShownMessages();
    }
    ~QuietMessages() { SetMessageEcho(true); }
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;
};

} // namespace korvane::test
