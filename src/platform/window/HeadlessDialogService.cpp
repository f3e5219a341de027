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
    m_requests.push_back({request.directory ? "folder" : request.save ? "save" : "open", request, 0, {}, {}, 0});
    auto answer = Next();
    if (answer && request.save)
        return WithDefaultExtension(*answer, request.defaultExtension);
    return answer;
}

std::optional<std::uint32_t> HeadlessDialogService::ColourDialog(std::uint32_t initial)
{
    m_requests.push_back({"colour", {}, initial, {}, {}, 0});
    auto answer = Next();
    if (!answer)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(answer->c_str(), nullptr, 10));
}

bool HeadlessDialogService::MessageBox(const std::string& text, const std::string& title, MessageBoxKind kind)
{
    FileDialogRequest titled;
    titled.title = title;
    m_requests.push_back({"message", titled, 0, text, kind, 0});
    return Next().has_value();
}

std::optional<DialogAnswer> HeadlessDialogService::TakeDialogAnswer(int templateId)
{
    m_requests.push_back({"dialog", {}, 0, {}, {}, templateId});
    for (auto it = m_dialogAnswers.begin(); it != m_dialogAnswers.end(); ++it) {
        if (it->first == templateId) {
            DialogAnswer answer = std::move(it->second);
            m_dialogAnswers.erase(it);
            return answer;
        }
    }
    return std::nullopt;
}

} // namespace korvane
