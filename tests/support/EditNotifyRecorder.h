#pragma once
// Window hooks for tests of edits: while the object exists it is the installed hook, and it keeps a copy of every
// edit notification (WM_NOTIFY with identifier 100 or 101 and a CValueEditNotify) sent to a window, since the
// record lives only during the send. Other messages are counted.
#include "model/values/CValueEditNotify.h"

#include <vector>

namespace korvane::test {

class EditNotifyRecorder : public WindowMessageHooks {
public:
    struct Notification {
        CWnd* window;
        std::uintptr_t wParam;
        CValueEditNotify record;
    };

    EditNotifyRecorder() : m_previous(SetWindowMessageHooks(this)) {}
    ~EditNotifyRecorder() override { SetWindowMessageHooks(m_previous); }
    EditNotifyRecorder(const EditNotifyRecorder&) = delete;
    EditNotifyRecorder& operator=(const EditNotifyRecorder&) = delete;

    void DispatchPendingMessages() override {}

    std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first,
                                    std::intptr_t second) override
    {
        if (message == WM_NOTIFY && second && (first == VALUE_EDIT_NOTIFY_ID || first == CODE_EDIT_NOTIFY_ID))
            m_notifications.push_back({window, first, *reinterpret_cast<const CValueEditNotify*>(second)});
        else
            ++m_otherMessages;
        return 0;
    }

    std::vector<Notification> m_notifications;
    int m_otherMessages = 0;

private:
    WindowMessageHooks* m_previous;
};

} // namespace korvane::test
