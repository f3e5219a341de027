#pragma once
// CPresetSection: the context that a section pass carries along Preset links: a depth and an optional writer of
// lines. Each Preset Section on the way writes its section line indented by its depth.
#include <functional>
#include <string>

namespace korvane {

class CPresetSection {
public:
    CPresetSection() = default;
    explicit CPresetSection(std::function<void(const std::string&)> writer) : m_writer(std::move(writer)) {}

    // Two spaces per depth level, then the text, through the writer when there is one.
    void WriteLine(const std::string& text)
    {
        if (m_writer)
            m_writer(std::string(static_cast<std::size_t>(m_depth > 0 ? m_depth * 2 : 0), ' ') + text);
    }

    int m_depth = 0;

private:
    std::function<void(const std::string&)> m_writer;
};

} // namespace korvane
