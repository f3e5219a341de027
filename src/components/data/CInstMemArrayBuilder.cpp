/*
 * Holds memory records in two generations so that a rebuild can replace them while consumers still
 * hold the old ones. Rebuild sets the current generation aside, lets Build fill a new one, fires
 * output 0 and then releases the old. The array given to consumers only borrows pointers to the
 * current records.
 */
#include "components/data/CInstMemArrayBuilder.h"

#include "components/data/DataPins.h"
#include "platform/CLocaleText.h"

namespace korvane {

namespace {

// Records first (their readers are told), then the block they pointed into.
template <typename Generation>
void Release(Generation& generation)
{
    // The member is emptied before anything is destroyed, so code that runs during the release
    // finds an empty generation.
    Generation going = std::move(generation);
    generation = {};
    going.records.clear();
    going.block.reset();
}

} // namespace

CInstMemArrayBuilder::CInstMemArrayBuilder(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y, const ComponentNames& names)
    : CInstNamed(synth, parent, type, x, y, names)
{
}

CInstMemArrayBuilder::~CInstMemArrayBuilder()
{
    LeaveEngineOnce();
}

void CInstMemArrayBuilder::LeaveEngine()
{
    m_source.Drop();
    Release(m_previous);
    ReleaseCurrent();
    CInstNamed::LeaveEngine();
}

void CInstMemArrayBuilder::Rebuild(int wave)
{
    Release(m_previous);
    m_previous = std::move(m_current);
    m_current = {};
    m_array.clear();
    m_source.Drop();
    Build(wave);
    datapins::Fire(*this, 0, wave);
    // The old records outlive the fire, giving consumers the chance to pull the new array first.
    Release(m_previous);
}

void CInstMemArrayBuilder::L2R_TriggerId(int wave, int /*connector*/)
{
    Rebuild(wave);
}

void CInstMemArrayBuilder::Initialise()
{
    Rebuild(NewUniqueId());
}

void CInstMemArrayBuilder::DetachLinks()
{
    CInstNamed::DetachLinks();
    // Without a source the records don't depend on the link and are kept.
    if (!m_source.Get())
        return;
    m_source.Drop();
    ReleaseCurrent();
}

void CInstMemArrayBuilder::AttachLinks()
{
    CInstNamed::AttachLinks();
    Initialise();
}

MemArrayValue* CInstMemArrayBuilder::R2L_GetMemArray(int /*wave*/, int /*connector*/)
{
    return m_array.empty() ? nullptr : &m_array;
}

std::string CInstMemArrayBuilder::R2L_GetString(int /*wave*/, int /*connector*/, void* /*context*/)
{
    std::string text = FormatC("n waves=%d\r\n", static_cast<int>(m_array.size()));
    text += "index\tsize in bytes\r\n";
    for (std::size_t i = 0; i < m_array.size(); ++i) {
        text += FormatC("%d\t\t", static_cast<int>(i));
        if (m_array[i])
            text += FormatC("%d\t", static_cast<int>(m_array[i]->GetSize()));
        text += "\r\n";
    }
    return text;
}

void CInstMemArrayBuilder::OnMemReleased(MemBuffer* buffer)
{
    // The buffer is already being released, so the reference is only forgotten.
    if (buffer == m_source.Get())
        m_source.Forget();
}

void CInstMemArrayBuilder::AddRecord(void* data, std::uint32_t bytes)
{
    m_current.records.push_back(std::make_unique<MemBuffer>(data, bytes, 0));
    // The generation owns the record; the array borrows its pointer.
    m_array.push_back(m_current.records.back().get());
}

void CInstMemArrayBuilder::ReleaseCurrent()
{
    // Cleared first, so the array never points at destroyed records.
    m_array.clear();
    Release(m_current);
}

} // namespace korvane
