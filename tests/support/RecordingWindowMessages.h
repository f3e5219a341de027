#pragma once
// Window hooks for tests: while the object exists it is the installed hook; it records every message sent to a
// window and counts the dispatches of pending messages, running an optional action in each (a dialog's button).
#include "platform/WindowMessages.h"

#include <functional>
#include <vector>

namespace korvane::test {

class RecordingWindowMessages : public WindowMessageHooks {
public:
    struct Sent {
        CWnd* window;
        std::uint32_t message;
        std::uintptr_t first;
        std::intptr_t second;
    };

    RecordingWindowMessages() : m_previous(SetWindowMessageHooks(this)) {}
    ~RecordingWindowMessages() override { SetWindowMessageHooks(m_previous); }
    RecordingWindowMessages(const RecordingWindowMessages&) = delete;
    RecordingWindowMessages& operator=(const RecordingWindowMessages&) = delete;

    void DispatchPendingMessages() override
    {
        ++m_dispatches;
        if (m_onDispatch)
            m_onDispatch();
    }

    std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first,
                                    std::intptr_t second) override
    {
        m_sent.push_back({window, message, first, second});
        return 0;
    }

    std::vector<Sent> m_sent;
    int m_dispatches = 0;
    std::function<void()> m_onDispatch;

private:
    WindowMessageHooks* m_previous;
};

} // namespace korvane::test
