#pragma once
// A float that an event script set by name; the Events component reports it on the output of that name.
#include <string>
#include <utility>

namespace korvane {

class CNamedValue {
public:
    CNamedValue(std::string name, float value) : m_name(std::move(name)), m_value(value) {}
    virtual ~CNamedValue() = default;

    std::string m_name;
    float m_value;
};

} // namespace korvane
