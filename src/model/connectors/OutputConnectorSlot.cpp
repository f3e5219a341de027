// The data slot of Float, Int and Boolean outputs: its bindings into the sound processes' data blocks.
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "model/CInstCustom.h"
#include "model/connectors/OutputConnector.h"
#include "model/connectors/OutputValueSlot.h"
#include "platform/CLocaleText.h"
#include "registry/ConnectionKind.h"

#include <optional>

namespace korvane {

// Decides whether the offset and data requests are answered from the value slot or handed to the
// owner.
bool OutputConnector::IsValueKind() const
{
    const int kind = GetType();
    return kind == kKindFloat || kind == kKindInt || kind == kKindBoolean;
}

OutputValueSlot& OutputConnector::GetValueSlot()
{
    if (!m_pValueSlot)
        m_pValueSlot = std::make_unique<OutputValueSlot>();
    return *m_pValueSlot;
}

int OutputConnector::GetValueSlotOffset() const
{
    // Answers 0 without making a slot, unlike GetValueSlot, so asking has no side effect.
    return m_pValueSlot ? m_pValueSlot->m_dataOffset : 0;
}

void OutputConnector::AddBinding(std::unique_ptr<FloatBinding> binding)
{
    GetValueSlot().m_bindings.push_back(std::move(binding));
}

void OutputConnector::WriteBindings(float value)
{
    // Expects the slot to exist already. The bindings get the same value, whatever their process
    // or lane.
    for (const auto& binding : m_pValueSlot->m_bindings)
        *binding->m_pValue = value;
}

void OutputConnector::LeaveSoundProcesses()
{
    if (!m_pValueSlot)
        return;
    // Undoes the AddListener of each binding. This has to come before the clear, since the
    // bindings hold the process pointers.
    for (const auto& binding : m_pValueSlot->m_bindings)
        binding->m_pProcess->RemoveListener(this);
    m_pValueSlot->m_bindings.clear();
}

void OutputConnector::RemoveBindings(CSoundProcess* process)
{
    if (!m_pValueSlot)
        return;
    // The audio thread may be running code that reads the bindings' data blocks.
    std::optional<CEngineLock> lock;
    // Held in an optional so that the lock is taken only when there is a synth, yet lasts until
    // the erase below is done.
    if (m_pOwner && m_pOwner->GetSynth())
        lock.emplace();
    std::erase_if(m_pValueSlot->m_bindings, [&](const auto& binding) { return binding->m_pProcess == process; });
}

std::string OutputConnector::DebugText()
{
    if (!m_pValueSlot)
        return {};
    std::string text = FormatC("**** Output ****\r\nn=%d\r\n", static_cast<int>(m_pValueSlot->m_bindings.size()));
    for (const auto& binding : m_pValueSlot->m_bindings) {
        // The casts match the variadic format: %d takes an int and %f a double.
        text += FormatC("*(%d)=%f\r\n", static_cast<int>(reinterpret_cast<std::intptr_t>(binding->m_pValue)),
                        static_cast<double>(*binding->m_pValue));
    }
    return text;
}

} // namespace korvane
