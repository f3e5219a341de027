// The engine root's wireless-output list and the relink pass over it.
#include "engine/CSynth.h"

#include "runtime/EngineLock.h"
#include "model/wireless/CInstWirelessOut.h"

namespace korvane {

void CSynth::AddWirelessOutput(CInstWirelessOut* output)
{
    m_wirelessOutputs.push_back(output);
}

void CSynth::RemoveWirelessOutput(CInstWirelessOut* output)
{
    m_wirelessOutputs.remove(output);
}

void CSynth::ClearWirelessLinks()
{
    for (CInstWirelessOut* output : m_wirelessOutputs)
        output->ClearReceivers();
}

void CSynth::RelinkWireless()
{
    CEngineLock lock;
    ClearWirelessLinks();
    for (CInstWirelessOut* output : m_wirelessOutputs)
        output->Relink();
}

} // namespace korvane
