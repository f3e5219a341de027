#pragma once
// CInstNamed: a component base whose display name and description are fixed texts given by the class.
#include "model/CInstCustom.h"

#include <string>

namespace korvane {

struct ComponentNames {
    const char* displayName;
    const char* description;
};

class CInstNamed : public CInstCustom {
public:
    CInstNamed(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
               const ComponentNames& names)
        : CInstCustom(synth, parent, type, x, y), m_names(names)
    {
    }

    std::string GetDisplayName() override { return m_names.displayName; }
    std::string GetDescription() override { return m_names.description; }

private:
    const ComponentNames& m_names;
};

} // namespace korvane
