#pragma once
// The dialog service for tests: answers come from a queue (an empty queue answers Cancel) and every request is
// recorded.
#include "platform/window/DialogService.h"

#include <deque>
#include <memory>

namespace korvane {

class HeadlessDialogService : public DialogService {
public:
    struct Request {
        std::string kind; // "open", "save", "folder", "colour", "message", "buttons", "dialog"
        FileDialogRequest file;
        std::uint32_t colour = 0;
        std::string text;
        MessageBoxKind messageKind = MessageBoxKind::Information;
        ButtonBoxRequest buttonBox;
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
    // A queued answer accepts, an empty queue declines.
    int ButtonBox(const ButtonBoxRequest& request) override;

    // What an HTML window of this service was asked to do: the pages it showed, in order, and its Show count.
    // Events queued here are answered by its TakeEvents.
    struct HtmlRecord {
        std::vector<std::string> pages;
        int shows = 0;
        std::vector<std::string> events;
    };
    // A window that records into a new record, or null while HTML windows are refused.
    std::unique_ptr<HtmlWindow> OpenHtmlWindow() override;
    const std::vector<std::shared_ptr<HtmlRecord>>& HtmlWindows() const { return m_htmlWindows; }
    bool m_refuseHtmlWindows = false;
    std::optional<DialogAnswer> TakeDialogAnswer(int templateId) override;

private:
    std::optional<std::string> Next();

    std::deque<std::optional<std::string>> m_answers;
    std::deque<std::pair<int, DialogAnswer>> m_dialogAnswers;
    std::vector<Request> m_requests;
    std::vector<std::shared_ptr<HtmlRecord>> m_htmlWindows;
};

} // namespace korvane
