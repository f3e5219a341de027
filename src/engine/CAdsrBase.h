#pragma once
// CAdsrBase: the base of the envelope components. A voice source asks every watched envelope to reset the release
// slope of one lane when a voice is retriggered.
#include "engine/CInstDynBase2.h"

namespace korvane {

class CAdsrBase : public CInstDynBase2 {
public:
    using CInstDynBase2::CInstDynBase2;

    virtual void ResetReleaseSlope(CSoundProcess* process, int lane) = 0;
};

} // namespace korvane
