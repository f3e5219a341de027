#pragma once
// Answers a dialog window of another program (zenity) on a test X server by keys: until the answer is destroyed it
// looks for the window with the title, gives it the focus and presses the keys, again and again (a loaded machine
// may show the window late, or take a first key before the dialog is ready for it).
#include "support/XvfbServer.h"

#include <atomic>
#include <string>
#include <thread>

namespace korvane::test {

class KeyAnswer {
public:
    // The title is xdotool's pattern ("^Colour$").
    KeyAnswer(const XvfbServer& server, const std::string& title, const std::string& keys);
    ~KeyAnswer();
    KeyAnswer(const KeyAnswer&) = delete;
    KeyAnswer& operator=(const KeyAnswer&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace korvane::test
