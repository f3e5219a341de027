/*
 * Turns a class description into an assembled program. The description is kept by reference, so it
 * must outlive every instance, as a namespace-scope constant does.
 */
#include "components/stream/CInstStreamProgram.h"

#include "assembler/CCode.h"

namespace korvane {

CInstStreamProgram::CInstStreamProgram(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                       const Info& info)
    : CInstDynBase2(synth, parent, type, x, y), m_info(info)
{
    if (m_info.prepare && GetSynth())
        m_info.prepare();
    m_text = m_info.text();
    if (m_info.sharedCode)
        AssembleShared(*m_info.sharedCode);
    else
        Assemble();
}

std::string CInstStreamProgram::GetDisplayName()
{
    return m_info.displayName;
}

std::string CInstStreamProgram::GetDescription()
{
    return m_info.description;
}

void CInstStreamProgram::OnEngineClose()
{
    // Each instance may run this; resetting an already empty pointer does nothing.
    if (m_info.sharedCode)
        m_info.sharedCode->reset();
}

} // namespace korvane
