#pragma once
// The recording side of the graphics layer: a Graphics with a recorder attached logs every drawing and state call
// with its arguments as text, so tests can check what was drawn without reading pixels. A Graphics made over a
// recorder alone draws nothing; one made over a bitmap or surface can log as well (Graphics::SetRecorder).
//
// One call reads like "FillRectangle(SolidBrush(0xFF00FF00), 8, 16, 24, 32)": numbers in their shortest form,
// colours as 0xAARRGGBB, texts in double quotes, objects by their Describe() text, null objects as "null".
#include <string>
#include <vector>

namespace korvane::graphics {

struct GraphicsCall {
    std::string name;
    std::string args;
    std::string ToString() const { return name + "(" + args + ")"; }
};

class GraphicsRecorder {
public:
    void Add(std::string name, std::string args) { m_calls.push_back({std::move(name), std::move(args)}); }
    const std::vector<GraphicsCall>& Calls() const { return m_calls; }
    // Every call as its text.
    std::vector<std::string> Lines() const;
    // The calls of that name, in order.
    std::vector<GraphicsCall> Find(const std::string& name) const;
    void Clear() { m_calls.clear(); }

private:
    std::vector<GraphicsCall> m_calls;
};

} // namespace korvane::graphics
