#pragma once
// For tests that expect message boxes: while it exists, shown messages are recorded without the stderr echo,
// starting from an empty record.
#include "platform/MessageBox.h"

namespace korvane::test {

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
