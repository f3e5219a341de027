#pragma once
// CTextScriptBase: a component base that holds one script text, empty on creation; no behaviour of its own.
#include "model/CInstCustom.h"

#include <string>

namespace korvane {

class CTextScriptBase : public CInstCustom {
public:
    using CInstCustom::CInstCustom;

    const std::string& GetScriptText() const { return m_text; }

protected:
    std::string m_text;
};

} // namespace korvane
