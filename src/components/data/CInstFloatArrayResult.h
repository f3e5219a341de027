#pragma once
// CInstFloatArrayResult: the base of the components whose output 0 is a float array computed from their inputs
// (element-wise arithmetic, biquad responses). A push with a new id recomputes and fires output 0 with that id;
// a pull answers the stored result and recomputes only on its first pull, or for a new wave while updates are
// suppressed (no engine root, or a trigger fanning out over several links).
#include "model/values/ArrayValues.h"
#include "components/data/CInstNamed.h"

namespace korvane {

class CInstFloatArrayResult : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    void L2R_TriggerId(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;

    const FloatArrayValue& GetResult() const { return m_result; }

protected:
    // Pulls the inputs with the wave and rebuilds m_result.
    virtual void Compute(int wave) = 0;

    FloatArrayValue m_result;

private:
    // -2: never computed.
    int m_lastPushId = -2;
    int m_lastPullId = -1;
};

} // namespace korvane
