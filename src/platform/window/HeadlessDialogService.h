#pragma once
// The dialog service for tests: answers come from a queue (an empty queue answers Cancel) and every request is
// recorded.
#include "platform/window/DialogService.h"

#include <deque>

namespace korvane {

class HeadlessDialogService : public DialogService {
public:
    struct Request {
        std::string kind; // "open", "save", "folder", "colour", "message", "dialog"
        FileDialogRequest file;
        std::uint32_t colour = 0;
        std::string text;
        MessageBoxKind messageKind = MessageBoxKind::Information;
        int dialog = 0;
    };

    // OK with the value (a path, or a colour as decimal text); nothing: Cancel.
    void QueueAnswer(std::optional<std::string> answer) { m_answers.push_back(std::move(answer)); }
    // The answer to the next showing of the template dialog (template dialogs have queues of their own).
    void QueueDialogAnswer(int templateId, DialogAnswer answer) { m_dialogAnswers.emplace_back(templateId, std::move(answer)); }
    const std::vector<Request>& Requests() const { return m_requests; }

    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
    std::optional<std::uint32_t> ColourDialog(std::uint32_t initial) override;
    bool MessageBox(const std::string& text, const std::string& title, MessageBoxKind kind) override;
    std::optional<DialogAnswer> TakeDialogAnswer(int templateId) override;

private:
    std::optional<std::string> Next();

    std::deque<std::optional<std::string>> m_answers;
    std::deque<std::pair<int, DialogAnswer>> m_dialogAnswers;
    std::vector<Request> m_requests;
};

} // namespace korvane
