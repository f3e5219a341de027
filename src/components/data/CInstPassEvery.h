#pragma once
// CInstPassEvery: the base of the data components that pass every push on at once, the same wave again too.
#include "components/data/CInstNamed.h"

namespace korvane {

class CInstPassEvery : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    void L2R_TriggerId(int wave, int connector) override;
};

} // namespace korvane
