#include "platform/window/HeadlessDialogService.h"

#include <cstdlib>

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
    m_requests.push_back({request.save ? "save" : "open", request, 0, {}, {}, {}});
    auto answer = Next();
    if (answer && request.save)
        return WithDefaultExtension(*answer, request.defaultExtension);
    return answer;
}

std::optional<std::uint32_t> HeadlessDialogService::ColourDialog(std::uint32_t initial)
{
    m_requests.push_back({"colour", {}, initial, {}, {}, {}});
    auto answer = Next();
    if (!answer)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(answer->c_str(), nullptr, 10));
}

bool HeadlessDialogService::MessageBox(const std::string& text, const std::string& title, MessageBoxKind kind)
{
    FileDialogRequest titled;
    titled.title = title;
    m_requests.push_back({"message", titled, 0, text, kind, {}});
    return Next().has_value();
}

int HeadlessDialogService::ButtonBox(const ButtonBoxRequest& request)
{
    m_requests.push_back({"buttons", {}, 0, request.text, MessageBoxKind::Information, request});
    return ButtonBoxAnswer(request.buttons, Next().has_value());
}

} // namespace korvane
