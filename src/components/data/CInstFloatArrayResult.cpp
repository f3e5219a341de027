/*
 * Runs Compute at most once per push id and lets pulls share the stored result.
 */
#include "components/data/CInstFloatArrayResult.h"

#include "components/data/DataPins.h"

namespace korvane {

void CInstFloatArrayResult::L2R_TriggerId(int wave, int /*connector*/)
{
    if (wave == m_lastPushId)
        return;
    m_lastPushId = wave;
    Compute(wave);
    datapins::Fire(*this, 0, wave);
}

FloatArrayValue* CInstFloatArrayResult::R2L_GetFloatArray(int wave, int /*connector*/)
{
    // No push or pull has come yet. Both ids take the wave, so a later push with it returns at
    // once.
    if (m_lastPushId == -2) {
        m_lastPushId = wave;
        m_lastPullId = wave;
        Compute(wave);
    } else if (wave != m_lastPullId) {
        m_lastPullId = wave;
        if (wave != m_lastPushId && IsUpdateSuppressed())
            Compute(wave);
    }
    return &m_result;
}

} // namespace korvane
