/*
 * Keeps the engine root's progress pointer set for the counter's lifetime and holds the position
 * at or below the total.
 */
#include "model/ProgressCounter.h"

#include "engine/CSynth.h"

#include <algorithm>

namespace korvane {

ProgressCounter::ProgressCounter(CSynth* synth, int total) : m_total(total), m_pSynth(synth)
{
    if (m_pSynth)
        m_pSynth->m_pProgress = this;
}

ProgressCounter::~ProgressCounter()
{
    // A counter registered later has replaced this one and must stay registered.
    if (m_pSynth && m_pSynth->m_pProgress == this)
        m_pSynth->m_pProgress = nullptr;
}

void ProgressCounter::Step()
{
    m_position = std::min(m_position + 1, m_total);
}

} // namespace korvane
