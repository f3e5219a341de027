/*
 * Drops a repeated push by comparing its wave with the one remembered.
 */
#include "components/data/CInstPassOnce.h"

#include "model/connectors/OutputConnector.h"

namespace korvane {

// Only the latest wave is kept: of 7, 7, 8, 7 the second is dropped and the last passes.
bool CInstPassOnce::FirstPush(int wave)
{
    if (wave == m_lastPushId)
        return false;
    m_lastPushId = wave;
    return true;
}

void CInstPassOnce::L2R_TriggerId(int wave, int)
{
    if (FirstPush(wave))
        m_outputs[0]->L2R_TriggerId(wave);
}

} // namespace korvane
