/*
 * Takes a ticket from the engine's record when constructed and ends that ticket when destroyed.
 */
#include "runtime/CComponentPush.h"

#include "runtime/CEnginePushes.h"

namespace korvane {

CComponentPush::CComponentPush(CEnginePushes& pushes) : m_pushes(pushes), m_ticket(pushes.Begin()) {}

CComponentPush::~CComponentPush()
{
    m_pushes.End(m_ticket);
}

} // namespace korvane
