#pragma once
// The answer of a "VST plugin" component to a parameter question: the parameter's value and its name, label and
// display texts. The component owns it and overwrites it at every question; a requester copies what it needs at once.
#include <string>

namespace korvane {

struct VstParameterInfo {
    float value = 0.0f;
    std::string name;
    std::string label;
    std::string display;
};

} // namespace korvane
