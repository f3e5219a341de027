/*
 * Forwards a push to output 0 whichever input it came in at.
 */
#include "components/data/CInstPassEvery.h"

#include "model/connectors/OutputConnector.h"

namespace korvane {

void CInstPassEvery::L2R_TriggerId(int wave, int)
{
    m_outputs[0]->L2R_TriggerId(wave);
}

} // namespace korvane
