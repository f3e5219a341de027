#pragma once
// CInstPassOnce: the base of the stateless data components that compute on every pull and pass each push on once:
// a push whose wave equals the last one passed on (the same change arriving over two paths) goes no further.
#include "components/data/CInstNamed.h"

namespace korvane {

class CInstPassOnce : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    void L2R_TriggerId(int wave, int connector) override;

protected:
    // False for the wave last passed on; otherwise remembers it.
    bool FirstPush(int wave);

    int m_lastPushId = -1;
};

// Declares a pass-once component with the usual constructor and the one pull it answers.
#define KORVANE_PASS_ONCE_COMPONENT(Name, Pull)                                                                   \
    class Name : public CInstPassOnce {                                                                        \
    public:                                                                                                    \
        Name(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);                     \
        Pull override;                                                                                         \
    };

} // namespace korvane
