/*
 * Queries over the recorded calls, which both return copies in the order of recording.
 */
#include "platform/graphics/GraphicsRecorder.h"

namespace korvane::graphics {

std::vector<std::string> GraphicsRecorder::Lines() const
{
    std::vector<std::string> lines;
    for (const GraphicsCall& call : m_calls)
        lines.push_back(call.ToString());
    return lines;
}

// Matches the whole name, case included; no match gives an empty list.
std::vector<GraphicsCall> GraphicsRecorder::Find(const std::string& name) const
{
    std::vector<GraphicsCall> found;
    for (const GraphicsCall& call : m_calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

} // namespace korvane::graphics
