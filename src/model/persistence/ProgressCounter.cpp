/*
 * Counts the steps of a long load or save and shows them on a progress bar. The constructor puts
 * the object into the engine's m_pProgress, where IsProgressCancelled finds it, and the destructor
 * takes it out again. Step runs pending window messages, and one of them may call Cancel, so the
 * cancelled state can change during any step.
 */
#include "model/persistence/ProgressCounter.h"

#include "engine/CSynth.h"
#include "model/persistence/SchematicStatistics.h"
#include "platform/WindowMessages.h"

#include <algorithm>

namespace korvane {

ProgressCounter::ProgressCounter(CSynth* synth, int total) : m_total(total), m_pSynth(synth)
{
    if (m_total <= 0 && m_pSynth) {
        SchematicStatistics counts;
        m_pSynth->CountItems(counts);
        m_total = counts[SchematicStatistics::kModules] + counts[SchematicStatistics::kPrimitives] +
                  counts[SchematicStatistics::kAttachedModules] + counts[SchematicStatistics::kAttachedPrimitives];
    }
    if (m_pSynth)
        m_pSynth->m_pProgress = this;
}

ProgressCounter::~ProgressCounter()
{
    // Another counter may have registered since, and its registration must survive this one's end.
    if (m_pSynth && m_pSynth->m_pProgress == this)
        m_pSynth->m_pProgress = nullptr;
}

void ProgressCounter::AttachBar(CWnd* bar)
{
    // Null detaches the bar; ShowPosition then sends nothing.
    m_pBar = bar;
    if (!m_pBar)
        return;
    SendWindowMessage(m_pBar, PBM_SETRANGE32, 0, m_total);
    SendWindowMessage(m_pBar, PBM_SETPOS, 0, 0);
}

void ProgressCounter::Step()
{
    m_position = std::min(m_position + 1, m_total);
    DispatchPendingMessages();
    ShowPosition();
}

void ProgressCounter::Complete()
{
    m_position = m_total;
    ShowPosition();
}

void ProgressCounter::ShowPosition()
{
    if (m_pBar)
        SendWindowMessage(m_pBar, PBM_SETPOS, static_cast<std::uintptr_t>(m_position), 0);
}

bool IsProgressCancelled(CSynth* synth)
{
    return synth && synth->m_pProgress && synth->m_pProgress->IsCancelled();
}

} // namespace korvane
