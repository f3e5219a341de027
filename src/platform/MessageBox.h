#pragma once
// The message box through which the system reports inconsistencies and device or file failures.
// On the window thread with an X display it is a modal box; otherwise the text goes to stderr. Every text is also
// recorded, so that tests can read what was shown.
// Processing goes on after a message, as it does after a message box is dismissed.
#include <string>
#include <vector>

namespace korvane {

enum class MessageIcon { None, Information, Question, Exclamation, Stop };

struct ShownMessage {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
};

void ShowMessage(const std::string& text, const std::string& title = {}, MessageIcon icon = MessageIcon::None);

// Hands over the messages shown since the last call and forgets them.
std::vector<ShownMessage> TakeShownMessages();

// Silences the stderr echo (the record is kept); tests that expect messages use it to keep their output readable.
void SetMessageEcho(bool echo);

// While one lives, the messages shown on its thread go to stderr instead of a modal box (a program reading a file
// before its window is up: the reader's messages belong on the terminal it was started from).
class MessagesToStandardError {
public:
    MessagesToStandardError();
    ~MessagesToStandardError();
    MessagesToStandardError(const MessagesToStandardError&) = delete;
    MessagesToStandardError& operator=(const MessagesToStandardError&) = delete;
};

} // namespace korvane
