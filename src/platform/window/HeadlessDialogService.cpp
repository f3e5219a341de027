/*
 * Stands in for the user when dialogs are asked for: each dialog call first records its request,
 * then takes its answer from a queue, so a request is on record even when nothing was queued.
 * File, colour, message and button dialogs share one queue and use it up in call order, whatever
 * their kind. Template dialogs search a separate queue by id. HTML windows write into records that
 * the service also holds.
 */
#include "platform/window/HeadlessDialogService.h"

#include <cstdlib>
#include <utility>

namespace korvane {

std::optional<std::string> HeadlessDialogService::Next()
{
    if (m_answers.empty())
        return std::nullopt;
    auto answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

std::optional<std::string> HeadlessDialogService::FileDialog(const FileDialogRequest& request)
{
    m_requests.push_back({request.directory ? "folder" : request.save ? "save" : "open", request, 0, {}, {}, {}, 0});
    auto answer = Next();
    // Only a save gets the default extension; open and folder answers, and a cancel, go back as
    // queued.
    if (answer && request.save)
        return WithDefaultExtension(*answer, request.defaultExtension);
    return answer;
}

std::optional<std::uint32_t> HeadlessDialogService::ColourDialog(std::uint32_t initial)
{
    m_requests.push_back({"colour", {}, initial, {}, {}, {}, 0});
    auto answer = Next();
    if (!answer)
        return std::nullopt;
    // The text is read as decimal, so "255" gives 0xFF; text without leading digits gives 0.
    return static_cast<std::uint32_t>(std::strtoul(answer->c_str(), nullptr, 10));
}

bool HeadlessDialogService::MessageBox(const std::string& text, const std::string& title, MessageBoxKind kind)
{
    // A request has no title field of its own, so the title travels in the file request.
    FileDialogRequest titled;
    titled.title = title;
    m_requests.push_back({"message", titled, 0, text, kind, {}, 0});
    return Next().has_value();
}

namespace {

class HeadlessHtmlWindow : public HtmlWindow {
public:
    explicit HeadlessHtmlWindow(std::shared_ptr<HeadlessDialogService::HtmlRecord> record) : m_record(std::move(record))
    {
    }
    void Show() override { ++m_record->shows; }
    bool SetText(const std::string& html) override
    {
        m_record->pages.push_back(html);
        return true;
    }
    std::vector<std::string> TakeEvents() override { return std::exchange(m_record->events, {}); }

private:
    // Shared with the service, so the record can still be read after the window is destroyed.
    std::shared_ptr<HeadlessDialogService::HtmlRecord> m_record;
};

} // namespace

std::unique_ptr<HtmlWindow> HeadlessDialogService::OpenHtmlWindow()
{
    if (m_refuseHtmlWindows)
        return nullptr;
    m_htmlWindows.push_back(std::make_shared<HtmlRecord>());
    return std::make_unique<HeadlessHtmlWindow>(m_htmlWindows.back());
}

int HeadlessDialogService::ButtonBox(const ButtonBoxRequest& request)
{
    m_requests.push_back({"buttons", {}, 0, request.text, MessageBoxKind::Information, request, 0});
    return ButtonBoxAnswer(request.buttons, Next().has_value());
}

std::optional<DialogAnswer> HeadlessDialogService::TakeDialogAnswer(int templateId)
{
    m_requests.push_back({"dialog", {}, 0, {}, {}, {}, templateId});
    for (auto it = m_dialogAnswers.begin(); it != m_dialogAnswers.end(); ++it) {
        if (it->first == templateId) {
            // Moved out before the erase destroys the entry. The first match wins, so answers for
            // one id are used in the order queued.
            DialogAnswer answer = std::move(it->second);
            m_dialogAnswers.erase(it);
            return answer;
        }
    }
    return std::nullopt;
}

} // namespace korvane
