#include "support/KeyAnswer.h"

#include <chrono>

namespace korvane::test {

KeyAnswer::KeyAnswer(const XvfbServer& server, const std::string& title, const std::string& keys)
    : m_thread([this, &server, title, keys] {
          while (!m_done) {
              server.Run({"xdotool", "search", "--name", title, "windowfocus", "sleep", "0.3", "key", keys});
              for (int i = 0; i < 10 && !m_done; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          // An xdotool that the server stopped with an error between a key's press and its release (its window
          // went meanwhile) leaves the key down, and the server repeats it into the next window that takes the
          // focus: the answer ends with its keys up.
          server.Run({"xdotool", "keyup", keys});
      })
{
}

KeyAnswer::~KeyAnswer()
{
    m_done = true;
    m_thread.join();
}

} // namespace korvane::test
